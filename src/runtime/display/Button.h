#pragma once

#include "display/DisplayObject.h"

// A plain button: its up look, and its down look while a press rests on it.
class Button : public DisplayObject {
public:
    explicit Button(QString name) : DisplayObject(Kind::Button, std::move(name)) {}

    void setLooks(DisplayObject* up, DisplayObject* down);
    DisplayObject* upLook() const { return up_; }
    DisplayObject* downLook() const { return down_; }
    bool isPressed() const { return pressed_; }
    void setPressed(bool pressed);

    std::vector<DisplayObject*> drawnChildren() const override { return drawnChildren(pressed_); }
    // The children drawn in the down look (`pressed`) or the up look.
    std::vector<DisplayObject*> drawnChildren(bool pressed) const;
    std::unique_ptr<DisplayObject> clone() const override;

private:
    DisplayObject* up_ = nullptr;
    DisplayObject* down_ = nullptr;
    bool pressed_ = false;
};
