#pragma once

#include "platform/core/Component.h"

namespace ls {

/// The chase camera: keeps its own x, y and rotation and follows the rider along the road only,
/// `zOffset` metres away (behind when negative).
class CameraFollow : public Component {
    LS_COMPONENT(CameraFollow)
  public:
    Ref<Transform> target;
    float zOffset = -14.0f;
    /// Runs on along the road by itself at |zOffset| metres per second.
    bool isFinished = false;

    void Start() override;
    void Update() override;

  private:
    Routine FindRider();

    bool started = false;
};

}  // namespace ls
