#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {

constexpr int kGroupBody = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupTrigger = 4;
constexpr int kGroupQuery = 8;
constexpr int kAllGroups = -1;
constexpr float kMinMass = 1e-4f;
constexpr float kMinExtent = 1e-4f;
constexpr float kMaxRayLength = 1e6f;

uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
bool KeyHas(uint64_t key, uint32_t id) {
    return uint32_t(key >> 32) == id || uint32_t(key) == id;
}

Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vec3 FieldDims(const Collider& c, ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Box:
            return static_cast<const BoxCollider&>(c).size;
        case ShapeKind::Sphere:
            return {static_cast<const SphereCollider&>(c).radius, 0, 0};
        case ShapeKind::Capsule: {
            auto& capsule = static_cast<const CapsuleCollider&>(c);
            return {capsule.radius, capsule.height, 0};
        }
    }
    return {};
}

std::unique_ptr<btCollisionShape> MakePrimitive(ShapeKind kind, const Vec3& dims, const Vec3& scale) {
    switch (kind) {
        case ShapeKind::Box: {
            Vec3 half = Vec3::Scale(Abs(dims), scale) * 0.5f;
            return std::make_unique<btBoxShape>(btVector3(
                std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)));
        }
        case ShapeKind::Sphere: {
            float r = std::fabs(dims.x) * std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        }
        case ShapeKind::Capsule: {
            float r = std::max(std::fabs(dims.x) * std::max(scale.x, scale.z), kMinExtent);
            float h = std::fabs(dims.y) * scale.y;
            // Bullet's height is the distance between the two cap centres
            return std::make_unique<btCapsuleShape>(r, std::max(h - 2 * r, 0.0f));
        }
    }
    return nullptr;
}

/// The body's frame in Bullet: the object's rotation, placed at the centre of mass.
btTransform BodyFrame(const Rigidbody& r) {
    const Transform& t = r.transform();
    Quat q = t.rotation();
    return btTransform(ToBt(q), ToBt(t.position() + q * r.centerOfMass()));
}

btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center)));
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    return a.getOrigin().distance2(b.getOrigin()) < 1e-12f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1 - 1e-7f;
}

struct PairSide {
    const Rigidbody::Body* body;
    bool trigger;
    bool dynamicBody;
};

PairSide DescribeObject(const btCollisionObject& o) {
    if (o.getUserIndex() == kObjectBody) {
        auto* b = static_cast<const Rigidbody::Body*>(o.getUserPointer());
        return {b, false, !b->kinematic};
    }
    auto* s = static_cast<const Collider::Shape*>(o.getUserPointer());
    return {s->body, s->trigger, false};
}

// a kinematic body never sleeps, so it keeps producing contacts with whatever it is moved into
void SetKinematicFlags(btRigidBody& rb, bool kinematic) {
    if (kinematic) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
}

}  // namespace

// ---- filters ----

bool PhysicsDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!a->hasContactResponse() || !b->hasContactResponse()) return true;
    return btCollisionDispatcher::needsCollision(a, b);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    PairSide a = DescribeObject(*static_cast<btCollisionObject*>(p0->m_clientObject));
    PairSide b = DescribeObject(*static_cast<btCollisionObject*>(p1->m_clientObject));
    if (a.trigger && b.trigger) return false;
    if (a.body && a.body == b.body) return false;
    // a trigger needs a body on either side, kinematic ones included; solids need a dynamic body
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamicBody || b.dynamicBody;
}

// ---- shapes and bodies ----

Collider::Shape::Shape(Collider& c, ShapeKind k) : owner(&c), kind(k) {
    object.setUserIndex(kObjectCollider);
    object.setUserPointer(this);
}

Rigidbody::Body::Body(Rigidbody& r)
    : owner(&r), rigid(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &compound, btVector3(1, 1, 1))) {
    rigid.setUserIndex(kObjectBody);
    rigid.setUserPointer(this);
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // drag is applied by the world itself, with its own formula
    rigid.setDamping(0, 0);
}

