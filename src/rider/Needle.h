#pragma once

#include "platform/core/Component.h"

namespace ls {

class BikeController;

/// The speedometer's needle: swings with the smoothed speed, `maxAngle` degrees at `maxVel` km/h, and on
/// past it.
class Needle : public Component {
    LS_COMPONENT(Needle)
  public:
    float maxAngle = 100.0f;
    float maxVel = 200.0f;
    float xAxisDegree = 21.0f;
    /// Only z counts: the sign and scale of the swing.
    Vec3 rotationAxis;

    void Start() override;
    void Update() override;

  private:
    Ref<BikeController> bike;
    float speed = 0.0f;
};

}  // namespace ls
