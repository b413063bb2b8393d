#pragma once

#include "platform/core/Component.h"

namespace ls {

class Animator;
class BikeController;

/// Lifts the front wheel above a minimum speed: toggles the animator's "Wheelie" switch, which poses
/// this object, and while the wheelie lasts drags the bike's body into that pose and leans it with the
/// steering in place of the bike controller.
class Wheelie : public Component {
    LS_COMPONENT(Wheelie)
  public:
    Ref<Transform> carBody;
    float leanValue = 0.3f;
    float targetSpeed = 43.0f;

    /// The wheelie control: flips the wheelie while the speed allows one.
    void WheelieInput();
    void CheckWheelie();

    bool isOn() const { return state; }
    /// Tilt steering scales the lean by the device's tilt, the other steer modes by 1. The stored mode
    /// is applied at start; the input system applies it again whenever it reads the settings.
    void SetTiltSteering(bool tilt);

    void Start() override;
    void Update() override;

  private:
    void Lean(float dt);

    Ref<BikeController> controller;
    Animator* animator_ = nullptr;
    bool state = false;
    float steerInput = 0.0f;
    float accelInput = 0.0f;
    bool isAccel = false;
    bool canWheelie = false;
};

}  // namespace ls
