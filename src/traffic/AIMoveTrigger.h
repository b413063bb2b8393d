#pragma once

#include "platform/core/Component.h"

namespace ls {

class TrafficCar;

/// A side sensor of a traffic car: a trigger volume beside it that tells the car whether the lane on
/// that side is free. The right sensor also minds road-side colliders; the left one only cars. It counts
/// what is inside, so the side is free only once the last of them has left.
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
    int blockers_ = 0;  // blocking colliders inside the volume
};

}  // namespace ls
