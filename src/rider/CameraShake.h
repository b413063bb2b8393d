#pragma once

#include "platform/core/Component.h"
#include "platform/core/Random.h"

namespace ls {

class BikeController;

/// Shakes its object about its rest position, the further the faster the rider goes, while the
/// vibration setting is on.
class CameraShake : public Component {
    LS_COMPONENT(CameraShake)
  public:
    float speedMultiplier = 14000.0f;
    /// Set from "Vibrate" when created; the pause menu switches it off and on again.
    bool isActive = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    Routine FindRider();

    float shakeDuration = 0.0f;
    float shakeAmount = 0.0f;
    float decreaseFactor = 0.0f;
    Vec3 originalPos;
    Ref<BikeController> racer;
    float currentSpeed = 0.0f;
    // the shake draws from its own numbers, so switching it leaves the ride's draws as they were
    Random random_;
};

}  // namespace ls
