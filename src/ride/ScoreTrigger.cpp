#include "ride/ScoreTrigger.h"

#include <cmath>

#include "data/Tags.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "ride/BoxInMetres.h"
#include "ride/CollisionController.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(ScoreTrigger) {
    t.Field("scoreSpeed", &ScoreTrigger::scoreSpeed);
}

namespace {
const BoxCollider* SolidBox(const Transform* t) {
    auto* box = t ? t->gameObject().GetComponent<BoxCollider>() : nullptr;
    return box && !box->isTrigger ? box : nullptr;
}
}  // namespace

void ScoreTrigger::Start() {
    auto* box = GetComponent<BoxCollider>();
    volume_ = box && box->isTrigger ? box : nullptr;
    // the car's solid box sits on the car's root, the object that holds the volume
    body_ = SolidBox(transform().parent());
}

void ScoreTrigger::OnTriggerEnter(Collider& other) {
    // the rider's tagged collider sits on its root, beside the bike and the combo
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    StopRoutine("WatchRider");
    rider_ = MakeRef(&other);
    scored_ = false;
    // a rider that enters beside the car scores at once; one behind it scores when it comes level
    if (!TryScore()) StartRoutine("WatchRider", WatchRider());
}

void ScoreTrigger::OnTriggerExit(Collider& other) {
    if (&other != rider_.get()) return;
    // a rider fast enough to come level and leave within one step still passed the car
    TryScore();
    StopRoutine("WatchRider");
    rider_ = nullptr;
}

Routine ScoreTrigger::WatchRider() {
    while (rider_ && !TryScore()) co_await NextFrame();
}

bool ScoreTrigger::TryScore() {
    if (scored_) return true;
    if (!rider_) return false;
    GameObject& rider = rider_->gameObject();
    auto* bike = rider.GetComponent<BikeController>();
    auto* combo = rider.GetComponent<CollisionController>();
    if (!bike || !combo || combo->isDead() || bike->currentSpeed < scoreSpeed || !RiderLevel()) return false;
    scored_ = true;
    combo->SpawnScorePrefab(100);
    return true;
}

bool ScoreTrigger::RiderLevel() const {
    const Collider& rider = *rider_;
    const Vec3 centre = rider.transform().TransformPoint(rider.center);
    // in metres, as the physics sees the boxes: the cars and the bike collide larger than their numbers
    if (volume_) {
        // the rider rides towards +z: level once its centre has passed the end of the volume it came from,
        // whichever way the car faces
        const BoxInMetres volume(*volume_);
        const float along = volume.Local(centre).z;
        const float towards = (volume.rotation.Inverse() * Vec3::Forward()).z >= 0.0f ? 1.0f : -1.0f;
        if (towards * along < -volume.half.z) return false;
    }
    if (body_) {
        // beside the car, not in its body's track: a rider there is running into it
        const BoxInMetres body(*body_);
        const auto* box = dynamic_cast<const BoxCollider*>(&rider);
        const float riderHalfWidth = box ? BoxInMetres(*box).half.x : 0.0f;
        if (std::fabs(body.Local(centre).x) < body.half.x + riderHalfWidth) return false;
    }
    return true;
}

}  // namespace ls