// ---- the world ----

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : owner_(owner), dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    appliedGravity_ = owner_.gravity;
    world_.setGravity(ToBt(appliedGravity_));
}

PhysicsWorld::Impl::~Impl() {
    // components normally leave first; whatever is left must not point at a dead world
    while (!colliders_.empty()) Remove(*colliders_.back(), false);
    while (!bodies_.empty()) Remove(*bodies_.back());
}

Collider* PhysicsWorld::Impl::ResolveCollider(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kObjectCollider)
        return static_cast<const Collider::Shape*>(object->getUserPointer())->owner;
    if (object->getUserIndex() != kObjectBody) return nullptr;
    auto* b = static_cast<const Rigidbody::Body*>(object->getUserPointer());
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[childIndex];
}

Rigidbody::Body* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>();
            r && r->body_ && r->body_->world == this)
            return r->body_.get();
    return nullptr;
}

void PhysicsWorld::Impl::Add(Rigidbody& r) {
    if (r.body_ && r.body_->world) return;
    if (!r.body_) r.body_ = std::make_unique<Rigidbody::Body>(r);
    Rigidbody::Body& b = *r.body_;
    b.world = this;
    b.depth = 0;
    for (const Transform* t = r.transform().parent(); t; t = t->parent()) ++b.depth;
    auto at = std::upper_bound(bodies_.begin(), bodies_.end(), b.depth,
                               [](int depth, const Rigidbody* other) { return depth < other->body_->depth; });
    bodies_.insert(at, &r);

    b.kinematic = r.isKinematic;
    b.mass = r.mass;
    b.useGravity = r.useGravity;
    btRigidBody& rb = b.rigid;
    SetKinematicFlags(rb, b.kinematic);
    UpdateMass(b);
    ApplyConstraints(b);
    btTransform frame = BodyFrame(r);
    rb.setCenterOfMassTransform(frame);
    rb.setInterpolationWorldTransform(frame);
    Vec3 v = b.kinematic ? Vec3() : Vec3::Scale(r.velocity_, FromBt(rb.getLinearFactor()));
    Vec3 w = b.kinematic ? Vec3() : Vec3::Scale(r.angularVelocity_, FromBt(rb.getAngularFactor()));
    rb.setLinearVelocity(ToBt(v));
    rb.setAngularVelocity(ToBt(w));
    rb.setInterpolationLinearVelocity(ToBt(v));
    rb.setInterpolationAngularVelocity(ToBt(w));
    rb.clearForces();
    r.pendingForce_ = r.pendingAcceleration_ = Vec3();
    b.stepStartVelocity = v;
    world_.addRigidBody(&rb, kGroupBody, kAllGroups);
    ApplyGravity(b);

    // colliders below that now belong to this body rather than to one further up, or to none
    reattach_.clear();
    for (Collider* c : colliders_)
        if (c->shape_->body != &b && c->transform().IsChildOf(r.transform()) && FindBody(*c) == &b)
            reattach_.push_back(c);
    for (Collider* c : reattach_) {
        Detach(*c);
        Attach(*c);
    }
    if (b.massDirty) UpdateMass(b);
}

void PhysicsWorld::Impl::Remove(Rigidbody& r) {
    if (!r.body_ || r.body_->world != this) return;
    Rigidbody::Body& b = *r.body_;
    r.velocity_ = FromBt(b.rigid.getLinearVelocity());
    r.angularVelocity_ = FromBt(b.rigid.getAngularVelocity());
    world_.removeRigidBody(&b.rigid);
    b.world = nullptr;
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &r));
    // its colliders fall to the next body up, or become static
    reattach_.assign(b.solids.begin(), b.solids.end());
    reattach_.insert(reattach_.end(), b.triggers.begin(), b.triggers.end());
    for (Collider* c : reattach_) {
        Detach(*c);
        Attach(*c);
    }
}

