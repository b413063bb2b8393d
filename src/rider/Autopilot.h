#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "rider/PassPlanner.h"

namespace ls {

class BikeController;

/// Rides for the player in headless runs and demos. It holds the throttle and passes the traffic close,
/// lining up beside each car ahead so as to ride through its score volume, and now and then moves to
/// another lane of the road, the oncoming ones included. Its choices come from the engine's seeded
/// random numbers, so a seed rides the same ride. With `pressRetry` it presses Retry whenever a ride
/// ends.
class Autopilot : public Component {
    LS_COMPONENT(Autopilot)
  public:
    bool holdThrottle = true;
    /// Presses the result panel's Retry button whenever a ride ends.
    bool pressRetry = false;
    /// Unscaled seconds the result panel shows before Retry is pressed.
    float retryDelay = 1.0f;
    /// Seconds of game time between two choices of the lane it likes, at random between the two.
    float minLaneTime = 8.0f;
    float maxLaneTime = 20.0f;
    /// On the two-way road, the share of those choices that go to an oncoming lane.
    float oncomingShare = 0.3f;
    /// Where it plans its lines.
    PassPlanner planner;

    void Update() override;

  private:
    bool FindBike();
    void ChooseLane();
    void Ride();
    void RetryWhenEnded();

    Ref<BikeController> bike_;
    std::vector<float> lanes_;  // lane centres, left to right
    bool twoWay_ = false;
    double nextLaneChoice_ = 0;
    double endSeenAt_ = -1;
    std::vector<PassPlanner::Car> cars_;
};

}  // namespace ls
