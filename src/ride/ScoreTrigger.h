#pragma once

#include "platform/core/Component.h"

namespace ls {

class BoxCollider;

/// The score volume beside a traffic car. The rider inside it makes a close overtake once it is level
/// with the car, beside the car's body and at `scoreSpeed` or faster, and not while it lies crashed: a
/// rider that runs into the car's back enters the volume too, but never comes level beside the car.
/// Each entry scores at most once, so leaving and entering again at speed scores again.
class ScoreTrigger : public Component {
    LS_COMPONENT(ScoreTrigger)
  public:
    float scoreSpeed = 100.0f;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    Routine WatchRider();
    /// Scores the rider inside if it has come level beside the car; true once this entry has scored.
    bool TryScore();
    bool RiderLevel() const;

    const BoxCollider* volume_ = nullptr;
    const BoxCollider* body_ = nullptr;  // the car's solid box, if the volume sits on a car
    Ref<Collider> rider_;
    bool scored_ = false;
};

}  // namespace ls
