#pragma once
// Game controllers and joysticks: opened and closed as SDL reports them (by
// instance id, never by a device index kept from earlier), each seated on one
// player, and read by meaning where SDL knows the pad.
//
// A pad SDL can map (its own mappings, SDL_GAMECONTROLLERCONFIG, or a
// "gamecontrollerdb.txt" in the game's settings folder) is read as a game
// controller: left stick and d-pad move, A steers, B fires, X is the inside
// view, Start pauses, Y asks for a rematch on the results; triggers and the right stick do nothing. Any other
// joystick keeps the raw numbers: axis 0 sideways, axis 1 forward, buttons as
// SDL numbers them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

// The state of the pad on one seat, in the raw joystick's terms: what the
// controls read. A seat without a pad has all of it at rest and no buttons.
struct JoystickState {
    int16_t axisX = 0;  // sideways, -32768..32767 (positive: right)
    int16_t axisY = 0;  // forward axis (negative: stick pushed forward)
    int16_t buttonCount = 0;
    std::vector<uint8_t> buttons;  // 1 while held
};

// The button numbers the match gives meaning to (a raw joystick's own
// numbers; a game controller's A, B, X, Y and Start are reported as these).
enum PadButtonNumber : int {
    padSteerButton = 0,
    padFireButton = 1,
    padInsideViewButton = 2,
    padRematchButton = 3,
    padPauseButton = 9
};
inline constexpr int mappedButtonCount = 10;

// Seats pads can take: the players of a match.
inline constexpr int maxPadSeats = 4;

// Moves through the menus that pads give.
enum class MenuCommand { None, Up, Down, Left, Right, Activate, Back };

// What one SDL event of a pad meant.
struct PadPress {
    int seat = -1;           // -1: the pad has no seat
    bool buttonDown = false;  // any button went down (a stick's lean is no button)
    int button = -1;         // a button number above, -1 for a press with no match meaning
    MenuCommand menu = MenuCommand::None;
};

// Radial dead zone of a stick, as a fraction of its full range.
inline constexpr double stickDeadZone = 0.15;

// (x, y) of a stick in -1..1 each, with the dead zone taken out: inside it
// nothing, beyond it the length rescaled from the zone's edge to full range, so
// a full stick (length 1 or more) gives the same push as without a dead zone.
void applyDeadZone(double& x, double& y);

class Pads {
public:
    Pads();
    ~Pads();
    Pads(const Pads&) = delete;
    Pads& operator=(const Pads&) = delete;

    // Starts SDL's joystick and game-controller subsystems, reads the
    // settings folder's mapping file if there is one, opens every pad present
    // (in device order, so pad i takes seat i).
    void open();
    // Closes every pad (the subsystems stay up).
    void closeAll();

    // Whether a seat belongs to a person; pads never take the others. Every
    // seat is human unless told otherwise.
    void setHumanSeatTest(std::function<bool(int seat)> isHuman);

    // A new match: pads keep their seats, pads gone since are forgotten, and a
    // pad on a seat that is no longer human moves to a free human one.
    void beginMatch();

    // Handles one SDL event if it is a pad's; true when it was. `press` is
    // filled for a button press (and for the d-pad and stick moves the menus use).
    bool handleEvent(const SDL_Event& event, PadPress* press);

    // The state of the pad on `seat` (all at rest for a seat without one).
    const JoystickState& seatState(int seat) const;
    // Instance id of the pad on `seat`; -1 if none.
    int32_t instanceIdOnSeat(int seat) const;
    // Seat of the pad with this instance id; -1 if it has none or is not open.
    int seatOf(int32_t instanceId) const;
    // Whether the pad on `seat` is read as a game controller.
    bool isMappedOnSeat(int seat) const;
    int openCount() const { return static_cast<int>(pads_.size()); }
    // Each open pad: its name and its seat (-1: none), in the order they came.
    std::vector<std::pair<std::string, int>> connected() const;

private:
    struct Pad;

    void openNewDevices();
    void addDevice(int deviceIndex);
    void removeDevice(int32_t instanceId);
    Pad* find(int32_t instanceId);
    const Pad* find(int32_t instanceId) const;
    int chooseSeat(const std::string& identity) const;
    bool seatTaken(int seat) const;
    void refreshSeat(const Pad& pad);
    bool human(int seat) const;

    std::vector<std::unique_ptr<Pad>> pads_;
    // Per seat: the pad that last sat there in this match, so that it returns
    // to the same seat after sleeping or being unplugged.
    std::array<std::string, maxPadSeats> lastPadOnSeat_{};
    std::array<JoystickState, maxPadSeats> seats_{};
    std::function<bool(int)> isHuman_;
};
