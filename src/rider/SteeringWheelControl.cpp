#include "rider/SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SelectableReflection.h"

namespace ls {

LS_REGISTER_COMPONENT(SteeringWheelControl) {
    ReflectSelectable(t);
    t.Field("maxAngle", &SteeringWheelControl::maxAngle, FieldRange{1, 360, false, "degrees"})
        .Field("returnSpeed", &SteeringWheelControl::returnSpeed, FieldRange{0, 1e5})
        .Field("knob", &SteeringWheelControl::knob)
        .Field("knobRadius", &SteeringWheelControl::knobRadius)
        .Field("onSteer", &SteeringWheelControl::onSteer)
        .Field("onRelease", &SteeringWheelControl::onRelease);
}

float SteeringWheelControl::AngleOf(Vec2 point) const {
    const Vec2 c = rect().center();
    return std::atan2(point.y - c.y, point.x - c.x) * kRadToDeg;
}

bool SteeringWheelControl::OnPress(Vec2 point) {
    grabAngle_ = AngleOf(point);
    grabTurn_ = turn_;
    return true;
}

bool SteeringWheelControl::OnDrag(Vec2 point, bool) {
    // going round clockwise turns right; the way round is the shorter one from the grab
    const float angle = AngleOf(point);
    float moved = std::remainder(grabAngle_ - angle, 360.0f);
    turn_ = std::clamp(grabTurn_ + moved, -maxAngle, maxAngle);
    // at the lock the finger takes hold again where it is, so turning on past half a circle does not
    // flip the wheel to the other lock
    if (turn_ != grabTurn_ + moved) {
        grabAngle_ = angle;
        grabTurn_ = turn_;
    }
    ShowTurn();
    return true;
}

bool SteeringWheelControl::WhileHeld() {
    return Fire(onSteer, value());
}

bool SteeringWheelControl::OnRelease(Vec2, bool) {
    return Fire(onRelease);
}

void SteeringWheelControl::OnPressLost() {
    Fire(onRelease);
}

void SteeringWheelControl::Update() {
    if (!isPressed() && turn_ != 0.0f) {
        const float step = returnSpeed * engine().time().unscaledDeltaTime;
        turn_ = std::fabs(turn_) <= step ? 0.0f : turn_ - std::copysign(step, turn_);
    }
    ShowTurn();
}

void SteeringWheelControl::ShowTurn() {
    if (!knob || shownTurn_ == turn_) return;
    shownTurn_ = turn_;
    const float a = turn_ * kDegToRad;
    knob->SetAnchoredPosition({knobRadius * std::sin(a), knobRadius * std::cos(a)});
}

}  // namespace ls