void PhysicsWorld::Impl::Add(Collider& c) {
    if (c.shape_ && c.shape_->world) return;
    if (!c.shape_) {
        ShapeKind kind = dynamic_cast<SphereCollider*>(&c)    ? ShapeKind::Sphere
                         : dynamic_cast<CapsuleCollider*>(&c) ? ShapeKind::Capsule
                                                              : ShapeKind::Box;
        c.shape_ = std::make_unique<Collider::Shape>(c, kind);
    }
    Collider::Shape& s = *c.shape_;
    s.world = this;
    s.id = nextId_++;
    s.trigger = c.isTrigger;
    s.center = c.center;
    s.dims = FieldDims(c, s.kind);
    s.scale = Abs(c.transform().lossyScale());
    s.friction = c.friction;
    s.bounciness = c.bounciness;
    s.primitive = MakePrimitive(s.kind, s.dims, s.scale);
    s.listIndex = colliders_.size();
    colliders_.push_back(&c);
    Attach(c);
}

void PhysicsWorld::Impl::Remove(Collider& c, bool notify) {
    if (!c.shape_ || c.shape_->world != this) return;
    Collider::Shape& s = *c.shape_;
    Detach(c);
    Collider* last = colliders_.back();
    colliders_[s.listIndex] = last;
    last->shape_->listIndex = s.listIndex;
    colliders_.pop_back();
    s.world = nullptr;

    std::erase_if(touches_, [&](uint64_t key) { return KeyHas(key, s.id); });
    std::size_t begin = events_.size();
    for (std::size_t i = 0; i < overlaps_.size();) {
        Overlap& o = overlaps_[i];
        if (!KeyHas(o.key, s.id)) {
            ++i;
            continue;
        }
        if (notify) {
            bool removedTrigger = o.trigger == &c;
            QueueTriggerExit(o, !removedTrigger && o.triggerEntered, removedTrigger && o.otherEntered);
        }
        overlaps_.erase(overlaps_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (events_.size() > begin) Dispatch(begin, events_.size());
}

void PhysicsWorld::Impl::Attach(Collider& c) {
    Collider::Shape& s = *c.shape_;
    Rigidbody::Body* body = FindBody(c);
    s.body = body;
    if (body && !s.trigger) {
        AddChild(*body, c);
        return;
    }
    int flags = s.object.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    s.object.setCollisionFlags(flags);
    s.object.setCollisionShape(s.primitive.get());
    s.object.setWorldTransform(ColliderPose(c));
    s.object.setFriction(c.friction);
    s.object.setRestitution(c.bounciness);
    if (body) {
        s.object.forceActivationState(DISABLE_DEACTIVATION);
        body->triggers.push_back(&c);
    } else {
        s.object.forceActivationState(ACTIVE_TAG);
    }
    world_.addCollisionObject(&s.object, s.trigger ? kGroupTrigger : kGroupStatic, kAllGroups);
    s.objectInWorld = true;
}

void PhysicsWorld::Impl::Detach(Collider& c) {
    Collider::Shape& s = *c.shape_;
    if (s.objectInWorld) {
        world_.removeCollisionObject(&s.object);
        s.objectInWorld = false;
    }
    if (s.body) {
        if (s.trigger)
            std::erase(s.body->triggers, &c);
        else
            RemoveChild(*s.body, c);
    }
    s.body = nullptr;
}

btTransform PhysicsWorld::Impl::ChildLocal(const Collider& c, const Rigidbody::Body& b) const {
    return BodyFrame(*b.owner).inverse() * ColliderPose(c);
}

void PhysicsWorld::Impl::AddChild(Rigidbody::Body& b, Collider& c) {
    Collider::Shape& s = *c.shape_;
    b.compound.addChildShape(ChildLocal(c, b), s.primitive.get());
    s.childIndex = static_cast<int>(b.solids.size());
    b.solids.push_back(&c);
    b.massDirty = true;
    if (b.solids.size() == 1) ApplyMaterial(b);
    b.rigid.activate(true);
    if (b.world) world_.updateSingleAabb(&b.rigid);
}

void PhysicsWorld::Impl::RemoveChild(Rigidbody::Body& b, Collider& c) {
    Collider::Shape& s = *c.shape_;
    // Bullet moves the last child into the freed slot: mirror it, since contact points name children by index
    int index = s.childIndex;
    b.compound.removeChildShapeByIndex(index);
    b.compound.recalculateLocalAabb();
    b.solids[index] = b.solids.back();
    b.solids[index]->shape_->childIndex = index;
    b.solids.pop_back();
    s.childIndex = -1;
    b.massDirty = true;
    if (index == 0 && !b.solids.empty()) ApplyMaterial(b);
    b.rigid.activate(true);
    if (b.world) world_.updateSingleAabb(&b.rigid);
}

void PhysicsWorld::Impl::ApplyMaterial(Rigidbody::Body& b) {
    // Bullet keeps one material per body: the first collider's
    if (b.solids.empty()) return;
    b.rigid.setFriction(b.solids.front()->friction);
    b.rigid.setRestitution(b.solids.front()->bounciness);
}

void PhysicsWorld::Impl::RebuildPrimitive(Collider& c) {
    Collider::Shape& s = *c.shape_;
    std::unique_ptr<btCollisionShape> fresh = MakePrimitive(s.kind, s.dims, s.scale);
    if (s.body && !s.trigger) {
        Rigidbody::Body& b = *s.body;
        RemoveChild(b, c);
        s.primitive = std::move(fresh);
        AddChild(b, c);
        return;
    }
    s.object.setCollisionShape(fresh.get());
    s.primitive = std::move(fresh);
    if (s.objectInWorld) {
        // pair algorithms may hold on to the old shape
        broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(s.object.getBroadphaseHandle(),
                                                                   &dispatcher_);
        world_.updateSingleAabb(&s.object);
    }
}

void PhysicsWorld::Impl::Refit(Collider& c) {
    Collider::Shape& s = *c.shape_;
    Vec3 dims = FieldDims(c, s.kind);
    Vec3 scale = Abs(c.transform().lossyScale());
    s.center = c.center;
    if (!(dims == s.dims) || !(scale == s.scale)) {
        s.dims = dims;
        s.scale = scale;
        RebuildPrimitive(c);
    }
    Place(c);
}

void PhysicsWorld::Impl::Place(Collider& c) {
    Collider::Shape& s = *c.shape_;
    if (s.body && !s.trigger) {
        Rigidbody::Body& b = *s.body;
        btTransform local = ChildLocal(c, b);
        if (NearlyEqual(local, b.compound.getChildTransform(s.childIndex))) return;
        b.compound.updateChildTransform(s.childIndex, local);
        b.massDirty = true;
        b.rigid.activate(true);
        world_.updateSingleAabb(&b.rigid);
        return;
    }
    s.object.setWorldTransform(ColliderPose(c));
    if (!s.trigger) world_.updateSingleAabb(&s.object);
}

void PhysicsWorld::Impl::UpdateMass(Rigidbody::Body& b) {
    b.massDirty = false;
    b.mass = b.owner->mass;
    if (b.kinematic) {
        b.rigid.setMassProps(0, btVector3(0, 0, 0));
    } else {
        float m = std::max(b.mass, kMinMass);
        btVector3 inertia(m / 6, m / 6, m / 6);  // a unit cube's when there is no shape yet
        if (!b.solids.empty()) b.compound.calculateLocalInertia(m, inertia);
        b.rigid.setMassProps(m, inertia);
    }
    b.rigid.updateInertiaTensor();
    // Bullet turns gravity into a force at the mass it had when gravity was set
    ApplyGravity(b);
}

void PhysicsWorld::Impl::ApplyGravity(Rigidbody::Body& b) {
    b.useGravity = b.owner->useGravity;
    b.rigid.setGravity(b.useGravity ? ToBt(appliedGravity_) : btVector3(0, 0, 0));
    if (!b.kinematic) b.rigid.activate(true);
}

void PhysicsWorld::Impl::ApplyConstraints(Rigidbody::Body& b) {
    int f = b.constraints = b.owner->constraints.flags;
    auto factor = [f](int bit) { return (f & bit) ? 0.0f : 1.0f; };
    b.rigid.setLinearFactor(
        btVector3(factor(kFreezePositionX), factor(kFreezePositionY), factor(kFreezePositionZ)));
    b.rigid.setAngularFactor(
        btVector3(factor(kFreezeRotationX), factor(kFreezeRotationY), factor(kFreezeRotationZ)));
}

void PhysicsWorld::Impl::SetKinematicNow(Rigidbody::Body& b) {
    // Bullet takes a body's kind into account only when it enters the world
    btRigidBody& rb = b.rigid;
    world_.removeRigidBody(&rb);
    b.kinematic = b.owner->isKinematic;
    btTransform frame = BodyFrame(*b.owner);
    SetKinematicFlags(rb, b.kinematic);
    // either way the old speed goes: a kinematic one would keep the speed implied by its last move
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    rb.setCenterOfMassTransform(frame);
    UpdateMass(b);
    world_.addRigidBody(&rb, kGroupBody, kAllGroups);
    ApplyGravity(b);
}

void PhysicsWorld::Impl::Relayout(Rigidbody::Body& b) {
    Teleport(b);
    // moving the centre of mass is no motion, not even for a kinematic body
    b.rigid.setInterpolationWorldTransform(b.rigid.getWorldTransform());
    for (Collider* c : b.solids) Place(*c);
    b.massDirty = true;
}

void PhysicsWorld::Impl::Teleport(Rigidbody::Body& b) {
    btTransform frame = BodyFrame(*b.owner);
    if (b.kinematic) {
        // the interpolation pose stays, so Bullet derives the body's speed from the move
        b.rigid.setWorldTransform(frame);
    } else {
        b.rigid.setCenterOfMassTransform(frame);
        b.rigid.activate(true);
    }
    world_.updateSingleAabb(&b.rigid);
}

// ---- the step ----

void PhysicsWorld::Impl::Step(float dt) {
    ApplyFieldChanges();
    SyncPoses();
    PrepareBodies(dt);
    world_.stepSimulation(dt, 0);
    WriteBack();
    FindEvents();
    if (!events_.empty()) Dispatch(0, events_.size());
}

void PhysicsWorld::Impl::ApplyFieldChanges() {
    if (!(owner_.gravity == appliedGravity_)) {
        appliedGravity_ = owner_.gravity;
        world_.setGravity(ToBt(appliedGravity_));
        for (Rigidbody* r : bodies_) ApplyGravity(*r->body_);
    }
    for (Rigidbody* r : bodies_) {
        Rigidbody::Body& b = *r->body_;
        if (r->isKinematic != b.kinematic) SetKinematicNow(b);
        if (r->mass != b.mass || b.massDirty) UpdateMass(b);
        if (r->useGravity != b.useGravity) ApplyGravity(b);
        if (r->constraints.flags != b.constraints) ApplyConstraints(b);
    }
    reregister_.clear();
    for (Collider* c : colliders_) {
        Collider::Shape& s = *c->shape_;
        if (c->isTrigger != s.trigger) {
            reregister_.push_back(MakeRef(c));
            continue;
        }
        if (!(c->center == s.center) || !(FieldDims(*c, s.kind) == s.dims)) Refit(*c);
        if (c->friction != s.friction || c->bounciness != s.bounciness) {
            s.friction = c->friction;
            s.bounciness = c->bounciness;
            if (s.objectInWorld) {
                s.object.setFriction(s.friction);
                s.object.setRestitution(s.bounciness);
            } else if (s.body) {
                ApplyMaterial(*s.body);
            }
        }
    }
    // a collider turned into a trigger or back is a different collider: its pairs end and start anew;
    // leave handlers may change anything, hence the references
    for (std::size_t i = 0; i < reregister_.size(); ++i) {
        Collider* c = reregister_[i].get();
        if (!c || !c->shape_ || c->shape_->world != this) continue;
        Remove(*c, true);
        if (c->isActiveAndEnabled()) Add(*c);
    }
}

void PhysicsWorld::Impl::SyncPoses() {
    // nothing anywhere was written since the last sync: every pose is where it was
    uint64_t now = Transform::CurrentStamp();
    if (now != syncedStamp_) {
        for (Rigidbody* r : bodies_)
            if (r->transform().WriteStampInChain() > syncedStamp_) Teleport(*r->body_);
        for (Collider* c : colliders_)
            if (c->transform().WriteStampInChain() > syncedStamp_) Refit(*c);
        syncedStamp_ = now;
    }
    // triggers on bodies follow the pose their body was given back after the last step
    for (Rigidbody* r : bodies_)
        for (Collider* c : r->body_->triggers) Place(*c);
}

void PhysicsWorld::Impl::PrepareBodies(float dt) {
    for (Rigidbody* r : bodies_) {
        Rigidbody::Body& b = *r->body_;
        Vec3 force = r->pendingForce_ + r->pendingAcceleration_ * std::max(b.mass, kMinMass);
        r->pendingForce_ = r->pendingAcceleration_ = Vec3();
        if (b.kinematic) {
            b.stepStartVelocity = Vec3();
            continue;
        }
        btRigidBody& rb = b.rigid;
        b.stepStartVelocity = FromBt(rb.getLinearVelocity());
        if (!(force == Vec3())) {
            rb.activate(true);
            rb.applyCentralForce(ToBt(force));
        }
        if (!rb.isActive()) continue;
        rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1 - r->drag * dt));
        rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1 - r->angularDrag * dt));
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // bodies are ordered parents first: a parent's write moves its children's objects along
    for (Rigidbody* r : bodies_) {
        Rigidbody::Body& b = *r->body_;
        if (b.kinematic) continue;
        const btTransform& t = b.rigid.getCenterOfMassTransform();
        Quat q = FromBt(t.getRotation());
        r->transform().SetWorldPoseSilently(FromBt(t.getOrigin()) - q * r->centerOfMass_, q);
    }
}

