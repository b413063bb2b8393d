#pragma once

#include "platform/core/Component.h"

namespace ls {

class BikeController;

/// Rolls a camera mount on the bike with the steering, less so the faster the bike goes, and eases it
/// back to its parent's rotation.
class CameraLean : public Component {
    LS_COMPONENT(CameraLean)
  public:
    float leanValue = 0.3f;
    float leanSpeed = 3.0f;
    float currentSpeed = 0.0f;
    Ref<Transform> target;
    /// 3 times the tilt in tilt steering, else 1; set by the input system.
    float accelInput = 0.0f;
    bool isAccel = false;

    void Start() override;
    void Update() override;

  private:
    float steerInput = 0.0f;
    Ref<BikeController> racer;
};

}  // namespace ls
