#pragma once
// The one Game: owns everything except the playing world (the Arena), runs the
// menu phase and the match phase, turns input into pushes and draws frames.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/key_bindings.h"
#include "audio/sound.h"
#include "gfx/view.h"
#include "math/vec3.h"
#include "menus/menu_state.h"
#include "players/player_action.h"
#include "presentation/hud.h"

class Arena;
namespace net {
class ClientSession;
struct ClientConfig;
}  // namespace net
struct _SDL_Joystick;
union SDL_Event;

// Last raw state of one joystick found at start-up.
struct JoystickState {
    int16_t axisX = 0;  // axis 0, -32768..32767
    int16_t axisY = 0;  // any other axis
    int16_t buttonCount = 0;
    std::vector<uint8_t> buttons;  // 1 while held
};

// Split-screen follow camera of one player.
struct PlayerCamera {
    Vec3 eye;
    Vec3 target;
    float yaw = 0.0f;  // degrees; turning right increases it
};

class Game final : public ViewSource {
public:
    Game();
    // The program never destroys its Game (it ends by exit); tests do.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- mode loop -----------------------------------------------------
    void init();
    bool menuStep();
    bool matchStep();
    void processEvents(bool inMatch);
    void resetToMenu();
    void loadMenuBackground();
    void startMatch(MenuState& choices);
    void onMatchOver();
    void requestReturnToMenu();

    // ---- window, GL state, joysticks --------------------------------------
    void initVideo();
    void setVideoMode();
    void openJoysticks();

    // ---- controls -----------------------------------------------------------
    void handleKeyDown(int32_t key);  // SDL keycode
    // A press of a key of the binding table.
    void handleBoundKey(const KeyBinding& binding, bool matchOver);
    void handleJoyButton(int button, int player);
    void applyControls();
    bool isSteering(int player) const;
    void applyPush(int player, bool steering, const Vec3& v);
    void firePressed(int player);
    // The joystick opened at start-up with this SDL instance id; -1 if none.
    int joystickIndexOf(int32_t instanceId) const;
    // One SDL event of processEvents.
    void handleEvent(const SDL_Event& event, bool inMatch);

    // ---- cameras and drawing ----------------------------------------------
    void updateCameraAxes();
    void updateSharedCamera();
    void orbitCamera(float amount);
    void updatePlayerCameras();
    void drawMatchFrame();
    void drawMenuFrame();
    // Viewport (x, y, width, height) of player view i of an n-player split screen.
    static void splitViewport(int i, int n, int out[4]);
    // Aspect ratio of split views for n players.
    double splitAspect(int n) const;
    // Eye and look-at point of player i's split view; sets missileView when it
    // is the missile's view.
    void playerViewCamera(int i, Vec3& from, Vec3& to, bool& missileView) const;
    void togglePause();
    void resetMatchState();

    Arena& arena() { return *arenaOwner; }

    // ---- online play as a client (online_client.cpp) ------------------------
    // Connects to a host; the match starts when the host starts it.
    bool joinOnline(const net::ClientConfig& config);
    // One action of local player `player`: to the arena, or on an online
    // client gathered for the host.
    void deliverAction(int player, const PlayerAction& action);
    // The menu step's part while joined: true when the host's match began.
    bool onlineMenuStep();
    // The match step's world part while joined: input out, state in.
    void onlineMatchStep();
    // The menus' online screens ask through MenuState::online.
    void connectOnlineHooks();
    std::unique_ptr<net::ClientSession> onlineClient;
    std::string onlineEndMessage;      // why the last session ended
    uint32_t onlineMatchesSeen = 0;    // the client's matches this match phase began with
    std::vector<PlayerAction> onlineActions;  // per local player, this step

    // The eye and heading of the view being drawn (see gfx/view.h).
    Vec3 viewEye() const override;
    Vec3 viewHeading() const override;

    // ---- fields -------------------------------------------------------------
    double lastStepTime = 0.0;
    double lastFpsTime = 0.0;
    int32_t framesSinceFps = 0;
    bool fullscreen = false;
    bool paused = false;
    bool splitScreen = false;
    std::vector<JoystickState> joysticks;
    int32_t numJoysticks = 0;
    HeldControls heldKeys;  // movement and steering keys held, per keyboard seat
    int32_t dragX = 0, dragY = 0;
    int32_t rightDragY = 0;
    bool clickPending = false;
    int16_t clickX = 0, clickY = 0;
    uint16_t mouseX = 0, mouseY = 0;
    Vec3 eye;
    Vec3 target;
    Sound sound;
    MenuState menus;
    Hud hud;
    double matchEndTime = 0.0;
    Vec3 camForward, camRight;
    std::vector<Vec3> fireDirections;
    std::vector<PlayerCamera> playerCameras;
    bool matchOverSeen = false;
    bool returnToMenu = false;
    int32_t viewIndex = -1;
    double aspectFactor = 0.8;
    double fovOffset = 0.0;
    uint32_t shaderProgram = 0;  // 0 while none was built

    // SDL joystick handles opened at start (kept open) and their instance ids,
    // index for index with `joysticks`.
    std::vector<_SDL_Joystick*> joystickHandles;
    std::vector<int32_t> joystickIds;

private:
    std::unique_ptr<Arena> arenaOwner;
};

extern Game* theGame;