Vec3 PhysicsWorld::Impl::VelocityOf(const Collider& c) const {
    const Rigidbody::Body* b = c.shape_->body;
    return b && !b->kinematic ? b->stepStartVelocity : Vec3();
}

void PhysicsWorld::Impl::FindEvents() {
    hits_.clear();
    int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            Collider* a = ResolveCollider(m->getBody0(), p.m_index0);
            Collider* b = ResolveCollider(m->getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            if (a->shape_->id > b->shape_->id) std::swap(a, b);
            Vec3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            hits_.push_back({PairKey(a->shape_->id, b->shape_->id), a, b, p.getDistance(), point});
        }
    }
    // one entry per pair, keeping its deepest point
    std::sort(hits_.begin(), hits_.end(), [](const PointHit& x, const PointHit& y) {
        return x.key < y.key || (x.key == y.key && x.distance < y.distance);
    });
    hits_.erase(std::unique(hits_.begin(), hits_.end(),
                            [](const PointHit& x, const PointHit& y) { return x.key == y.key; }),
                hits_.end());

    // a pair begins at a point of zero distance or less and lasts while its manifolds keep points
    nextTouches_.clear();
    nextOverlaps_.clear();
    entered_.clear();
    begun_.clear();
    std::size_t touch = 0, overlap = 0;
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        const PointHit& h = hits_[i];
        if (h.a->shape_->trigger || h.b->shape_->trigger) {
            while (overlap < overlaps_.size() && overlaps_[overlap].key < h.key) {
                const Overlap& gone = overlaps_[overlap++];
                QueueTriggerExit(gone, gone.triggerEntered, gone.otherEntered);
            }
            if (overlap < overlaps_.size() && overlaps_[overlap].key == h.key) {
                nextOverlaps_.push_back(overlaps_[overlap++]);
            } else if (h.distance <= 0) {
                bool aIsTrigger = h.a->shape_->trigger;
                entered_.push_back(nextOverlaps_.size());
                nextOverlaps_.push_back({h.key, aIsTrigger ? h.a : h.b, aIsTrigger ? h.b : h.a});
            }
            continue;
        }
        while (touch < touches_.size() && touches_[touch] < h.key) ++touch;
        bool wasTouching = touch < touches_.size() && touches_[touch] == h.key;
        if (wasTouching || h.distance <= 0) nextTouches_.push_back(h.key);
        if (!wasTouching && h.distance <= 0) begun_.push_back(i);
    }
    while (overlap < overlaps_.size()) {
        const Overlap& gone = overlaps_[overlap++];
        QueueTriggerExit(gone, gone.triggerEntered, gone.otherEntered);
    }
    touches_.swap(nextTouches_);
    overlaps_.swap(nextOverlaps_);
    // leaves before enters, so an object passing from one trigger into the next hears them in that order
    for (std::size_t i : entered_) QueueTriggerEnter(overlaps_[i]);
    for (std::size_t i : begun_) QueueCollision(hits_[i]);
}

