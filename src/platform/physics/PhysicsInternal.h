#pragma once

#include <array>

// The Bullet side of bodies, colliders, wheels and the world. Only the physics sources include this.

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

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

/// Marks an index into a list that the entry is not in.
constexpr std::size_t kUnlisted = std::numeric_limits<std::size_t>::max();

/// Takes the entry at `at` out of `list` by moving the last entry into its place. Every entry keeps its
/// own place in the list (`placeOf` reaches it), which follows the move; the removed entry's is left as
/// it was.
template <typename T, typename Index, typename PlaceOf>
void SwapOut(std::vector<T*>& list, Index at, PlaceOf placeOf) {
    T* last = list.back();
    list[static_cast<std::size_t>(at)] = last;
    placeOf(*last) = at;
    list.pop_back();
}

// The records of a large crowd lie all over the heap, and a step walks each list of them once: a walk
// asks for the records a few places ahead (and for what those point at a little later), so that their
// cache lines are on their way by the time it gets there. A hint only: nothing is read early.
constexpr std::size_t kAhead = 4;
inline void Prefetch(const void* p, int lines = 1) {
    for (int k = 0; k < lines; ++k) __builtin_prefetch(static_cast<const char*>(p) + 64 * k);
}

// collision groups: rays and wheels look for bodies and static colliders, never triggers
constexpr int kGroupBody = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupTrigger = 4;
constexpr int kGroupQuery = 8;
constexpr int kAllGroups = -1;

// What the pair filter needs of an object, kept in its broadphase proxy, which the search for pairs has
// in hand already: reaching the object, its body and its game object for every candidate pair missed
// the cache several times over in a large crowd. The group holds the kind (above), whether a body is
// dynamic, and a body's layer; the mask holds the serial of the body the object is or rides with (0 for
// none). Bullet reads neither for anything else here: the world's own filter and queries are not used.
constexpr int kGroupDynamic = 16;
constexpr int kLayerShift = 8;
constexpr int kLayerKnown = 1 << 13;  // with the layer in the 5 bits at kLayerShift
inline int LayerBits(int layer) {
    return layer >= 0 && layer < 32 ? kLayerKnown | layer << kLayerShift : 0;
}
constexpr float kMinMass = 1e-4f;
constexpr float kMinExtent = 1e-4f;

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

/// The body's frame in Bullet: the object's rotation, placed at the centre of mass.
inline btTransform BodyFrame(const Rigidbody& r) {
    const Transform& t = r.transform();
    Quat q = t.rotation();
    return btTransform(ToBt(q), ToBt(t.position() + q * r.centerOfMass()));
}

/// Where a collider is in the world, from its object's transform.
inline btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

/// What a Bullet collision object stands for, kept in its user index; the user pointer is the
/// Rigidbody::Body or the Collider::Shape.
enum ObjectKind : int { kObjectBody = 1, kObjectCollider = 2 };

/// A body, collider or wheel that keeps a copy of its object's placement in Bullet. Game code moving the
/// object (or one above it) puts it on the world's list of moved followers, which is read once before
/// the next step or ray: the cost follows what moved, not the size of the scene.
struct PhysicsFollower : TransformFollower {
    enum class Kind : uint8_t { Body, Collider, Wheel };
    explicit PhysicsFollower(Kind k) : kind(k) {}
    void OnTransformMoved(bool parentChanged) override;

    Kind kind;
    PhysicsWorld::Impl* world = nullptr;  // set while registered
    std::size_t movedIndex = kUnlisted;   // in the world's list of moved followers
};

struct alignas(64) Collider::Shape : PhysicsFollower {
    Shape(Collider& c, ShapeKind k);

    // What every step glances at first, together, in the record's first two cache lines (hence the
    // alignment): the fields as registered, to notice game code changing them; then what a trigger's
    // overlap test reads: the id, the overlap records and the Bullet shape's size as Bullet has it (a
    // box's half extents with margin, a sphere's radius in x), so that the test reaches neither the
    // shape nor the far end of this record
    Collider* owner;
    ShapeKind kind;
    bool trigger = false;
    uint32_t id = 0;    // new for every registration, so stale events and pairs never match
    Vec3 center, dims;  // what the Bullet shape was last built from, with the scale below
    float friction = 0, bounciness = 0;
    std::vector<uint32_t> overlaps;  // the world's overlap records this collider takes part in
    btVector3 extents;

    Vec3 scale;
    std::size_t listIndex = 0;  // in the world's collider list
    std::unique_ptr<btCollisionShape> primitive;
    btTransform local;         // a body's trigger: its pose in the body's frame, placed beside its pose
    btCollisionObject object;  // the collider's own Bullet object when static or a trigger
    bool objectInWorld = false;
    Rigidbody::Body* body = nullptr;  // the body it belongs to, if any
    int childIndex = -1;              // in the body's compound, for a solid collider of a body
    std::size_t triggerIndex = 0;     // in the body's trigger list, for a trigger of a body

