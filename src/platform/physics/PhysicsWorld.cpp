#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {

constexpr float kMaxRayLength = 1e6f;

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

int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

template <typename T, typename F>
void ForEachBelow(const Transform& t, F&& f) {
    for (auto& c : t.gameObject().components())
        if (auto* typed = dynamic_cast<T*>(c.get())) f(*typed);
    for (const Transform* child : t.children()) ForEachBelow<T>(*child, f);
}

}  // namespace

// ---- filters ----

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

void PhysicsFollower::OnTransformMoved(bool parentChanged) {
    world->Moved(*this, parentChanged);
}

Collider::Shape::Shape(Collider& c, ShapeKind k) : PhysicsFollower(Kind::Collider), owner(&c), kind(k) {
    object.setUserIndex(kObjectCollider);
    object.setUserPointer(this);
}

Rigidbody::Body::Body(Rigidbody& r)
    : PhysicsFollower(Kind::Body),
      owner(&r),
      rigid(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &compound, btVector3(1, 1, 1))) {
    rigid.setUserIndex(kObjectBody);
    rigid.setUserPointer(this);
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // drag is applied by the world itself, with its own formula
    rigid.setDamping(0, 0);
}

// ---- the world ----

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : owner_(owner), dispatcher_(&config_, *this), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    // bounds are recomputed for what moves; static colliders get theirs when they are placed
    world_.setForceUpdateAllAabbs(false);
    appliedGravity_ = owner_.gravity;
    world_.setGravity(ToBt(appliedGravity_));
}

PhysicsWorld::Impl::~Impl() {
    // components normally leave first; whatever is left must not point at a dead world
    while (!wheels_.empty()) Remove(*wheels_.back());
    while (!colliders_.empty()) Remove(*colliders_.back(), false);
    for (auto& list : bodies_)
        while (!list.empty()) Remove(*list.back()->owner);
}

Collider* PhysicsWorld::Impl::ResolveCollider(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kObjectCollider)
        return static_cast<const Collider::Shape*>(object->getUserPointer())->owner;
    if (object->getUserIndex() != kObjectBody) return nullptr;
    auto* b = static_cast<const Rigidbody::Body*>(object->getUserPointer());
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return nullptr;
    return b->solids[childIndex];
}

Rigidbody::Body* PhysicsWorld::Impl::FindBody(const Transform& from) const {
    for (const Transform* t = &from; t; t = t->parent())
        if (Rigidbody* r = t->gameObject().GetComponent<Rigidbody>();
            r && r->body_ && r->body_->world == this)
            return r->body_.get();
    return nullptr;
}

void PhysicsWorld::Impl::AddBodyToList(Rigidbody::Body& b) {
    b.depth = DepthOf(b.owner->transform());
    if (bodies_.size() <= static_cast<std::size_t>(b.depth)) bodies_.resize(b.depth + 1);
    auto& list = bodies_[b.depth];
    b.slot = list.size();
    list.push_back(&b);
}

void PhysicsWorld::Impl::RemoveBodyFromList(Rigidbody::Body& b) {
    auto& list = bodies_[b.depth];
    list[b.slot] = list.back();
    list[b.slot]->slot = b.slot;
    list.pop_back();
}

void PhysicsWorld::Impl::Rebucket(Rigidbody::Body& b) {
    if (DepthOf(b.owner->transform()) == b.depth) return;
    RemoveBodyFromList(b);
    AddBodyToList(b);
}

void PhysicsWorld::Impl::Unlist(PhysicsFollower& f) {
    if (f.movedIndex == kUnlisted) return;
    moved_[f.movedIndex] = moved_.back();
    moved_[f.movedIndex]->movedIndex = f.movedIndex;
    moved_.pop_back();
    f.movedIndex = kUnlisted;
}

void PhysicsWorld::Impl::Moved(PhysicsFollower& f, bool parentChanged) {
    if (parentChanged) Reparented(f);
    if (f.movedIndex != kUnlisted) return;
    f.movedIndex = moved_.size();
    moved_.push_back(&f);
}

void PhysicsWorld::Impl::Reparented(PhysicsFollower& f) {
    // the object or one above it has a new parent: it may belong to another body now
    switch (f.kind) {
        case PhysicsFollower::Kind::Body:
            Rebucket(static_cast<Rigidbody::Body&>(f));
            break;
        case PhysicsFollower::Kind::Collider: {
            Collider& c = *static_cast<Collider::Shape&>(f).owner;
            if (FindBody(c.transform()) == c.shape_->body) break;
            Detach(c);
            Attach(c);
            break;
        }
        case PhysicsFollower::Kind::Wheel: {
            WheelCollider& w = *static_cast<WheelCollider::Wheel&>(f).owner;
            if (FindBody(w.transform()) == w.wheel_->body) break;
            DetachWheel(w);
            AttachWheel(w);
            break;
        }
    }
}

