#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "rider/PassPlanner.h"

namespace ls {

class BikeController;

/// Rides for the player in headless runs and demos: holds the throttle of the scene's bike.
class Autopilot : public Component {
    LS_COMPONENT(Autopilot)
  public:
    bool holdThrottle = true;
    /// Presses the result panel's Retry button whenever a ride ends.
    bool pressRetry = false;
    /// Unscaled seconds the result panel shows before Retry is pressed.
    float retryDelay = 1.0f;

    void Update() override;

    PassPlanner planner;

  private:
    void RetryWhenEnded();
    void Ride();

    Ref<BikeController> bike_;
    double endSeenAt_ = -1;
    std::vector<PassPlanner::Car> cars_;
};

}  // namespace ls
