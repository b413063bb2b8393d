/*
 * Adds a small roll to the target each frame while the bike steers, then eases it back towards its
 * parent's rotation, so the lean settles where the two balance. Start picks the scale for the
 * scene's steer mode and finds the bike above it in the hierarchy; Update does nothing without
 * both the bike and the target.
 */
#include "rider/CameraLean.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "rider/BikeController.h"
#include "rider/InputSystem.h"

namespace ls {

LS_REGISTER_COMPONENT(CameraLean) {
    t.Field("leanValue", &CameraLean::leanValue)
        .Field("leanSpeed", &CameraLean::leanSpeed)
        .Field("target", &CameraLean::target)
        .Field("isAccel", &CameraLean::isAccel);
}

namespace {
constexpr float kTiltScale = 3.0f;
// km/h of speed that take back one degree of roll per frame
constexpr float kSpeedPerDegree = 1074.0f;
}  // namespace

void CameraLean::Start() {
    if (InputSystem::SceneSteerMode(engine()) != SteerMode::Accelerometer) {
        accelInput = 1.0f;
        isAccel = false;
    } else {
        isAccel = true;
    }
    racer = MakeRef(GetComponentInParent<BikeController>());
}

void CameraLean::Update() {
    if (!racer || !target) return;
    if (isAccel) accelInput = kTiltScale * engine().input().acceleration.x;
    steerInput = racer->steerInput;
    currentSpeed = racer->currentSpeed;
    // The sign of steerInput gives the direction, so only the size of accelInput counts here. With
    // leanValue 0.3 and accelInput 1, a speed of 107.4 km/h gives 0.3 - 0.1 = 0.2 degrees a frame.
    const float roll = leanValue * std::fabs(accelInput) - currentSpeed / kSpeedPerDegree;
    if (steerInput > 0.0f) target->Rotate({0, 0, -roll});
    if (steerInput < 0.0f) target->Rotate({0, 0, roll});
    const Transform* parent = target->parent();
    // A target without a parent eases back to the identity rotation.
    const Quat rest = parent ? parent->rotation() : Quat::Identity();
    target->SetRotation(Quat::Nlerp(target->rotation(), rest, leanSpeed * engine().time().deltaTime));
}

}  // namespace ls
