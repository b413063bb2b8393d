#pragma once

#include "platform/core/Component.h"

namespace ls {

/// A view of the scene from the object's transform, looking along its forward axis.
class Camera : public Component {
    LS_COMPONENT(Camera)
  public:
    float fieldOfView = 60;  // vertical, in degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    /// Cameras are drawn in increasing depth order, later ones over earlier ones.
    float depth = 0;

    /// The enabled camera on the first shown object tagged "MainCamera", or null.
    static Camera* Main(Engine& engine);
};

}  // namespace ls