void PhysicsWorld::Impl::QueueCollision(const PointHit& p) {
    Vec3 va = VelocityOf(*p.a), vb = VelocityOf(*p.b);
    uint32_t ia = p.a->shape_->id, ib = p.b->shape_->id;
    events_.push_back(
        {EventKind::Collision, false, MakeRef(p.a), MakeRef(p.b), ia, ib, p.key, vb - va, p.point});
    events_.push_back(
        {EventKind::Collision, false, MakeRef(p.b), MakeRef(p.a), ib, ia, p.key, va - vb, p.point});
}

void PhysicsWorld::Impl::QueueTriggerEnter(const Overlap& o) {
    uint32_t it = o.trigger->shape_->id, io = o.other->shape_->id;
    events_.push_back(
        {EventKind::TriggerEnter, true, MakeRef(o.trigger), MakeRef(o.other), it, io, o.key, {}, {}});
    events_.push_back(
        {EventKind::TriggerEnter, false, MakeRef(o.other), MakeRef(o.trigger), io, it, o.key, {}, {}});
}

void PhysicsWorld::Impl::QueueTriggerExit(const Overlap& o, bool toTrigger, bool toOther) {
    uint32_t it = o.trigger->shape_->id, io = o.other->shape_->id;
    if (toTrigger)
        events_.push_back(
            {EventKind::TriggerExit, true, MakeRef(o.trigger), MakeRef(o.other), it, io, o.key, {}, {}});
    if (toOther)
        events_.push_back(
            {EventKind::TriggerExit, false, MakeRef(o.other), MakeRef(o.trigger), io, it, o.key, {}, {}});
}

