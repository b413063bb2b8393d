// How the fields of bodies and colliders reach Bullet: shapes built from the collider fields, bodies' mass,
// gravity, constraints and kind, and the changes game code makes to any of them.

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {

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

void PhysicsWorld::Impl::SetUpShape(Collider& c) {
    if (!c.shape_) {
        ShapeKind kind = dynamic_cast<SphereCollider*>(&c)    ? ShapeKind::Sphere
                         : dynamic_cast<CapsuleCollider*>(&c) ? ShapeKind::Capsule
                                                              : ShapeKind::Box;
        c.shape_ = std::make_unique<Collider::Shape>(c, kind);
    }
    Collider::Shape& s = *c.shape_;
    s.trigger = c.isTrigger;
    s.center = c.center;
    s.dims = FieldDims(c, s.kind);
    s.scale = Abs(c.transform().lossyScale());
    s.friction = c.friction;
    s.bounciness = c.bounciness;
    s.SetPrimitive(MakePrimitive(s.kind, s.dims, s.scale));
}

void Collider::Shape::SetPrimitive(std::unique_ptr<btCollisionShape> fresh) {
    primitive = std::move(fresh);
    switch (primitive->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            extents = static_cast<const btBoxShape&>(*primitive).getHalfExtentsWithMargin();
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            extents = btVector3(static_cast<const btSphereShape&>(*primitive).getRadius(), 0, 0);
            break;
        default:
            extents = btVector3(0, 0, 0);
            break;
    }
}

void PhysicsWorld::Impl::SetUpBody(Rigidbody::Body& b) {
    Rigidbody& r = *b.owner;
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
    // the velocity it had when it left the world, if any
    Vec3 v = b.kinematic ? Vec3() : Vec3::Scale(r.velocity_, FromBt(rb.getLinearFactor()));
    Vec3 w = b.kinematic ? Vec3() : Vec3::Scale(r.angularVelocity_, FromBt(rb.getAngularFactor()));
    rb.setLinearVelocity(ToBt(v));
    rb.setAngularVelocity(ToBt(w));
    rb.setInterpolationLinearVelocity(ToBt(v));
    rb.setInterpolationAngularVelocity(ToBt(w));
    rb.clearForces();
    r.pendingForce_ = r.pendingAcceleration_ = Vec3();
    b.stepStartVelocity = v;
}

btTransform PhysicsWorld::Impl::ChildLocal(const Collider& c, const Rigidbody::Body& b) const {
    return BodyFrame(*b.owner).inverse() * ColliderPose(c);
}

void PhysicsWorld::Impl::AddChild(Rigidbody::Body& b, Collider& c) {
    Collider::Shape& s = *c.shape_;
    b.compound.addChildShape(ChildLocal(c, b), s.primitive.get());
    s.childIndex = static_cast<int>(b.solids.size());
    b.solids.push_back(&c);
    b.solidIds.push_back(s.id);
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
    SwapOut(b.solids, index, [](Collider& m) -> int& { return m.shape_->childIndex; });
    b.solidIds[index] = b.solidIds.back();
    b.solidIds.pop_back();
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
        s.SetPrimitive(std::move(fresh));
        AddChild(b, c);
        return;
    }
    s.object.setCollisionShape(fresh.get());
    s.SetPrimitive(std::move(fresh));
    if (s.objectInWorld) {
        // pair algorithms may hold on to the old shape
        broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(s.object.getBroadphaseHandle(),
                                                                   &dispatcher_);
        world_.updateSingleAabb(&s.object);
    }
}

void PhysicsWorld::Impl::Settle(Collider& c) {
    // a collider whose body left is put back into the world first
    if (!c.shape_->body && !c.shape_->objectInWorld) Attach(c);
    Refit(c);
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
    AddToWorld(b);
    ApplyGravity(b);
    b.restWritten = false;
}

void PhysicsWorld::Impl::Relayer(Rigidbody::Body& b) {
    // the pair filter reads the layer when pairs are found (from the proxy, which a new one carries):
    // the body leaves the world and comes back
    // to have them found anew, keeping its motion
    b.layer = b.owner->gameObject().layer();
    world_.removeRigidBody(&b.rigid);
    AddToWorld(b);
    ApplyGravity(b);
}

void PhysicsWorld::Impl::Relayout(Rigidbody::Body& b) {
    Teleport(b);
    // moving the centre of mass is no motion, not even for a kinematic body
    b.rigid.setInterpolationWorldTransform(b.rigid.getWorldTransform());
    for (Collider* c : b.solids) Place(*c);
    for (Collider::Shape* t : b.triggers) Place(*t->owner);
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

void PhysicsWorld::Impl::ApplyFieldChanges() {
    // public fields have no setters: a glance at each is what noticing a change costs
    if (!(owner_.gravity == appliedGravity_)) {
        appliedGravity_ = owner_.gravity;
        world_.setGravity(ToBt(appliedGravity_));
        for (auto& list : bodies_)
            for (Rigidbody::Body* b : list) ApplyGravity(*b);
    }
    for (auto& list : bodies_)
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i + 2 * kAhead < list.size()) Prefetch(list[i + 2 * kAhead], 2);
            if (i + kAhead < list.size()) Prefetch(list[i + kAhead]->owner, 2);
            Rigidbody::Body& b = *list[i];
            const Rigidbody& r = *b.owner;
            if (r.isKinematic != b.kinematic) SetKinematicNow(b);
            if (r.mass != b.mass || b.massDirty) UpdateMass(b);
            if (r.useGravity != b.useGravity) ApplyGravity(b);
            if (r.constraints.flags != b.constraints) ApplyConstraints(b);
            if (r.gameObject().layer() != b.layer) Relayer(b);
        }
    reregister_.clear();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        if (i + 2 * kAhead < colliders_.size()) Prefetch(colliders_[i + 2 * kAhead], 3);
        if (i + kAhead < colliders_.size()) Prefetch(colliders_[i + kAhead]->shape_.get(), 2);
        Collider* c = colliders_[i];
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

}  // namespace ls