void PhysicsWorld::Impl::Add(Rigidbody& r) {
    if (r.body_ && r.body_->world) return;
    if (!r.body_) r.body_ = std::make_unique<Rigidbody::Body>(r);
    Rigidbody::Body& b = *r.body_;
    b.world = this;
    AddBodyToList(b);

    b.kinematic = r.isKinematic;
    b.mass = r.mass;
    b.useGravity = r.useGravity;
    b.restWritten = false;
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
    r.transform().AddFollower(b);
    ClaimBelow(b);
    if (b.massDirty) UpdateMass(b);
}

void PhysicsWorld::Impl::ClaimBelow(Rigidbody::Body& b) {
    // colliders and wheels below that now belong to this body rather than to one further up, or to none
    reattach_.clear();
    rewheel_.clear();
    const Transform& top = b.owner->transform();
    ForEachBelow<Collider>(top, [&](Collider& c) {
        if (c.shape_ && c.shape_->world == this && c.shape_->body != &b && FindBody(c.transform()) == &b)
            reattach_.push_back(&c);
    });
    ForEachBelow<WheelCollider>(top, [&](WheelCollider& w) {
        if (w.wheel_ && w.wheel_->world == this && w.wheel_->body != &b && FindBody(w.transform()) == &b)
            rewheel_.push_back(&w);
    });
    for (Collider* c : reattach_) {
        Detach(*c);
        Attach(*c);
    }
    for (WheelCollider* w : rewheel_) {
        DetachWheel(*w);
        AttachWheel(*w);
    }
}

