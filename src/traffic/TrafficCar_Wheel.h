#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace ls {

class Rigidbody;
class WheelCollider;

/// A simpler drive for a traffic car built on wheel colliders: a steady forward force, wheels held
/// straight, and the rear pair driven by the car's own push. The player's controls never reach it.
class TrafficCar_Wheel : public Component {
    LS_COMPONENT(TrafficCar_Wheel)
  public:
    float moveSpeed = 0.0f;
    Ref<Transform> COM;
    /// At least four: 0 and 1 are never driven, 2 and 3 are.
    std::vector<Ref<WheelCollider>> wheel_Colliders;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    Rigidbody* car = nullptr;
};

}  // namespace ls
