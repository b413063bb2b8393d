#pragma once

#include <array>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

enum class ForceMode {
    Force,           // continuous, mass-dependent; summed until the next step
    Acceleration,    // continuous, mass-independent
    Impulse,         // changes the velocity at once, mass-dependent
    VelocityChange,  // changes the velocity at once
};

/// Axes a body may not move or turn along: bit flags, named in files.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

/// Constraint flags as a field: an array of names in files ("FreezeRotation", "FreezePositionY", ...).
struct Constraints {
    int flags = kFreezeNone;
};
void ReadValue(Constraints& v, const Json& j, LoadContext& ctx);

/// A simulated body. Colliders on its object and on its children make up its shape.
class Rigidbody : public Component {
    LS_COMPONENT(Rigidbody)
  public:
    float mass = 1.0f;
    /// Linear drag: each step the velocity is scaled by (1 - drag * step), never below 0.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Constraints constraints;

    Rigidbody();
    ~Rigidbody() override;

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& v);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// A kinematic body is moved only by writes to its transform; it still touches dynamic ones.
    void SetKinematic(bool kinematic);
    /// Centre of mass relative to the body's object.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vec3& local);
    /// Forces summed since the last step, in newtons.
    Vec3 pendingForce() const { return pendingForce_; }

    void OnEnable() override;
    void OnDisable() override;

    struct Body;
    Body* body() const { return body_.get(); }

  private:
    friend class PhysicsWorld;
    std::unique_ptr<Body> body_;
    Vec3 centerOfMass_;
    Vec3 pendingForce_;
    Vec3 pendingAcceleration_;
    Vec3 velocity_;  // kept while the body is out of the world
    Vec3 angularVelocity_;
};

}  // namespace ls
