/*
 * Turns the target a little each frame to the side the bike is steering, then blends it towards
 * the rotation it had at start, so the turn fades once the steering returns to zero.
 */
#include "rider/SteeringWheelLean.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "rider/BikeController.h"
#include "rider/InputSystem.h"

namespace ls {

LS_REGISTER_COMPONENT(SteeringWheelLean) {
    t.Field("leanValue", &SteeringWheelLean::leanValue)
        .Field("target", &SteeringWheelLean::target)
        .Field("isAccel", &SteeringWheelLean::isAccel);
}

namespace {
constexpr float kTiltScale = 4.0f;
constexpr float kSteerSpeedPerReturnRate = 7.0f;
}  // namespace

void SteeringWheelLean::Start() {
    accelInput = 2.0f;
    // in tilt steering isAccel keeps its scene value until the input system sets it
    if (InputSystem::SceneSteerMode(engine()) != SteerMode::Accelerometer) isAccel = false;
    racer = MakeRef(GetComponentInParent<BikeController>());
    if (target) orginalRotation = target->localRotation();
}

void SteeringWheelLean::Update() {
    if (!racer || !target) return;
    if (isAccel) accelInput = kTiltScale * engine().input().acceleration.x;
    steerInput = racer->steerInput;
    // A steerSpeed of 35 gives a rate of 5, so a frame of 0.02 s blends a tenth of the way back.
    leanSpeed = racer->steerSpeed / kSteerSpeedPerReturnRate;
    // The sign is dropped because steerInput alone picks the side; with the default leanValue and
    // an accelInput of 2 the step is 0.28.
    const float turn = leanValue * std::fabs(accelInput);
    if (steerInput > 0.0f) target->Rotate({0, turn, 0});
    if (steerInput < 0.0f) target->Rotate({0, -turn, 0});
    target->SetLocalRotation(
        Quat::Nlerp(target->localRotation(), orginalRotation, leanSpeed * engine().time().deltaTime));
}

}  // namespace ls
