#pragma once

#include "platform/core/Component.h"

namespace ls {

class BikeController;

/// Turns the handlebar with the steering and eases it back to its rest rotation at a rate that follows
/// the bike's steering speed.
class SteeringWheelLean : public Component {
    LS_COMPONENT(SteeringWheelLean)
  public:
    float leanValue = 0.14f;
    Ref<Transform> target;
    /// 4 times the tilt in tilt steering, else 2; set by the input system.
    float accelInput = 2.0f;
    bool isAccel = false;

    void Start() override;
    void Update() override;

  private:
    float leanSpeed = 0.0f;
    float steerInput = 0.0f;
    Ref<BikeController> racer;
    Quat orginalRotation;
};

}  // namespace ls