    /// Takes a new Bullet shape, keeping its extents beside the id.
    void SetPrimitive(std::unique_ptr<btCollisionShape> fresh);
};

/// The closest solid collider along the segment from `from` to `to`. Triggers never count; nor do
/// `skip`, colliders on layers outside `layerMask` and, with `skipIgnoredLayer`, the layer rays ignore.
class SegmentCast : public btBroadphaseRayCallback {
  public:
    SegmentCast(const btVector3& from, const btVector3& to);
    void Run(btBroadphaseInterface& broadphase);
    bool process(const btBroadphaseProxy* proxy) override;

    uint32_t layerMask = kAllLayers;
    bool skipIgnoredLayer = false;
    const btCollisionObject* skip = nullptr;
    // what was hit, if anything
    Collider* collider = nullptr;
    float fraction = 1;  // of the segment
    btVector3 normal;

  private:
    void Consider(Collider& c, const btCollisionShape& shape, const btTransform& where,
                  const btCollisionObject& object);

    btVector3 from_, to_, span_;
};

/// Finds the ground under a wheel: solid colliders only, never the wheel's own body.
struct WheelRaycaster : btVehicleRaycaster {
    WheelRaycaster(btBroadphaseInterface& b, const btCollisionObject& self) : broadphase(b), chassis(self) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    btBroadphaseInterface& broadphase;
    const btCollisionObject& chassis;
};

struct Rigidbody::Body : PhysicsFollower {
    explicit Body(Rigidbody& r);

    // what every step reads first, together
    Rigidbody* owner;
    // settings as applied to Bullet, to notice game code changing the fields
    float mass = 0;
    bool kinematic = false;
    bool useGravity = true;
    bool massDirty = true;
    bool restWritten = false;  // asleep, and its last pose is written back already
    int constraints = kFreezeNone;
    int depth = 0;        // ancestors in the hierarchy: parents' poses are written back before children's
    int layer = 0;        // the object's layer its pairs were found with
    uint32_t serial = 0;  // new for every registration; its proxy's and its triggers' proxies' mask
    std::vector<Collider::Shape*> triggers;  // Shape::triggerIndex is the place; placed every step
    Vec3 stepStartVelocity;

    btCompoundShape compound;  // declared before rigid, which points at it
    btRigidBody rigid;
    std::vector<Collider*> solids;       // in compound child order
    std::vector<uint32_t> solidIds;      // their ids, for the contacts' bookkeeping
    std::vector<WheelCollider*> wheels;  // in the vehicle's wheel order
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;  // while the body has wheels
    std::size_t slot = 0;                       // in the world's list of bodies of that depth
};

struct WheelCollider::Wheel : PhysicsFollower {
    explicit Wheel(WheelCollider& w) : PhysicsFollower(Kind::Wheel), owner(&w) {}

    WheelCollider* owner;
    std::size_t listIndex = 0;        // in the world's wheel list
    Rigidbody::Body* body = nullptr;  // the body it carries, if any
    int index = -1;                   // in the body's vehicle
    Quat local;                       // the wheel's rotation in the body's frame
    Vec3 center;                      // as the suspension's top was last placed from
};

/// Runs the exact overlap test for pairs with a trigger instead of building contact manifolds.
class PhysicsDispatcher : public btCollisionDispatcher {
  public:
    PhysicsDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& world);
    PhysicsWorld::Impl& world;
};

/// Bullet's tree of bounding boxes, which stretches the box of a moving object ahead along its motion:
/// such an object then leaves the tree and its pairs alone for a few steps instead of being taken out,
/// put back and searched against the others every step. A slow one gets a short stretch, since a
/// stretched box finds more pairs to test.
class MotionBroadphase : public btDbvtBroadphase {
  public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
};

