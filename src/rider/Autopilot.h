#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace ls {

class BikeController;
class InputSystem;

/// Rides for the player in headless runs and demos, through the same controls a player uses: the
/// input system's throttle, brake, steering and horn operations, the tilt in tilt steering and the
/// keys in keyboard mode. It never writes the bike's fields. It keeps to a lane and moves to the lane
/// with the most room when traffic comes up ahead.
///
/// Created before the scene, it runs before the scene's components each frame, so what it presses is
/// what they read in the same frame.
class Autopilot : public Component {
    LS_COMPONENT(Autopilot)
  public:
    bool holdThrottle = true;
    /// Where the road's lanes run across it (world x).
    std::vector<float> laneCentres{-15.0f, -5.0f, 5.0f, 15.0f};
    /// How far ahead a car makes it look for another lane: at least these metres, and as far as the
    /// bike goes in these seconds.
    float lookAhead = 70.0f;
    float lookAheadSeconds = 1.6f;
    /// Seconds between two looks down the lanes.
    float lookInterval = 0.1f;

    void Update() override;

  private:
    bool FindControls();
    void LookDownTheLanes();
    float ClearAhead(float x) const;
    void Throttle();
    void Brake(bool brake);
    void Steer(float dx);
    void SteerByKeys(float dx);
    void SteerByControls(float dx);
    void SteerByTilt(float dx);
    void Horn();

    Ref<InputSystem> input_;
    Ref<BikeController> bike_;
    float targetX_ = 0;
    float lookAhead_ = 0;
    float roomAhead_ = 0;   // in the lane it heads for
    float roomInLane_ = 0;  // where it is
    double nextLook_ = 0;
    double hornUntil_ = 0;
    bool braking_ = false;
    bool steering_ = false;
    int keyHeld_ = 0;  // -1 left, 1 right
};

}  // namespace ls
