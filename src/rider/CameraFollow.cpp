/*
 * Places the camera each frame at zOffset from the rider along z and eases it sideways, once
 * FindRider, begun by Start, has searched at the end of a frame.
 */
#include "rider/CameraFollow.h"

#include <algorithm>

#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(CameraFollow) {
    t.Field("zOffset", &CameraFollow::zOffset)
        .Field("isFinished", &CameraFollow::isFinished)
        .Field("followX", &CameraFollow::followX, FieldRange{0, 1})
        .Field("sideSpeed", &CameraFollow::sideSpeed, FieldRange{0, 100});
}

void CameraFollow::Start() {
    homeX_ = transform().position().x;
    StartRoutine("FindRider", FindRider());
}

Routine CameraFollow::FindRider() {
    co_await EndOfFrame();
    if (GameObject* rider = engine().FindWithTag(tags::kPlayer)) target = MakeRef(&rider->transform());
    started = true;
}

void CameraFollow::Update() {
    if (!started) return;
    const Vec3 p = transform().position();
    const float dt = engine().time().deltaTime;
    if (isFinished) {
        // Subtracting turns the usual negative offset into forward motion: -14 moves z by +14 per
        // second.
        transform().SetPosition({p.x, p.y, p.z - zOffset * dt});
    } else if (target) {
        const Vec3 rider = target->position();
        // With homeX_ 2, followX 0.5 and the rider at 10, aim is 6.
        const float aim = homeX_ + followX * (rider.x - homeX_);
        // The clamp keeps a long frame from carrying the camera past aim.
        const float x = p.x + (aim - p.x) * std::clamp(sideSpeed * dt, 0.0f, 1.0f);
        transform().SetPosition({x, p.y, rider.z + zOffset});
    }
}

}  // namespace ls
