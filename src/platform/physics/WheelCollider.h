#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace ls {

class Rigidbody;

/// A wheel on a spring. It belongs to the nearest rigid body above it, as colliders do, and carries that
/// body: each physics step a ray down from the top of the suspension finds the ground, the spring and
/// damper push the body up, and the tyre drives, brakes and grips along the ground. The wheel itself
/// never collides; it reads the body's up, forward and right axes through its own object's rotation.
class WheelCollider : public Component {
    LS_COMPONENT(WheelCollider)
  public:
    Vec3 center;                        // the top of the suspension, relative to the object
    float radius = 0.5f;                // metres
    float suspensionDistance = 0.3f;    // metres the hub may travel; unloaded it hangs this far below the top
    float suspensionSpring = 35000.0f;  // newtons per metre of compression from the unloaded position
    float suspensionDamper = 4500.0f;   // newtons per metre per second of suspension travel
    /// Grip, the same at any mass: sideways the tyre holds at most friction times the load on it; driving
    /// and braking along the ground it pushes up to twice that.
    float friction = 1.0f;
    float steerAngle = 0.0f;   // degrees about the wheel's up axis; positive turns towards its right
    float motorTorque = 0.0f;  // newton metres; positive drives forward
    float brakeTorque = 0.0f;  // newton metres

    ~WheelCollider() override;
    /// The body this wheel carries, if any.
    Rigidbody* attachedRigidbody() const;
    /// Whether the wheel touched the ground in the last physics step.
    bool isGrounded() const;
    /// The hub's place and the wheel's rotation (steering and spin) in world space, for a visual to follow.
    void GetWorldPose(Vec3& position, Quat& rotation) const;

    void OnEnable() override;
    void OnDisable() override;

    struct Wheel;
    Wheel* wheel() const { return wheel_.get(); }

  private:
    friend class PhysicsWorld;
    std::unique_ptr<Wheel> wheel_;
};

}  // namespace ls
