#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "rider/PassPlanner.h"

namespace ls {

class BikeController;
class InputSystem;

/// Rides for the player in headless runs and demos, through the same controls a player uses: the
/// input system's throttle, brake, steering and horn operations, the tilt in tilt steering and the
/// keys in keyboard mode. It never writes the bike's fields. It holds the throttle and passes the
/// traffic close, lining up beside each car ahead so as to ride through its score volume; it sounds the
/// horn at each car the bike's forward probe finds in its way, and now and then moves to another lane of
/// the road, the oncoming ones included. Its choices come from the engine's seeded random numbers, so a
/// seed rides the same ride. With `pressRetry` it presses Retry whenever a ride ends, closing a
/// full-screen ad over the result first.
///
/// Created before the scene, it runs before the scene's components each frame, so what it presses is
/// what they read in the same frame.
class Autopilot : public Component {
    LS_COMPONENT(Autopilot)
  public:
    bool holdThrottle = true;
    /// Where the road's lanes run across it (world x), left to right; the catalog's lanes when left empty.
    std::vector<float> laneCentres;
    /// Seconds of game time between two choices of the lane it likes, at random between the two.
    float minLaneTime = 8.0f;
    float maxLaneTime = 20.0f;
    /// On the two-way road, the share of those choices that go to an oncoming lane.
    float oncomingShare = 0.3f;
    /// Presses the result panel's Retry button whenever a ride ends.
    bool pressRetry = false;
    /// Unscaled seconds the result panel shows before Retry is pressed.
    float retryDelay = 1.0f;
    /// Plans and chooses as ever, drawing the same random numbers, but presses none of the riding
    /// controls: the stand-in of a replayed ride, whose recorded input rides.
    bool handsOff = false;
    /// Where it plans its lines.
    PassPlanner planner;

    void Update() override;

  private:
    bool FindControls();
    void ChooseLane();
    float PlanLine();
    void Throttle();
    void Brake(bool brake);
    void Steer(float dx);
    void SteerByKeys(float dx);
    void SteerByControls(float dx);
    void SteerByTilt(float dx);
    void Horn();
    void RetryWhenEnded();

    Ref<InputSystem> input_;
    Ref<BikeController> bike_;
    int oncomingLanes_ = 0;
    double nextLaneChoice_ = 0;
    std::vector<PassPlanner::Car> cars_;
    Ref<GameObject> honkedAt_;
    double hornUntil_ = 0;
    bool braking_ = false;
    bool steering_ = false;
    int keyHeld_ = 0;  // -1 left, 1 right
    double endSeenAt_ = -1;
};

}  // namespace ls
