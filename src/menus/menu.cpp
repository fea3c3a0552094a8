#include "menus/menu.h"
#include "gfx/screen.h"

namespace {
constexpr SDL_Color headingColor{70, 190, 70, 255};
constexpr int headingFontSize = 30;
constexpr int32_t headingY = 135;
}  // namespace

Menu::~Menu() {
    // Buttons first, then the heading (a member, destroyed after this body).
    buttons.clear();
}

NextMenu Menu::onButton(int32_t) { return NextMenu::stayHere(); }

void Menu::setHeading(const std::string& text) {
    heading.color = headingColor;
    heading.setText(text);
    heading.fontSize = headingFontSize;
    heading.setText(text);
    heading.x = static_cast<int32_t>((screenWidth - heading.width()) * 0.5);
    heading.y = headingY;
    hasHeading = true;
}

int32_t Menu::hitTest(int32_t px, int32_t py) const {
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = *buttons[i];
        if (b.enabled && b.contains(px, py)) return static_cast<int32_t>(i);
    }
    return -1;
}

void Menu::hover(int32_t px, int32_t py) {
    const int32_t index = hitTest(px, py);
    if (index == selected) return;
    if (selected >= 0 && selected < static_cast<int32_t>(buttons.size())) buttons[selected]->highlighted = false;
    if (index >= 0) buttons[index]->highlighted = true;
    selected = index;
}

void Menu::clearSelection() {
    if (selected >= 0 && selected < static_cast<int32_t>(buttons.size())) buttons[selected]->highlighted = false;
    selected = -1;
}

void Menu::draw() {
    if (hasHeading) heading.draw();
    for (auto& b : buttons) b->draw();
}

TextButton& Menu::addCentredTextButton(const std::string& text, int32_t y) {
    auto button = std::make_unique<TextButton>();
    button->setText(text);
    button->x = static_cast<int32_t>((screenWidth - button->width()) * 0.5);
    button->y = y;
    TextButton& ref = *button;
    buttons.push_back(std::move(button));
    return ref;
}
