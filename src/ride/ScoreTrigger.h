#pragma once

#include "platform/core/Component.h"

namespace ls {

/// The score volume beside a traffic car: the rider entering it at `scoreSpeed` or faster makes a
/// close overtake. It keeps no memory, so each new entry at speed scores again.
class ScoreTrigger : public Component {
    LS_COMPONENT(ScoreTrigger)
  public:
    float scoreSpeed = 100.0f;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ls
