/*
 * Chooses which of a button's children are drawn as it is pressed and released, and copies buttons
 * along with their looks. Children that are neither look are drawn in both states.
 */
#include "display/Button.h"

void Button::setLooks(DisplayObject* up, DisplayObject* down) {
    up_ = up;
    down_ = down;
    changed();
}

void Button::setPressed(bool pressed) {
    // Setting the same state again reports no change.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    changed();
}

std::vector<DisplayObject*> Button::drawnChildren(bool pressed) const {
    std::vector<DisplayObject*> drawn;
    for (const auto& child : children()) {
        if (child.get() == up_ && pressed) continue;
        if (child.get() == down_ && !pressed) continue;
        drawn.push_back(child.get());
    }
    return drawn;
}

std::unique_ptr<DisplayObject> Button::clone() const {
    auto copy = std::make_unique<Button>(name());
    copyStateTo(*copy);
    DisplayObject *up = nullptr, *down = nullptr;
    for (const auto& child : children()) {
        // The copy's looks must point at its own children, so they are matched up while cloning.
        DisplayObject& look = copy->addChild(child->clone());
        if (child.get() == up_) up = &look;
        if (child.get() == down_) down = &look;
    }
    copy->setLooks(up, down);
    return copy;
}