// ---- events ----

bool PhysicsWorld::Impl::IsCurrent(const Ref<Collider>& c, uint32_t id) const {
    Collider* p = c.get();
    return p && p->shape_ && p->shape_->world == this && p->shape_->id == id;
}

PhysicsWorld::Impl::Overlap* PhysicsWorld::Impl::FindOverlap(uint64_t key) {
    auto it = std::lower_bound(overlaps_.begin(), overlaps_.end(), key,
                               [](const Overlap& o, uint64_t k) { return o.key < k; });
    return it != overlaps_.end() && it->key == key ? &*it : nullptr;
}

bool PhysicsWorld::Impl::StillDue(const Event& e) {
    switch (e.kind) {
        case EventKind::Collision:
            return IsCurrent(e.self, e.selfId) && IsCurrent(e.other, e.otherId);
        case EventKind::TriggerEnter:
            return IsCurrent(e.self, e.selfId) && IsCurrent(e.other, e.otherId) && FindOverlap(e.key);
        case EventKind::TriggerExit:
            // the other side may be gone already: its removal is what ends the overlap
            return IsCurrent(e.self, e.selfId) && e.other;
    }
    return false;
}

void PhysicsWorld::Impl::Dispatch(std::size_t begin, std::size_t end) {
    // handlers may add and remove colliders, which may queue and send further events: events are
    // taken by index, and the queue is emptied only by the outermost dispatch
    ++dispatchDepth_;
    for (std::size_t i = begin; i < end; ++i) Deliver(i);
    if (--dispatchDepth_ == 0) events_.clear();
}

