#pragma once

#include "platform/core/Component.h"

namespace ls {

class Camera;

/// Switches the view between the chase camera and the cockpit camera on the rider's bike when the
/// camera key goes down (C, or a gamepad's Y). The camera in view is the enabled one and carries the
/// "MainCamera" tag.
class CameraSwitch : public Component {
    LS_COMPONENT(CameraSwitch)
  public:
    /// The scene's main camera when not set.
    Ref<Camera> chaseCamera;
    /// The view is the cockpit's.
    bool cockpit = false;

    void Switch();
    Camera* cockpitCamera() const { return cockpitCamera_.get(); }

    void Start() override;
    void Update() override;

  private:
    Routine FindCockpit();
    void Apply();

    Ref<Camera> cockpitCamera_;
};

}  // namespace ls
