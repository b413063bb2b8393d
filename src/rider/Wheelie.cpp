#include "rider/Wheelie.h"

#include <cmath>

#include "data/PrefKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "rider/BikeController.h"
#include "rider/InputSystem.h"

namespace ls {

LS_REGISTER_COMPONENT(Wheelie) {
    t.Field("carBody", &Wheelie::carBody)
        .Field("leanValue", &Wheelie::leanValue)
        .Field("targetSpeed", &Wheelie::targetSpeed);
}

namespace {
constexpr const char* kWheelieSwitch = "Wheelie";
constexpr float kPoseSpeed = 4.3f;
}  // namespace

void Wheelie::Start() {
    // the stored mode, as the input system reads it; the scene's while none sensible is stored
    const int stored = engine().prefs().GetInt(keys::kSteerMode);
    const SteerMode mode = stored >= 0 && stored < kSteerModeCount ? static_cast<SteerMode>(stored)
                                                                   : InputSystem::SceneSteerMode(engine());
    SetTiltSteering(mode == SteerMode::Accelerometer);
    controller = MakeRef(GetComponentInParent<BikeController>());
    animator_ = GetComponent<Animator>();
}

void Wheelie::SetTiltSteering(bool tilt) {
    isAccel = tilt;
    // in tilt steering the next frame reads the tilt
    if (!tilt) accelInput = 1.0f;
}

void Wheelie::WheelieInput() {
    if (!canWheelie) return;
    state = !state;
    CheckWheelie();
}

void Wheelie::CheckWheelie() {
    if (controller) controller->isWheelie = state;
    if (animator_) animator_->SetBool(kWheelieSwitch, state);
}

void Wheelie::Update() {
    if (!controller) return;
    if (isAccel) accelInput = engine().input().acceleration.x;
    steerInput = controller->steerInput;
    if (controller->currentSpeed < targetSpeed) {
        // every frame, so a wheelie ends as soon as the bike is too slow for one
        canWheelie = false;
        state = false;
        CheckWheelie();
    } else {
        canWheelie = true;
    }
    if (state) Lean(engine().time().deltaTime);
}

void Wheelie::Lean(float dt) {
    if (!carBody) return;
    const float lean = leanValue * std::fabs(accelInput);
    if (steerInput > 0.0f) carBody->Rotate({0, 0, -lean});
    if (steerInput < 0.0f) carBody->Rotate({0, 0, lean});
    // the animated object drags the body into the wheelie pose
    carBody->SetRotation(Quat::Nlerp(carBody->rotation(), transform().rotation(), kPoseSpeed * dt));
}

}  // namespace ls