void PhysicsWorld::Impl::Remove(Rigidbody& r) {
    if (!r.body_ || r.body_->world != this) return;
    Rigidbody::Body& b = *r.body_;
    r.velocity_ = FromBt(b.rigid.getLinearVelocity());
    r.angularVelocity_ = FromBt(b.rigid.getAngularVelocity());
    Unlist(b);
    r.transform().RemoveFollower(b);
    world_.removeRigidBody(&b.rigid);
    b.world = nullptr;
    RemoveBodyFromList(b);
    // its colliders and wheels fall to the next body up; colliders with none become static
    reattach_.assign(b.solids.begin(), b.solids.end());
    reattach_.insert(reattach_.end(), b.triggers.begin(), b.triggers.end());
    rewheel_.assign(b.wheels.begin(), b.wheels.end());
    for (Collider* c : reattach_) {
        Detach(*c);
        Attach(*c);
    }
    for (WheelCollider* w : rewheel_) {
        DetachWheel(*w);
        AttachWheel(*w);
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
    c.transform().AddFollower(s);
    Attach(c);
    // code that adds a collider sets its fields next: the first sync reads them, even for a ray
    Moved(s, false);
}

void PhysicsWorld::Impl::Remove(Collider& c, bool notify) {
    if (!c.shape_ || c.shape_->world != this) return;
    Collider::Shape& s = *c.shape_;
    Unlist(s);
    c.transform().RemoveFollower(s);
    Detach(c);
    Collider* last = colliders_.back();
    colliders_[s.listIndex] = last;
    last->shape_->listIndex = s.listIndex;
    colliders_.pop_back();
    s.world = nullptr;

    // its touches end by themselves: the next step finds none for its id. Its overlaps end now, and the
    // side still there hears the leave at once
    std::size_t begin = events_.size();
    while (!s.overlaps.empty()) {
        uint32_t index = s.overlaps.back();
        const Overlap& o = overlaps_[index];
        if (notify) {
            bool removedTrigger = o.trigger == &c;
            QueueTriggerExit(o, !removedTrigger && o.triggerEntered, removedTrigger && o.otherEntered);
        }
        ReleaseOverlap(index);
    }
    if (events_.size() > begin) Dispatch(begin, events_.size());
}

void PhysicsWorld::Impl::Attach(Collider& c) {
    Collider::Shape& s = *c.shape_;
    Rigidbody::Body* body = FindBody(c.transform());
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
        // a body's trigger rides with the body: it is placed from the body's pose after every step
        s.local = ChildLocal(c, *body);
        s.object.forceActivationState(DISABLE_DEACTIVATION);
        s.triggerIndex = body->triggers.size();
        body->triggers.push_back(&c);
    } else {
        // a static collider never moves by itself: Bullet leaves it alone until it is placed again
        s.object.forceActivationState(ISLAND_SLEEPING);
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
        if (s.trigger) {
            auto& triggers = s.body->triggers;
            triggers[s.triggerIndex] = triggers.back();
            triggers[s.triggerIndex]->shape_->triggerIndex = s.triggerIndex;
            triggers.pop_back();
        } else {
            RemoveChild(*s.body, c);
        }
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
    if (s.body) s.local = ChildLocal(c, *s.body);
    s.object.setWorldTransform(ColliderPose(c));
    if (s.objectInWorld) world_.updateSingleAabb(&s.object);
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
    b.restWritten = false;
}

void PhysicsWorld::Impl::Relayout(Rigidbody::Body& b) {
    Teleport(b);
    // moving the centre of mass is no motion, not even for a kinematic body
    b.rigid.setInterpolationWorldTransform(b.rigid.getWorldTransform());
    for (Collider* c : b.solids) Place(*c);
    for (Collider* c : b.triggers) Place(*c);
    for (WheelCollider* w : b.wheels) PlaceWheel(*w);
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
    b.restWritten = false;
    world_.updateSingleAabb(&b.rigid);
}

// ---- the step ----

void PhysicsWorld::Impl::Step(float dt) {
    ApplyFieldChanges();
    SyncPoses();
    PrepareBodies(dt);
    ++step_;
    world_.stepSimulation(dt, 0);
    WriteBack();
    FindEvents();
    if (!events_.empty()) Dispatch(0, events_.size());
}

void PhysicsWorld::Impl::ApplyFieldChanges() {
    // public fields have no setters: a glance at each is what noticing a change costs
    if (!(owner_.gravity == appliedGravity_)) {
        appliedGravity_ = owner_.gravity;
        world_.setGravity(ToBt(appliedGravity_));
        for (auto& list : bodies_)
            for (Rigidbody::Body* b : list) ApplyGravity(*b);
    }
    for (auto& list : bodies_)
        for (Rigidbody::Body* bp : list) {
            Rigidbody::Body& b = *bp;
            const Rigidbody& r = *b.owner;
            if (r.isKinematic != b.kinematic) SetKinematicNow(b);
            if (r.mass != b.mass || b.massDirty) UpdateMass(b);
            if (r.useGravity != b.useGravity) ApplyGravity(b);
            if (r.constraints.flags != b.constraints) ApplyConstraints(b);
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
    // only what game code moved since the last sync is placed again
    if (moved_.empty()) return;
    // bodies first: their colliders and wheels are placed against the body's new pose
    for (PhysicsFollower* f : moved_)
        if (f->kind == PhysicsFollower::Kind::Body) Teleport(static_cast<Rigidbody::Body&>(*f));
    for (PhysicsFollower* f : moved_) {
        if (f->kind == PhysicsFollower::Kind::Collider)
            Refit(*static_cast<Collider::Shape&>(*f).owner);
        else if (f->kind == PhysicsFollower::Kind::Wheel)
            PlaceWheel(*static_cast<WheelCollider::Wheel&>(*f).owner);
        f->movedIndex = kUnlisted;
    }
    moved_.clear();
    Transform::FollowersCaughtUp();
}

void PhysicsWorld::Impl::PrepareBodies(float dt) {
    for (auto& list : bodies_)
        for (Rigidbody::Body* bp : list) {
            Rigidbody::Body& b = *bp;
            Rigidbody& r = *b.owner;
            Vec3 force = r.pendingForce_ + r.pendingAcceleration_ * std::max(b.mass, kMinMass);
            r.pendingForce_ = r.pendingAcceleration_ = Vec3();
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
            if (b.vehicle) DriveWheels(b, dt);
            if (!rb.isActive()) continue;
            rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1 - r.drag * dt));
            rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1 - r.angularDrag * dt));
        }
}

void PhysicsWorld::Impl::WriteBack() {
    // bodies go parents first: a parent's write moves its children's objects along
    for (auto& list : bodies_)
        for (Rigidbody::Body* bp : list) {
            Rigidbody::Body& b = *bp;
            if (b.kinematic) continue;
            // a body at rest stays where it was written; one below another object may have been carried
            // away by a parent body, and is put back
            bool asleep = !b.rigid.isActive();
            if (asleep && b.restWritten && b.depth == 0) continue;
            b.restWritten = asleep;
            const btTransform& t = b.rigid.getCenterOfMassTransform();
            Quat q = FromBt(t.getRotation());
            b.owner->transform().SetWorldPoseSilently(FromBt(t.getOrigin()) - q * b.owner->centerOfMass_, q);
            for (Collider* c : b.triggers) {
                Collider::Shape& s = *c->shape_;
                s.object.setWorldTransform(t * s.local);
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
void PhysicsWorld::Add(WheelCollider& wheel) {
    impl_->Add(wheel);
}
void PhysicsWorld::Remove(WheelCollider& wheel) {
    impl_->Remove(wheel);
}

}  // namespace ls
