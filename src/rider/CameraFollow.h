#pragma once

#include "platform/core/Component.h"

namespace ls {

/// The chase camera: keeps its own height and rotation and follows the rider along the road,
/// `zOffset` metres away (behind when negative). Across the road it eases towards `followX` of the
/// rider's distance from where it was placed, so that a rider in an outer lane stays in the picture;
/// with `followX` 0 it keeps its own x.
class CameraFollow : public Component {
    LS_COMPONENT(CameraFollow)
  public:
    Ref<Transform> target;
    float zOffset = -14.0f;
    /// Runs on along the road by itself at |zOffset| metres per second.
    bool isFinished = false;
    /// The share of the rider's sideways place the camera takes on: 0 stays put, 1 rides right behind.
    float followX = 0.0f;
    /// How fast it closes the sideways gap, per second.
    float sideSpeed = 5.0f;

    void Start() override;
    void Update() override;

  private:
    Routine FindRider();

    bool started = false;
    float homeX_ = 0.0f;  // the x it was placed at: the line it keeps with followX 0
};

}  // namespace ls
