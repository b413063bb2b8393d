/*
 * Runs one routine that notes the object's place and its distance from the rider, waits an
 * interval, then either removes the object or measures again.
 */
#include "traffic/DestroyByDistance.h"

#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "traffic/TrafficTuning.h"

namespace ls {

LS_REGISTER_COMPONENT(DestroyByDistance) {
    t.Field("updateInterval", &DestroyByDistance::updateInterval)
        .Field("distanceToDestroy", &DestroyByDistance::distanceToDestroy);
}

namespace {
// fixed, whatever distanceToDestroy says
constexpr float kLeftBehind = 300.0f;
}  // namespace

void DestroyByDistance::Start() {
    StartRoutine("Check", Check());
}

Routine DestroyByDistance::Check() {
    for (;;) {
        if (!FindTarget()) {
            // no rider in the scene (it went with a respawn, say): look again after the interval
            co_await Wait(updateInterval);
            continue;
        }
        Vec3 own = transform().position();
        distance = Vec3::Distance(own, target->position());
        backDistance = own.z;
        co_await Wait(updateInterval);
        // The rider can vanish during the wait, so the reference is tested again before use.
        if (!target) continue;
        // The distance dates from before the wait, the rider's z from after it. For an object
        // noted at z 100, a rider at z 400 or more removes it.
        if (target->position().z - backDistance >= kLeftBehind || distance >= distanceToDestroy) {
            engine().Destroy(&gameObject());
            co_return;
        }
    }
}

bool DestroyByDistance::FindTarget() {
    // The tag search is repeated only when the reference is empty.
    if (target) return true;
    GameObject* rider = engine().FindWithTag(tags::kPlayer);
    target = rider ? MakeRef(&rider->transform()) : nullptr;
    return rider != nullptr;
}

}  // namespace ls
