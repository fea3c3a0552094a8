#include "menus/menu_state.h"

#include <algorithm>

#include "menus/menu.h"
#include "menus/root_menu.h"
#include "gfx/screen.h"

namespace {
constexpr const char* titleFontFile = "resources/Ethnocen.ttf";
constexpr int titleFontSize = 50;
constexpr SDL_Color titleColor{120, 180, 200, 255};
constexpr int titleTopOverlayY = 718;  // the title's top edge 50 px below the window top
}  // namespace

MenuState::MenuState() = default;

// Out of line so Menu is complete where the screen is destroyed.
MenuState::~MenuState() = default;

void MenuState::showRoot() {
    current = std::make_unique<RootMenu>(this);
    current->enter();

    titleFont.fontPath = titleFontFile;
    titleFont.size = titleFontSize;
    titleFont.color = titleColor;
    titleFont.reopen();
    // showRoot runs again at every return to the menus; drop the old title.
    deleteTextTexture(titleText);
    titleText = renderText("RONDAVEX", titleFont.font, titleFont.color);
    titleX = static_cast<int32_t>((screenWidth - titleText.width) * 0.5);
    titleY = titleTopOverlayY - titleText.texHeight;
}

bool MenuState::click(int32_t x, int32_t y) {
    if (!current) return false;
    const int32_t index = current->hitTest(x, y);
    if (index < 0) return false;
    return follow(current->onButton(index));
}

bool MenuState::follow(NextMenu answer) {
    if (answer.stay) return false;
    current = std::move(answer.next);  // the old screen and its buttons go here
    if (current) current->enter();
    return true;
}

bool MenuState::keyPressed(int32_t key) { return current ? follow(current->onKey(key)) : false; }

void MenuState::textEntered(const std::string& text) {
    if (current) current->onText(text);
}

bool MenuState::frame() { return current ? follow(current->onFrame()) : false; }

void MenuState::hover(int32_t x, int32_t y) {
    if (current) current->hover(x, y);
}

void MenuState::drawCurrent() {
    if (current) current->draw();
}

void MenuState::drawTitle() {
    if (titleText.exists()) drawText(static_cast<int16_t>(titleX), static_cast<int16_t>(titleY), titleText, titleFont);
}

void MenuState::setNumPlayers(int32_t n) {
    numPlayers = n;
    skins.assign(static_cast<size_t>(std::max(n, 0)), Skin{});
}
