// The world: which bodies, colliders and wheels it holds and which body each collider and wheel belongs
// to, and the fixed step.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {

struct PairSide {
    uint32_t body;  // serial, 0 for none
    bool trigger;
    bool dynamicBody;
    int layer;
};

PairSide DescribeObject(const btBroadphaseProxy& p) {
    int group = p.m_collisionFilterGroup;
    auto body = static_cast<uint32_t>(p.m_collisionFilterMask);
    int layer = -1;
    if (group & kLayerKnown) {
        layer = group >> kLayerShift & 31;
    } else if (group & kGroupStatic) {
        // a static collider's layer is read as it is now; the few static objects stay in the cache
        auto& o = *static_cast<const btCollisionObject*>(p.m_clientObject);
        layer = static_cast<const Collider::Shape*>(o.getUserPointer())->owner->gameObject().layer();
    }
    return {body, (group & kGroupTrigger) != 0, (group & kGroupDynamic) != 0, layer};
}

bool ValidLayer(int layer) {
    return layer >= 0 && layer < 32;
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

// ---- the broadphase ----

namespace {
// an object's box reaches this many steps of its motion ahead, at most half its size further
constexpr float kStepsAhead = 8;
}  // namespace

void MotionBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                               btDispatcher* dispatcher) {
    // a quarter less work on the traffic benchmark, and nothing lost on a slow crowd. The pairs are a few
    // more and each is tested exactly, so contacts and overlaps are the same; pairs are found at other
    // moments, though, and Bullet solves the contacts of bodies touching one another in the order it met
    // their pairs, so such a group may come out different in the last digits
    btVector3 move = (aabbMin - proxy->m_aabbMin).absolute();
    btVector3 half = (proxy->m_aabbMax - proxy->m_aabbMin) * 0.5f;
    float size = half[half.maxAxis()];
    // Bullet stretches each axis by that share of the half size, in the direction of the move
    m_prediction = size > 0 ? std::min(1.0f, kStepsAhead * move[move.maxAxis()] / size) : 0.0f;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

// ---- filters ----

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    PairSide a = DescribeObject(*p0);
    PairSide b = DescribeObject(*p1);
    if (a.trigger && b.trigger) return false;
    if (a.body && a.body == b.body) return false;
    // a trigger needs a body on either side, kinematic ones included; solids need a dynamic body
    if (a.trigger || b.trigger) return a.body || b.body;
    if (ValidLayer(a.layer) && ValidLayer(b.layer) && (ignored[a.layer] >> b.layer & 1u)) return false;
    return a.dynamicBody || b.dynamicBody;
}

// ---- followers ----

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
    // bounds are recomputed for what moves; static colliders get theirs when they are placed. So every
    // object's bounds change at most once per step, and Bullet's search for the new pairs of each moved
    // object runs once per step too: on the traffic benchmark that beat its deferred search of the
    // whole tree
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

uint32_t PhysicsWorld::Impl::ColliderId(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kObjectCollider)
        return static_cast<const Collider::Shape*>(object->getUserPointer())->id;
    if (object->getUserIndex() != kObjectBody) return 0;
    auto* b = static_cast<const Rigidbody::Body*>(object->getUserPointer());
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solidIds.size())) return 0;
    return b->solidIds[childIndex];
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
    SwapOut(bodies_[b.depth], b.slot, [](Rigidbody::Body& m) -> std::size_t& { return m.slot; });
}

void PhysicsWorld::Impl::Rebucket(Rigidbody::Body& b) {
    if (DepthOf(b.owner->transform()) == b.depth) return;
    RemoveBodyFromList(b);
    AddBodyToList(b);
}

void PhysicsWorld::Impl::Unlist(PhysicsFollower& f) {
    if (f.movedIndex == kUnlisted) return;
    SwapOut(moved_, f.movedIndex, [](PhysicsFollower& m) -> std::size_t& { return m.movedIndex; });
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

    SetUpBody(b);
    b.layer = r.gameObject().layer();
    b.serial = nextBodySerial_++;
    AddToWorld(b);
    ApplyGravity(b);
    r.transform().AddFollower(b);
    ClaimBelow(b);
    if (b.massDirty) UpdateMass(b);
}

