#include "traffic/AIMoveTrigger.h"

#include "data/Tags.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficTuning.h"

namespace ls {

LS_REGISTER_COMPONENT(AIMoveTrigger) {
    t.Field("isRight", &AIMoveTrigger::isRight);
}

void AIMoveTrigger::Awake() {
    // taken at once: overlaps may be reported before the sensor's first frame
    tCar = GetComponentInParent<TrafficCar>();
}

// Enter and exit share this test, so an object that does not count as blocking cannot open the
// side by leaving.
bool AIMoveTrigger::Blocks(const Collider& other) const {
    const GameObject& go = other.gameObject();
    return go.CompareTag(tags::kTrafficCar) || (isRight && go.CompareTag(tags::kRoad));
}

void AIMoveTrigger::SetSideFree(bool free) {
    if (!tCar) return;
    (isRight ? tCar->canRight : tCar->canLeft) = free;
}

void AIMoveTrigger::OnTriggerEnter(Collider& other) {
    if (!Blocks(other)) return;
    ++blockers_;
    SetSideFree(false);
}

void AIMoveTrigger::OnTriggerExit(Collider& other) {
    // a collider that leaves after its tag changed may not have been counted
    if (!Blocks(other) || blockers_ == 0) return;
    if (--blockers_ == 0) SetSideFree(true);
}

}  // namespace ls
