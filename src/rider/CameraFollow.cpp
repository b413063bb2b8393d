/*
 * Moves the camera along z only. Start queues a search for the rider at the end of the frame, and
 * Update stays idle until that has run. From then on z is pinned to the target's plus zOffset, or
 * runs on without a target once isFinished is set.
 */
#include "rider/CameraFollow.h"

#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(CameraFollow) {
    t.Field("zOffset", &CameraFollow::zOffset).Field("isFinished", &CameraFollow::isFinished);
}

void CameraFollow::Start() {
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
    // Subtracting a negative zOffset moves forwards: -14 gives 14 metres per second along +z.
    if (isFinished)
        transform().SetPosition({p.x, p.y, p.z - zOffset * engine().time().deltaTime});
    else if (target)
        transform().SetPosition({p.x, p.y, target->position().z + zOffset});
}

}  // namespace ls