/// Decides which objects may pair at all, instead of Bullet's static/kinematic groups.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // bit b of ignored[a]: solids on layers a and b do not touch
    std::array<uint32_t, 32> ignored{};
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    void Add(Rigidbody& r);
    void Remove(Rigidbody& r);
    void Add(Collider& c);
    /// Ends the collider's pairs; with `notify` the trigger leave goes at once to the side still there.
    void Remove(Collider& c, bool notify);
    void Add(WheelCollider& w);
    void Remove(WheelCollider& w);

    /// Game code moved the follower's object or one above it.
    void Moved(PhysicsFollower& f, bool parentChanged);
    void SetKinematicNow(Rigidbody::Body& b);
    /// The body's object moved to another layer: its pairs are found again.
    void Relayer(Rigidbody::Body& b);
    /// Which layers pass through each other.
    PairFilter& pairFilter() { return filter_; }
    void Relayout(Rigidbody::Body& b);
    /// Puts the body's Bullet object into the world, its proxy telling the pair filter what it is.
    void AddToWorld(Rigidbody::Body& b);

    void Step(float dt);
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask);
    /// A pair of a trigger and another object that the broadphase found: which of the other object's
    /// colliders the trigger overlaps.
    void TestTrigger(const btCollisionObject& trigger, const btCollisionObject& other);
    /// Bullet walks the pairs in the order of its pair array: asks for what the pairs a few places after
    /// `pair` will read, one hop further for each place nearer.
    void PrefetchPairsAfter(const btBroadphasePair& pair);

    static Collider* ResolveCollider(const btCollisionObject* object, int childIndex);
    /// The id of that collider, or 0 for none, read without touching the collider.
    static uint32_t ColliderId(const btCollisionObject* object, int childIndex);

  private:
    /// A contact of two colliders, each named by its Bullet object and child index; a has the lower id.
    struct PointHit {
        uint64_t key;
        const btCollisionObject* objectA;
        int indexA;
        const btCollisionObject* objectB;
        int indexB;
        float distance;
        Vec3 point;
    };
    /// A trigger and a collider that overlap, kept in a pool; each side lists it.
    struct Overlap {
        uint64_t key = 0;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
        std::size_t triggerSlot = 0, otherSlot = 0;  // in each side's Shape::overlaps
        uint64_t seenStep = 0;                       // the last step that found them overlapping
        bool live = false;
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

    // membership
    Rigidbody::Body* FindBody(const Transform& t) const;
    void AddBodyToList(Rigidbody::Body& b);
    void RemoveBodyFromList(Rigidbody::Body& b);
    void Rebucket(Rigidbody::Body& b);
    void ClaimBelow(Rigidbody::Body& b);
    void Unlist(PhysicsFollower& f);
    void Reparented(PhysicsFollower& f);
    void Attach(Collider& c);
    void Detach(Collider& c);
    void AddChild(Rigidbody::Body& b, Collider& c);
    void RemoveChild(Rigidbody::Body& b, Collider& c);
    void AttachWheel(WheelCollider& w);
    void DetachWheel(WheelCollider& w);

    // shapes and bodies
    void SetUpShape(Collider& c);
    void SetUpBody(Rigidbody::Body& b);
    void RebuildPrimitive(Collider& c);
    void Settle(Collider& c);
    void Refit(Collider& c);
    void Place(Collider& c);
    void PlaceWheel(WheelCollider& w);
    btTransform ChildLocal(const Collider& c, const Rigidbody::Body& b) const;
    void ApplyMaterial(Rigidbody::Body& b);
    void UpdateMass(Rigidbody::Body& b);
    void ApplyGravity(Rigidbody::Body& b);
    void ApplyConstraints(Rigidbody::Body& b);
    void Teleport(Rigidbody::Body& b);

    // the step
    void ApplyFieldChanges();
    void SyncPoses();
    void PrepareBodies(float dt);
    void DriveWheels(Rigidbody::Body& b, float dt);
    void WriteBack();

    // events
    void TestTriggerPair(Collider::Shape& t, const btTransform& tw, Collider::Shape& o,
                         const btTransform& ow);
    uint32_t FindOverlap(const Collider::Shape& a, const Collider::Shape& b, uint64_t key) const;
    uint32_t NewOverlap(uint64_t key, Collider& trigger, Collider& other);
    void ReleaseOverlap(uint32_t index);
    void FindEvents();
    void FindTouches();
    void FindOverlapChanges();
    void QueueCollision(const PointHit& p);
    void QueueTriggerEnter(const Overlap& o);
    void QueueTriggerExit(const Overlap& o, bool toTrigger, bool toOther);
    void Dispatch(std::size_t begin, std::size_t end);
    void Deliver(std::size_t index);
    bool StillDue(const Event& e);
    bool IsCurrent(const Ref<Collider>& c, uint32_t id) const;
    Overlap* FindLiveOverlap(const Event& e);
    Vec3 VelocityOf(const Collider& c) const;

    PhysicsWorld& owner_;
    btDefaultCollisionConfiguration config_;
    PhysicsDispatcher dispatcher_;
    MotionBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    PairFilter filter_;
    btDiscreteDynamicsWorld world_;

    std::vector<std::vector<Rigidbody::Body*>> bodies_;  // by hierarchy depth
    std::vector<Collider*> colliders_;
    std::vector<WheelCollider*> wheels_;
    std::vector<PhysicsFollower*> moved_;  // moved by game code since the last sync
    uint32_t nextId_ = 1;
    uint32_t nextBodySerial_ = 1;
    uint64_t step_ = 0;
    Vec3 appliedGravity_;

    std::vector<Overlap> overlaps_;  // a pool: records stay where they are while they live
    std::vector<uint32_t> freeOverlaps_;

    // reused every step
    std::vector<PointHit> hits_;
    std::vector<uint64_t> touches_, nextTouches_;  // sorted pair keys of solid colliders in touch
    std::vector<std::size_t> begun_;               // new touches of this step, in hits_
    std::vector<uint32_t> entered_;                // new overlaps of this step
    std::vector<Overlap> left_;                    // overlaps that ended in this step
    std::vector<Event> events_;
    std::vector<Collider*> reattach_;
    std::vector<WheelCollider*> rewheel_;
    std::vector<Ref<Collider>> reregister_;
    int dispatchDepth_ = 0;
};

}  // namespace ls
