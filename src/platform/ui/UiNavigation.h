#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace ls {

class Canvas;
struct LifeToken;

/// Keyboard and gamepad focus among the shown, interactable, navigable controls of one canvas. The
/// canvas feeds it from the keyboard (arrows, Tab and Shift+Tab, Enter, Escape); a gamepad feeds the
/// same calls. Nothing has focus until the first move, unless a shown control is the default focus.
class UiNavigation {
  public:
    explicit UiNavigation(Canvas& canvas) : canvas_(canvas) {}

    /// The focused control, or null.
    Selectable* focused() const;
    /// Focuses `control` (null clears the focus).
    void Focus(Selectable* control);
    /// Moves the focus to the nearest control in that direction; the focused control may use the move
    /// itself (a slider steps, an open list moves its highlight). Without focus, focuses the first
    /// control.
    void Move(NavDirection direction);
    /// Focuses the next or the previous control in drawing order, round the end.
    void Next();
    void Previous();
    /// Confirms the focused control (a button clicks); without focus, focuses the first control.
    /// A call it makes may remove the canvas and with it this navigation: the caller checks the
    /// canvas's life token after each of these calls.
    void Submit();
    void Cancel();
    /// Once a frame: a focused control that was hidden or disabled lets go of the focus, and without a
    /// focus the shown control marked as the default focus takes it.
    void KeepFocus();
    /// Whether the focus can go to a control: navigable, interactable and shown.
    static bool CanFocus(const Selectable& control);

  private:
    Selectable* Step(int direction);
    Selectable* First();

    Canvas& canvas_;
    Ref<Selectable> focused_;
};

}  // namespace ls
