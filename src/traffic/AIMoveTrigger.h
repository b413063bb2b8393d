#pragma once

#include "platform/core/Component.h"

namespace ls {

class TrafficCar;

/// A side sensor of a traffic car: a trigger volume beside it that tells the car whether the lane on
/// that side is free. The right sensor also minds road-side colliders; the left one only cars.
class AIMoveTrigger : public Component {
    LS_COMPONENT(AIMoveTrigger)
  public:
    bool isRight = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    bool Blocks(const Collider& other) const;
    void SetSideFree(bool free);

    TrafficCar* tCar = nullptr;
};

}  // namespace ls
