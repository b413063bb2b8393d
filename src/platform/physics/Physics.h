#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ls {

class Collider;
class GameObject;
class Rigidbody;
class WheelCollider;

/// Layer whose colliders rays skip.
constexpr int kIgnoreRaycastLayer = 2;
constexpr uint32_t kAllLayers = 0xffffffffu;

/// The other side of a contact, as the receiving component sees it.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its body, if any
    GameObject* gameObject = nullptr;  // the body's object, else the collider's
    Vec3 relativeVelocity;             // velocity of the other body minus this one's, just before contact
    Vec3 point;                        // a contact point in world space
};

struct RaycastHit {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;    // the hit collider's body, if any
    Ref<GameObject> gameObject;  // the body's object, else the collider's
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

/// Rigid-body simulation of one engine over Bullet. Components register themselves with it.
class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity{0, -9.81f, 0};

    /// One fixed step: bodies and colliders moved by game code are placed where they were put, forces
    /// added since the last step are applied, the world is simulated, results are written back to the
    /// transforms, then contact-begin and trigger enter/leave events are sent.
    void Step(float dt);

    /// Solid colliders of objects on layers `a` and `b` pass through each other instead of touching;
    /// trigger volumes still see both. A body's layer is its object's; changing it takes effect at the
    /// next step.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    /// Closest hit along the ray, skipping trigger volumes and the layer rays ignore.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = kAllLayers);

    // Registration, used by the physics components.
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(WheelCollider& wheel);
    void Remove(WheelCollider& wheel);

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ls
