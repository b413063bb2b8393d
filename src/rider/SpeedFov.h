#pragma once

#include "platform/core/Component.h"

namespace ls {

class BikeController;
class Camera;

/// Widens the camera's field of view as the rider speeds up, so that speed reads on screen: `baseFov`
/// standing still, `fastFov` from `fastSpeed` km/h on, eased at `easeRate` per second.
class SpeedFov : public Component {
    LS_COMPONENT(SpeedFov)
  public:
    float baseFov = 58.0f;
    float fastFov = 72.0f;
    float fastSpeed = 240.0f;
    float easeRate = 2.5f;

    /// The field of view it eases towards at that speed.
    float FovAt(float speed) const;

    void Start() override;
    void Update() override;

  private:
    Routine FindRider();

    Ref<Camera> camera_;
    Ref<BikeController> racer_;
};

}  // namespace ls
