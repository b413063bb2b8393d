#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiVertex.h"

namespace ls {

class Canvas;
class UiGraphic;

/// A direction of keyboard or gamepad focus movement.
enum class NavDirection { Up, Down, Left, Right };

/// What every control shares: it can be pressed by fingers or the mouse and focused by keyboard or
/// gamepad navigation, and it tints its picture by its state (normal, highlighted, pressed, disabled).
/// The canvas above it routes the input; the control kinds (Button, Toggle, Slider, Dropdown) decide
/// what a press, a drag, a release, a move or a submit means.
class Selectable : public Component {
  public:
    /// The object whose picture shows the state; none: the picture on the control's own object.
    Ref<GameObject> targetGraphic;
    Color normalColor = Color::White();
    Color highlightedColor{1.0f, 0.93f, 0.72f, 1};
    Color pressedColor{0.72f, 0.72f, 0.72f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    /// Keyboard and gamepad focus stops here; off for touch-only controls such as steering buttons.
    bool navigable = true;
    /// The control a panel's focus starts on: whenever it is shown and nothing else on its canvas has
    /// the focus, it takes it, so a player with keys or a gamepad sees what Enter or A presses.
    bool defaultFocus = false;
    /// The ring drawn round the control while it has the focus (canvas units beyond its picture).
    float focusRingWidth = 5;
    Color focusRingColor = Color::White();

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);

    bool isPressed() const { return pressedBy_ != kNotPressed; }
    bool isHovered() const { return hovered_; }
    bool isFocused() const { return focused_; }
    /// The control's rectangle, as its canvas last laid it out (canvas units).
    const UiRect& rect() const { return rect_; }
    /// The canvas that routes input to the control; null when it is not under one.
    Canvas* canvas() const;

    // Input, from the canvas. A handler that makes calls returns false when a call removed the control.
    /// A finger (or the mouse, kMouseFinger) went down on the control at `point` (canvas units).
    bool PointerDown(int finger, Vec2 point);
    /// The holding finger moved to `point`; `inside` says whether it is over the control.
    bool PointerDrag(Vec2 point, bool inside);
    /// The holding finger lifted at `point`.
    bool PointerUp(Vec2 point, bool inside);
    /// Each frame while held, after this frame's presses and releases.
    bool Held();
    void SetHovered(bool hovered);
    void SetFocused(bool focused);
    /// Enter or a gamepad's confirm button while focused.
    virtual bool OnSubmit() { return true; }
    /// Cancel while focused (an open list closes).
    virtual void OnCancel() {}
    /// A navigation move while focused; true when the control used it (a slider steps its value).
    virtual bool OnMove(NavDirection direction) { return false; }
    int pressingFinger() const { return pressedBy_; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    static constexpr int kNotPressed = -1000;
    virtual bool OnPress(Vec2 point) { return true; }
    virtual bool OnDrag(Vec2 point, bool inside) { return true; }
    virtual bool OnRelease(Vec2 point, bool inside) { return true; }
    virtual bool WhileHeld() { return true; }
    /// The press ended without a release over the control: it was hidden while held.
    virtual void OnPressLost() {}
    /// Makes the event's calls; false when they removed the control.
    bool Fire(const UiCalls& event, const CallArgument& value = {});
    /// Shows the state on the target picture.
    void UpdateLook();

  private:
    friend class CanvasLayout;
    UiGraphic* graphic() const;

    bool interactable_ = true;
    int pressedBy_ = kNotPressed;
    bool hovered_ = false;
    bool focused_ = false;
    UiRect rect_;
};

}  // namespace ls
