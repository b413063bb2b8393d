#pragma once

#include "platform/core/Component.h"

namespace ls {

/// Removes its object `lifeTime` seconds of game time after it appeared.
class TimedObjectDestroyer : public Component {
    LS_COMPONENT(TimedObjectDestroyer)
  public:
    float lifeTime = 14.0f;

    void Start() override;

  private:
    Routine DestroyLater();
};

}  // namespace ls
