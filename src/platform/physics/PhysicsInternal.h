#pragma once

// The Bullet side of bodies, colliders and the world. Only the physics sources include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace ls {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

/// What a Bullet collision object stands for, kept in its user index; the user pointer is the
/// Rigidbody::Body or the Collider::Shape.
enum ObjectKind : int { kObjectBody = 1, kObjectCollider = 2 };

struct Collider::Shape {
    Shape(Collider& c, ShapeKind k);

    Collider* owner;
    ShapeKind kind;
    PhysicsWorld::Impl* world = nullptr;  // set while registered
    uint32_t id = 0;                      // new for every registration, so stale events and pairs never match
    std::size_t listIndex = 0;            // in the world's collider list
    std::unique_ptr<btCollisionShape> primitive;
    btCollisionObject object;  // the collider's own Bullet object when static or a trigger
    bool objectInWorld = false;
    Rigidbody::Body* body = nullptr;  // the body it belongs to, if any
    int childIndex = -1;              // in the body's compound, for a solid collider of a body
    bool trigger = false;             // as registered
    // what the Bullet shape was last built from, to notice game code changing it
    Vec3 center, dims, scale;
    float friction = 0, bounciness = 0;
};

struct Rigidbody::Body {
    explicit Body(Rigidbody& r);

    Rigidbody* owner;
    PhysicsWorld::Impl* world = nullptr;  // set while registered
    btCompoundShape compound;             // declared before rigid, which points at it
    btRigidBody rigid;
    std::vector<Collider*> solids;  // in compound child order
    std::vector<Collider*> triggers;
    int depth = 0;  // ancestors in the hierarchy: parents' poses are written back before children's
    Vec3 stepStartVelocity;
    // settings as applied to Bullet, to notice game code changing the fields
    float mass = 0;
    bool kinematic = false;
    bool useGravity = true;
    int constraints = kFreezeNone;
    bool massDirty = true;
};

/// Lets trigger pairs be tested even when both sides sleep, so leaving and entering are never missed.
class PhysicsDispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

/// Decides which objects may pair at all, instead of Bullet's static/kinematic groups.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    void Add(Rigidbody& r);
    void Remove(Rigidbody& r);
    void Add(Collider& c);
    /// Ends the collider's pairs; with `notify` the trigger leave goes at once to the side still there.
    void Remove(Collider& c, bool notify);

    void SetKinematicNow(Rigidbody::Body& b);
    void Relayout(Rigidbody::Body& b);

    void Step(float dt);
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask);

    static Collider* ResolveCollider(const btCollisionObject* object, int childIndex);

  private:
    struct PointHit {
        uint64_t key;
        Collider* a;  // the lower id
        Collider* b;
        float distance;
        Vec3 point;
    };
    struct Overlap {
        uint64_t key;
        Collider* trigger;
        Collider* other;
        bool triggerEntered = false;  // an enter was sent to that side, so a leave is owed
        bool otherEntered = false;
    };
    enum class EventKind : uint8_t { Collision, TriggerEnter, TriggerExit };
    struct Event {
        EventKind kind;
        bool selfIsTrigger;  // the trigger side hears only on the trigger's own object
        Ref<Collider> self;  // the receiving side
        Ref<Collider> other;
        uint32_t selfId, otherId;
        uint64_t key;
        Vec3 relativeVelocity, point;
    };

    Rigidbody::Body* FindBody(const Collider& c) const;
    void Attach(Collider& c);
    void Detach(Collider& c);
    void AddChild(Rigidbody::Body& b, Collider& c);
    void RemoveChild(Rigidbody::Body& b, Collider& c);
    void RebuildPrimitive(Collider& c);
    void Refit(Collider& c);
    void Place(Collider& c);
    btTransform ChildLocal(const Collider& c, const Rigidbody::Body& b) const;
    void ApplyMaterial(Rigidbody::Body& b);
    void UpdateMass(Rigidbody::Body& b);
    void ApplyGravity(Rigidbody::Body& b);
    void ApplyConstraints(Rigidbody::Body& b);
    void Teleport(Rigidbody::Body& b);

    void ApplyFieldChanges();
    void SyncPoses();
    void PrepareBodies(float dt);
    void WriteBack();
    void FindEvents();
    void QueueCollision(const PointHit& p);
    void QueueTriggerEnter(const Overlap& o);
    void QueueTriggerExit(const Overlap& o, bool toTrigger, bool toOther);
    void Dispatch(std::size_t begin, std::size_t end);
    void Deliver(std::size_t index);
    bool StillDue(const Event& e);
    bool IsCurrent(const Ref<Collider>& c, uint32_t id) const;
    Overlap* FindOverlap(uint64_t key);
    Vec3 VelocityOf(const Collider& c) const;

    PhysicsWorld& owner_;
    btDefaultCollisionConfiguration config_;
    PhysicsDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    PairFilter filter_;
    btDiscreteDynamicsWorld world_;

    std::vector<Rigidbody*> bodies_;  // by hierarchy depth
    std::vector<Collider*> colliders_;
    uint32_t nextId_ = 1;
    uint64_t syncedStamp_ = 0;
    Vec3 appliedGravity_;

    // reused every step
    std::vector<PointHit> hits_;
    std::vector<uint64_t> touches_, nextTouches_;   // sorted pair keys of solid colliders in touch
    std::vector<Overlap> overlaps_, nextOverlaps_;  // sorted by key
    std::vector<std::size_t> entered_, begun_;      // new overlaps and new touches of this step
    std::vector<Event> events_;
    std::vector<Collider*> reattach_;
    std::vector<Ref<Collider>> reregister_;
    int dispatchDepth_ = 0;
};

}  // namespace ls