void PhysicsWorld::Impl::Deliver(std::size_t index) {
    // a copy: handlers may grow the queue
    Event e = events_[index];
    if (!StillDue(e)) return;
    Collider& self = *e.self;
    Collider& other = *e.other;
    if (e.kind == EventKind::TriggerEnter) {
        Overlap* o = FindOverlap(e.key);
        (e.selfIsTrigger ? o->triggerEntered : o->otherEntered) = true;
    }
    Collision collision;
    if (e.kind == EventKind::Collision) {
        collision.collider = &other;
        collision.rigidbody = other.attachedRigidbody();
        collision.gameObject = collision.rigidbody ? &collision.rigidbody->gameObject() : &other.gameObject();
        collision.relativeVelocity = e.relativeVelocity;
        collision.point = e.point;
    }
    GameObject* receivers[2] = {&self.gameObject(), nullptr};
    if (!e.selfIsTrigger)
        if (Rigidbody* r = self.attachedRigidbody(); r && &r->gameObject() != receivers[0])
            receivers[1] = &r->gameObject();
    std::shared_ptr<LifeToken> tokens[2] = {receivers[0]->lifeToken(),
                                            receivers[1] ? receivers[1]->lifeToken() : nullptr};
    for (int r = 0; r < 2; ++r) {
        if (!receivers[r]) continue;
        for (std::size_t k = 0;; ++k) {
            if (!tokens[r]->alive || !StillDue(e)) return;
            const auto& components = receivers[r]->components();
            if (k >= components.size()) break;
            Component& c = *components[k];
            if (!c.isActiveAndEnabled()) continue;
            switch (e.kind) {
                case EventKind::Collision:
                    c.OnCollisionEnter(collision);
                    break;
                case EventKind::TriggerEnter:
                    c.OnTriggerEnter(other);
                    break;
                case EventKind::TriggerExit:
                    c.OnTriggerExit(other);
                    break;
            }
        }
    }
}

