#pragma once

#include "platform/core/Component.h"

namespace ls {

/// Removes its object once the rider has left it 300 m behind, or once it is `distanceToDestroy` or
/// more from the rider in any direction; checked every `updateInterval` seconds, not every frame.
class DestroyByDistance : public Component {
    LS_COMPONENT(DestroyByDistance)
  public:
    float updateInterval = 1.0f;
    float distanceToDestroy = 300.0f;
    float distance = 0.0f;
    float backDistance = 0.0f;

    void Start() override;

  private:
    Routine Check();
    bool FindTarget();

    Ref<Transform> target;
};

}  // namespace ls
