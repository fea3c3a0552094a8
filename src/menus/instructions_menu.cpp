#include "menus/instructions_menu.h"

#include <algorithm>
#include <vector>

#include "menus/root_menu.h"

namespace {
constexpr SDL_Color labelColor{230, 230, 230, 255};
constexpr int titleSize = 26;
constexpr int lineSize = 20;
constexpr int32_t firstY = 180;
constexpr int32_t labelGap = 8;     // pixels below each label
constexpr int32_t sectionGap = 40;  // extra pixels before the second section

struct Section {
    const char* title;
    std::vector<const char*> lines;
};

struct Column {
    int32_t titleX;
    int32_t lineX;
    std::vector<Section> sections;
};

const Column leftColumn{30, 40,
                        {{"Player 1 Keyboard Controls:",
                          {"Arrow keys - move", "Right Control - shoot missile", "Right Alt - steer missile",
                           "1 - inside view (when split-screen)"}},
                         {"Players 1 - 4 Joystick Controls:",
                          {"Control Pad - move", "Button 1 - shoot missile", "Button 2 - steer missile",
                           "Button 3 - inside view", "Start Button - pause"}}}};

const Column rightColumn{542, 552,
                         {{"Player 2 Keyboard Controls:",
                           {"A/S/D/W - move", "Left Control - shoot missile", "Left Alt - steer missile",
                            "2 - inside view (when split-screen)"}},
                          {"General Keyboard Controls:",
                           {"p - pause", "m - toggle split screen mode", "1,2,3,4 - inside view (when split-screen)",
                            "0  - display shadow projections"}}}};
}  // namespace

// Adds one label of the sheet; returns the y of the next one.
static int32_t addLabel(Menu& menu, const char* text, int size, int32_t x, int32_t y) {
    auto label = std::make_unique<TextButton>();
    label->enabled = false;  // the sheet does not react to the mouse
    label->color = labelColor;
    label->fontSize = size;
    label->setText(text);
    label->x = x;
    label->y = y;
    const int32_t next = y + label->height() + labelGap;
    menu.buttons.push_back(std::move(label));
    return next;
}

static int32_t addColumn(Menu& menu, const Column& column) {
    int32_t y = firstY;
    bool first = true;
    for (const Section& section : column.sections) {
        if (!first) y += sectionGap;
        first = false;
        y = addLabel(menu, section.title, titleSize, column.titleX, y);
        for (const char* line : section.lines) y = addLabel(menu, line, lineSize, column.lineX, y);
    }
    return y;
}

void InstructionsMenu::enter() {
    setHeading("Controls");
    const int32_t leftEnd = addColumn(*this, leftColumn);
    const int32_t rightEnd = addColumn(*this, rightColumn);
    addCentredTextButton("Back", std::max(leftEnd, rightEnd));
}

NextMenu InstructionsMenu::onButton(int32_t) { return NextMenu::moveTo(std::make_unique<RootMenu>(menuState)); }
