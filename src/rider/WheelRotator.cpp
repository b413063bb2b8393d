/*
 * Turns each listed wheel by one cached rotation per frame, as long as the traffic car on the root
 * object exists and is active.
 */
#include "rider/WheelRotator.h"

#include "platform/core/Reflection.h"
#include "traffic/TrafficCar.h"

namespace ls {

LS_REGISTER_COMPONENT(WheelRotator) {
    t.Field("wheels", &WheelRotator::wheels)
        .Field("speed", &WheelRotator::speed)
        .Field("direction", &WheelRotator::direction);
}

void WheelRotator::Start() {
    // Looked up on the root, so this component can sit on any child of the car.
    TC = MakeRef(transform().root().gameObject().GetComponent<TrafficCar>());
    step_ = direction * speed;
    stepRotation_ = Quat::Euler(step_);
}

void WheelRotator::Update() {
    if (!TC || !TC->isActive) return;
    // per frame, not per second: the wheels' look, not the car's speed
    if (Vec3 step = direction * speed; !(step == step_)) {
        step_ = step;
        stepRotation_ = Quat::Euler(step_);
    }
    // Empty entries in the list are skipped.
    for (const Ref<Transform>& wheel : wheels)
        if (wheel) wheel->Rotate(stepRotation_);
}

}  // namespace ls
