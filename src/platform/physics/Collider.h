#pragma once

#include "platform/core/Component.h"

namespace ls {

class Rigidbody;

/// A collision shape on an object. Shapes on a body's object or its children belong to that body; a
/// shape with no body above it is static. A trigger reports overlaps instead of colliding.
class Collider : public Component {
  public:
    bool isTrigger = false;
    Vec3 center;  // relative to the object
    float friction = 0.6f;
    float bounciness = 0.0f;

    ~Collider() override;
    /// The body this shape belongs to, if any.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    struct Shape;
    Shape* shape() const { return shape_.get(); }

  protected:
    Collider();

  private:
    friend class PhysicsWorld;
    std::unique_ptr<Shape> shape_;
};

class BoxCollider : public Collider {
    LS_COMPONENT(BoxCollider)
  public:
    Vec3 size = Vec3::One();
};

class SphereCollider : public Collider {
    LS_COMPONENT(SphereCollider)
  public:
    float radius = 0.5f;
};

/// A capsule along the object's y axis.
class CapsuleCollider : public Collider {
    LS_COMPONENT(CapsuleCollider)
  public:
    float radius = 0.5f;
    float height = 2.0f;
};

}  // namespace ls
