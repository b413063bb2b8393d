#pragma once

#include "platform/core/Component.h"

namespace ls {

class BikeController;

/// Rides for the player in headless runs and demos: holds the throttle of the scene's bike.
class Autopilot : public Component {
    LS_COMPONENT(Autopilot)
  public:
    bool holdThrottle = true;

    void Update() override;

  private:
    Ref<BikeController> bike_;
};

}  // namespace ls