void PhysicsWorld::Impl::AddToWorld(Rigidbody::Body& b) {
    world_.addRigidBody(&b.rigid, kGroupBody | (b.kinematic ? 0 : kGroupDynamic) | LayerBits(b.layer),
                        static_cast<int>(b.serial));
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
    // its colliders fall to the next body up at once; those with none become static at the next sync,
    // since when a body goes with its object its colliders usually go too before that
    reattach_.assign(b.solids.begin(), b.solids.end());
    for (Collider::Shape* t : b.triggers) reattach_.push_back(t->owner);
    for (Collider* c : reattach_) {
        Detach(*c);
        if (FindBody(c->transform()))
            Attach(*c);
        else
            Moved(*c->shape_, false);
    }
    rewheel_.assign(b.wheels.begin(), b.wheels.end());
    for (WheelCollider* w : rewheel_) {
        DetachWheel(*w);
        AttachWheel(*w);
    }
}

void PhysicsWorld::Impl::Add(Collider& c) {
    if (c.shape_ && c.shape_->world) return;
    SetUpShape(c);
    Collider::Shape& s = *c.shape_;
    s.world = this;
    s.id = nextId_++;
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
    SwapOut(colliders_, s.listIndex, [](Collider& m) -> std::size_t& { return m.shape_->listIndex; });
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
        body->triggers.push_back(&s);
    } else {
        // a static collider never moves by itself: Bullet leaves it alone until it is placed again
        s.object.forceActivationState(ISLAND_SLEEPING);
    }
    // a body's trigger carries the body's serial, so that the filter knows the two belong together
    world_.addCollisionObject(&s.object, s.trigger ? kGroupTrigger : kGroupStatic,
                              body ? static_cast<int>(body->serial) : 0);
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
            SwapOut(s.body->triggers, s.triggerIndex,
                    [](Collider::Shape& m) -> std::size_t& { return m.triggerIndex; });
        } else {
            RemoveChild(*s.body, c);
        }
    }
    s.body = nullptr;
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

void PhysicsWorld::Impl::SyncPoses() {
    // only what game code moved since the last sync is placed again
    if (moved_.empty()) return;
    // bodies first: their colliders and wheels are placed against the body's new pose
    for (PhysicsFollower* f : moved_)
        if (f->kind == PhysicsFollower::Kind::Body) Teleport(static_cast<Rigidbody::Body&>(*f));
    for (PhysicsFollower* f : moved_) {
        if (f->kind == PhysicsFollower::Kind::Collider)
            Settle(*static_cast<Collider::Shape&>(*f).owner);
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
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i + 2 * kAhead < list.size()) Prefetch(list[i + 2 * kAhead], 2);
            if (i + kAhead < list.size()) {
                const Rigidbody::Body& next = *list[i + kAhead];
                Prefetch(&next.rigid.getCenterOfMassTransform(), 2);
                Prefetch(&next.owner->transform());
                for (const Collider::Shape* s : next.triggers) Prefetch(&s->local, 3);
            }
            Rigidbody::Body& b = *list[i];
            if (b.kinematic) continue;
            // a body at rest stays where it was written; one below another object may have been carried
            // away by a parent body, and is put back
            bool asleep = !b.rigid.isActive();
            if (asleep && b.restWritten && b.depth == 0) continue;
            b.restWritten = asleep;
            const btTransform& t = b.rigid.getCenterOfMassTransform();
            Quat q = FromBt(t.getRotation());
            b.owner->transform().SetWorldPoseSilently(FromBt(t.getOrigin()) - q * b.owner->centerOfMass_, q);
            for (Collider::Shape* s : b.triggers) s->object.setWorldTransform(t * s->local);
        }
}

// ---- the public face ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto& m = impl_->pairFilter().ignored;
    if (ignore) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return ValidLayer(a) && ValidLayer(b) && (impl_->pairFilter().ignored[a] >> b & 1u);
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
