#pragma once

#include "platform/ui/Selectable.h"

namespace ls {

/// A control that is pressed and released: a menu button calls its click, a steering button calls
/// its operation every frame while a finger holds it.
class Button : public Selectable {
    LS_COMPONENT(Button)
  public:
    /// Released over the button after a press on it, or submitted by keyboard or gamepad.
    UiEvent onClick;
    /// A finger or the mouse went down on it.
    UiEvent onPress;
    /// The holding finger lifted, wherever it is, or the button was hidden while held.
    UiEvent onRelease;
    /// Every frame while held, the frame of the press included.
    UiEvent onHold;

    bool OnSubmit() override;

  protected:
    bool OnPress(Vec2 point) override;
    bool OnRelease(Vec2 point, bool inside) override;
    bool WhileHeld() override;
    void OnPressLost() override;
};

}  // namespace ls
