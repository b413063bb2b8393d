#pragma once

#include "platform/ui/Selectable.h"

namespace ls {

class RectTransform;

/// The on-screen steering wheel: a finger that goes down on it turns it by going round its centre,
/// and while the wheel is held it steers every frame at its turn; let go, it springs back to the
/// middle. A knob on the rim shows the turn.
class SteeringWheelControl : public Selectable {
    LS_COMPONENT(SteeringWheelControl)
  public:
    /// Degrees of turn, either way, for a full turn of the bike's steering.
    float maxAngle = 100.0f;
    /// Degrees a second at which the let-go wheel turns back to the middle.
    float returnSpeed = 600.0f;
    /// The knob that shows the turn: placed on the rim at the wheel's angle.
    Ref<RectTransform> knob;
    /// Distance of the knob from the centre, in canvas units.
    float knobRadius = 90.0f;
    /// Every frame while held, with the turn from -1 (left) to 1 (right).
    UiFloatEvent onSteer;
    /// The holding finger lifted, or the wheel was hidden while held.
    UiEvent onRelease;

    /// The turn from -1 (left) to 1 (right).
    float value() const { return maxAngle > 0 ? turn_ / maxAngle : 0.0f; }

    void Update() override;

  protected:
    bool OnPress(Vec2 point) override;
    bool OnDrag(Vec2 point, bool inside) override;
    bool WhileHeld() override;
    bool OnRelease(Vec2 point, bool inside) override;
    void OnPressLost() override;

  private:
    /// The angle of `point` round the wheel's centre, in degrees anticlockwise.
    float AngleOf(Vec2 point) const;
    void ShowTurn();

    float turn_ = 0;        // degrees, clockwise (to the right) positive
    float grabAngle_ = 0;   // where the finger went down, round the centre
    float grabTurn_ = 0;    // the turn at that moment
    float shownTurn_ = -1;  // what the knob shows
};

}  // namespace ls
