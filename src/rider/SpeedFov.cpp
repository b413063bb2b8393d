/*
 * Sets the camera on its own object to the base angle, then moves it each frame towards an angle
 * worked out from the rider's speed. The bike is looked up once, by a routine begun in Start.
 * Until it is found, Update leaves the camera alone.
 */
#include "rider/SpeedFov.h"

#include <algorithm>

#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(SpeedFov) {
    t.Field("baseFov", &SpeedFov::baseFov, FieldRange{1, 170, false, "degrees"})
        .Field("fastFov", &SpeedFov::fastFov, FieldRange{1, 170, false, "degrees"})
        .Field("fastSpeed", &SpeedFov::fastSpeed, FieldRange{0, 10000, true, "km/h"})
        .Field("easeRate", &SpeedFov::easeRate, FieldRange{0, 100});
}

float SpeedFov::FovAt(float speed) const {
    const float share = std::clamp(speed / fastSpeed, 0.0f, 1.0f);
    // With the defaults, 120 km/h gives a share of 0.5 and so 58 + 14 * 0.5 = 65 degrees.
    return baseFov + (fastFov - baseFov) * share;
}

void SpeedFov::Start() {
    camera_ = MakeRef(GetComponent<Camera>());
    if (camera_) camera_->fieldOfView = baseFov;
    StartRoutine("FindRider", FindRider());
}

// the rider's bike is made during the first frame, like the follow camera's target
Routine SpeedFov::FindRider() {
    co_await EndOfFrame();
    if (GameObject* rider = engine().FindWithTag(tags::kPlayer))
        racer_ = MakeRef(rider->GetComponent<BikeController>());
}

void SpeedFov::Update() {
    if (!camera_ || !racer_) return;
    const float aim = FovAt(racer_->currentSpeed);
    // The upper limit keeps a long frame from overshooting the aim.
    const float fraction = std::clamp(easeRate * engine().time().deltaTime, 0.0f, 1.0f);
    camera_->fieldOfView += (aim - camera_->fieldOfView) * fraction;
}

}  // namespace ls