// ---- rays ----

namespace {

struct ClosestUsableHit : btCollisionWorld::RayResultCallback {
    explicit ClosestUsableHit(uint32_t mask) : layerMask(mask) {
        m_collisionFilterGroup = kGroupQuery;
        m_collisionFilterMask = kGroupBody | kGroupStatic;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // a compound's child comes as the "triangle" index of the hit
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::Impl::ResolveCollider(r.m_collisionObject, child);
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        int layer = c->gameObject().layer();
        if (layer == kIgnoreRaycastLayer || layer < 0 || layer > 31 || !(layerMask & (1u << layer)))
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    uint32_t layerMask;
    Collider* collider = nullptr;
    btVector3 normal;
};

}  // namespace

bool PhysicsWorld::Impl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 RaycastHit& hit, uint32_t layerMask) {
    hit = RaycastHit();
    Vec3 dir = direction.Normalized();
    float length = std::min(maxDistance, kMaxRayLength);
    if (dir == Vec3() || !(length > 0)) return false;
    // rays see where game code put things in this step already
    SyncPoses();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ClosestUsableHit found(layerMask);
    world_.rayTest(from, to, found);
    if (!found.collider) return false;
    Rigidbody* body = found.collider->attachedRigidbody();
    hit.collider = MakeRef(found.collider);
    hit.rigidbody = MakeRef(body);
    hit.gameObject = MakeRef(body ? &body->gameObject() : &found.collider->gameObject());
    hit.point = origin + dir * (length * found.m_closestHitFraction);
    hit.normal = FromBt(found.normal).Normalized();
    hit.distance = length * found.m_closestHitFraction;
    return true;
}

// ---- the public face ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    impl_->Step(dt);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask) {
    return impl_->Raycast(origin, direction, maxDistance, hit, layerMask);
}

void PhysicsWorld::Add(Rigidbody& body) {
    impl_->Add(body);
}
void PhysicsWorld::Remove(Rigidbody& body) {
    impl_->Remove(body);
}
void PhysicsWorld::Add(Collider& collider) {
    impl_->Add(collider);
}
void PhysicsWorld::Remove(Collider& collider) {
    impl_->Remove(collider, true);
}

}  // namespace ls
