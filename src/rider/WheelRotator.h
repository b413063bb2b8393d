#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace ls {

class TrafficCar;

/// Spins a traffic car's wheels while the car drives: a fixed step per frame about each wheel's own
/// axes, whatever the car's speed.
class WheelRotator : public Component {
    LS_COMPONENT(WheelRotator)
  public:
    std::vector<Ref<Transform>> wheels;
    float speed = 0.0f;
    Vec3 direction;

    void Start() override;
    void Update() override;

  private:
    Ref<TrafficCar> TC;
    // the step as a rotation, worked out again only when the fields change
    Vec3 step_;
    Quat stepRotation_;
};

}  // namespace ls
