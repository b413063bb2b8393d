/*
 * Offsets the object at random about a stored rest position, by an amount proportional to the
 * bike's speed. The rest position is taken on enabling, the bike is looked up at the end of the
 * first frame, and Update leaves the object alone until the bike is known and isActive is set.
 */
#include "rider/CameraShake.h"

#include "data/PrefKeys.h"
#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "rider/BikeController.h"

namespace ls {

LS_REGISTER_COMPONENT(CameraShake) {
    t.Field("speedMultiplier", &CameraShake::speedMultiplier);
}

void CameraShake::Awake() {
    shakeDuration = 100000.0f;
    decreaseFactor = 0.1f;
    isActive = engine().prefs().GetInt(keys::kVibrate) == keys::kYes;
}

void CameraShake::OnEnable() {
    originalPos = transform().localPosition();
}

void CameraShake::Start() {
    StartRoutine("FindRider", FindRider());
}

Routine CameraShake::FindRider() {
    co_await EndOfFrame();
    if (GameObject* rider = engine().FindWithTag(tags::kPlayer))
        racer = MakeRef(rider->GetComponent<BikeController>());
}

void CameraShake::Update() {
    if (!racer || !isActive) return;
    currentSpeed = racer->currentSpeed;
    // With the default multiplier, 140 km/h gives 140 / 1,400,000 = 0.0001 units of shake.
    shakeAmount = currentSpeed / (speedMultiplier * 100.0f);
    if (shakeDuration > 0.0f) {
        // Each offset starts from originalPos, not from the current position, so the shakes never
        // add up to a drift.
        transform().SetLocalPosition(originalPos + random_.InsideUnitSphere() * shakeAmount);
        shakeDuration -= engine().time().deltaTime * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
        transform().SetLocalPosition(originalPos);
    }
}

}  // namespace ls
