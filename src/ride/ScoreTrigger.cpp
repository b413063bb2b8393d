#include "ride/ScoreTrigger.h"

#include "data/Tags.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "ride/CollisionController.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(ScoreTrigger) {
    t.Field("scoreSpeed", &ScoreTrigger::scoreSpeed);
}

void ScoreTrigger::OnTriggerEnter(Collider& other) {
    GameObject& rider = other.gameObject();
    if (!rider.CompareTag(tags::kPlayer)) return;
    // the rider's tagged collider sits on its root, beside the bike and the combo
    auto* bike = rider.GetComponent<BikeController>();
    auto* combo = rider.GetComponent<CollisionController>();
    if (!bike || !combo || bike->currentSpeed < scoreSpeed) return;
    combo->SpawnScorePrefab(100);
}

}  // namespace ls
