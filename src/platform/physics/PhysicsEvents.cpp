// Contacts and triggers: which pairs touch or overlap after a step, and the events that tell the
// components about it.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {

constexpr uint32_t kNoOverlap = std::numeric_limits<uint32_t>::max();
// an overlapping pair keeps overlapping until it is this far apart (Bullet's contact breaking
// threshold), so that a resting touch does not flicker between enter and leave
constexpr float kKeepApart = 0.02f;

// pairs with a trigger never reach Bullet's algorithms, so they build no contact manifolds. The proxies'
// groups say which side is a trigger
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    static_cast<PhysicsDispatcher&>(dispatcher).world.PrefetchPairsAfter(pair);
    auto& a = *static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto& b = *static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (pair.m_pProxy0->m_collisionFilterGroup & kGroupTrigger)
        static_cast<PhysicsDispatcher&>(dispatcher).world.TestTrigger(a, b);
    else if (pair.m_pProxy1->m_collisionFilterGroup & kGroupTrigger)
        static_cast<PhysicsDispatcher&>(dispatcher).world.TestTrigger(b, a);
    else
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// ---- exact overlap of two shapes ----

/// The separating-axis test of two boxes: the largest gap along the fifteen axes, zero or less when
/// they overlap. It stops at the first axis that shows a gap wider than `enough`.
float BoxBoxGap(const btVector3& ha, const btTransform& a, const btVector3& hb, const btTransform& b,
                float enough) {
    // b's axes and centre in a's frame
    const btMatrix3x3 r = a.getBasis().transposeTimes(b.getBasis());
    const btVector3 t = (b.getOrigin() - a.getOrigin()) * a.getBasis();
    btMatrix3x3 abs = r.absolute();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) abs[i][j] += 1e-6f;  // parallel edges make a null cross axis
    float gap = -BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
        float rb = hb[0] * abs[i][0] + hb[1] * abs[i][1] + hb[2] * abs[i][2];
        gap = std::max(gap, std::fabs(t[i]) - ha[i] - rb);
    }
    for (int j = 0; j < 3 && gap <= enough; ++j) {
        float ra = ha[0] * abs[0][j] + ha[1] * abs[1][j] + ha[2] * abs[2][j];
        float d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        gap = std::max(gap, std::fabs(d) - ra - hb[j]);
    }
    for (int i = 0; i < 3 && gap <= enough; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float length = std::sqrt(std::max(0.0f, 1 - r[i][j] * r[i][j]));
            if (length < 1e-4f) continue;
            float ra = ha[i1] * abs[i2][j] + ha[i2] * abs[i1][j];
            float rb = hb[j1] * abs[i][j2] + hb[j2] * abs[i][j1];
            float d = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            gap = std::max(gap, (d - ra - rb) / length);
        }
    }
    return gap;
}

float SphereBoxGap(const btVector3& centre, float radius, const btVector3& half, const btTransform& box) {
    btVector3 p = (centre - box.getOrigin()) * box.getBasis();
    btVector3 nearest(std::clamp(p.x(), -half.x(), half.x()), std::clamp(p.y(), -half.y(), half.y()),
                      std::clamp(p.z(), -half.z(), half.z()));
    float outside = (p - nearest).length();
    if (outside > 0) return outside - radius;
    float inside =
        std::min({half.x() - std::fabs(p.x()), half.y() - std::fabs(p.y()), half.z() - std::fabs(p.z())});
    return -inside - radius;
}

/// How far apart two colliders' shapes are: zero or less when they overlap; any figure above `enough` may
/// stand for a wider gap. Boxes and spheres are tested exactly, from the sizes the records keep; anything
/// with a capsule goes through Bullet's distance algorithm on the shapes as Bullet sees them.
float Gap(const Collider::Shape& a, const btTransform& wa, const Collider::Shape& b, const btTransform& wb,
          float enough) {
    ShapeKind ka = a.kind, kb = b.kind;
    if (ka == ShapeKind::Box && kb == ShapeKind::Box) return BoxBoxGap(a.extents, wa, b.extents, wb, enough);
    if (ka == ShapeKind::Sphere && kb == ShapeKind::Sphere)
        return wa.getOrigin().distance(wb.getOrigin()) - a.extents.x() - b.extents.x();
    if (ka == ShapeKind::Sphere && kb == ShapeKind::Box)
        return SphereBoxGap(wa.getOrigin(), a.extents.x(), b.extents, wb);
    if (ka == ShapeKind::Box && kb == ShapeKind::Sphere)
        return SphereBoxGap(wb.getOrigin(), b.extents.x(), a.extents, wa);
    auto& ca = static_cast<const btConvexShape&>(*a.primitive);
    auto& cb = static_cast<const btConvexShape&>(*b.primitive);
    btGjkEpaSolver2::sResults result;
    // false: the shapes' cores overlap (or the search gave up on shapes that just touch)
    if (!btGjkEpaSolver2::Distance(&ca, wa, &cb, wb, wb.getOrigin() - wa.getOrigin(), result)) return -1;
    return result.distance - ca.getMargin() - cb.getMargin();
}

}  // namespace

PhysicsDispatcher::PhysicsDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& w)
    : btCollisionDispatcher(config), world(w) {
    setNearCallback(&NearCallback);
}

// ---- overlaps ----

void PhysicsWorld::Impl::PrefetchPairsAfter(const btBroadphasePair& pair) {
    btOverlappingPairCache& cache = *world_.getPairCache();
    const btBroadphasePair* pairs = cache.getOverlappingPairArrayPtr();
    std::ptrdiff_t count = cache.getNumOverlappingPairs();
    std::ptrdiff_t at = &pair - pairs;
    if (!pairs || at < 0 || at >= count) return;
    auto ahead = [&](std::ptrdiff_t places) -> const btBroadphasePair* {
        return at + places < count ? &pairs[at + places] : nullptr;
    };
    // four places on: the two proxies
    if (const btBroadphasePair* p = ahead(4)) {
        Prefetch(p->m_pProxy0);
        Prefetch(p->m_pProxy1);
    }
    // three: the two Bullet objects (pose, shape and user fields) and the pair's algorithm
    if (const btBroadphasePair* p = ahead(3)) {
        for (const btBroadphaseProxy* proxy : {p->m_pProxy0, p->m_pProxy1})
            Prefetch(proxy->m_clientObject, 5);
        if (p->m_algorithm) Prefetch(p->m_algorithm, 2);
    }
    // two: what the objects stand for, a collider's record or a body's
    if (const btBroadphasePair* p = ahead(2))
        for (const btBroadphaseProxy* proxy : {p->m_pProxy0, p->m_pProxy1}) {
            auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object.getUserIndex() == kObjectCollider) {
                Prefetch(object.getUserPointer(), 2);
            } else if (object.getUserIndex() == kObjectBody) {
                auto* b = static_cast<const Rigidbody::Body*>(object.getUserPointer());
                Prefetch(b, 2);
                Prefetch(&b->rigid.getWorldTransform(), 2);
            }
        }
    // one: a trigger's overlap records
    if (const btBroadphasePair* p = ahead(1))
        for (const btBroadphaseProxy* proxy : {p->m_pProxy0, p->m_pProxy1})
            if (proxy->m_collisionFilterGroup & kGroupTrigger) {
                auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
                Prefetch(static_cast<const Collider::Shape*>(object.getUserPointer())->overlaps.data());
            }
}

void PhysicsWorld::Impl::TestTrigger(const btCollisionObject& trigger, const btCollisionObject& other) {
    auto& t = *static_cast<Collider::Shape*>(trigger.getUserPointer());
    const btTransform& tw = trigger.getWorldTransform();
    if (other.getUserIndex() == kObjectCollider) {
        TestTriggerPair(t, tw, *static_cast<Collider::Shape*>(other.getUserPointer()),
                        other.getWorldTransform());
        return;
    }
    // a body: each of its solid colliders near the trigger. The trigger's bounds in the broadphase reach a
    // little beyond it, as far as an overlap is kept
    auto& b = *static_cast<Rigidbody::Body*>(other.getUserPointer());
    const btTransform& bw = b.rigid.getWorldTransform();
    const btBroadphaseProxy& near = *trigger.getBroadphaseHandle();
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        Collider::Shape& o = *b.solids[i]->shape_;
        btTransform ow = bw * b.compound.getChildTransform(static_cast<int>(i));
        // with one collider the body's bounds are that collider's, and the broadphase tested them already
        if (b.solids.size() > 1) {
            btVector3 omin, omax;
            o.primitive->getAabb(ow, omin, omax);
            if (!TestAabbAgainstAabb2(near.m_aabbMin, near.m_aabbMax, omin, omax)) continue;
        }
        TestTriggerPair(t, tw, o, ow);
    }
}

void PhysicsWorld::Impl::TestTriggerPair(Collider::Shape& t, const btTransform& tw, Collider::Shape& o,
                                         const btTransform& ow) {
    uint64_t key = PairKey(t.id, o.id);
    uint32_t found = FindOverlap(t, o, key);
    float allowed = found == kNoOverlap ? 0.0f : kKeepApart;
    if (Gap(t, tw, o, ow, allowed) > allowed) return;
    if (found != kNoOverlap)
        overlaps_[found].seenStep = step_;
    else
        entered_.push_back(NewOverlap(key, *t.owner, *o.owner));
}

uint32_t PhysicsWorld::Impl::FindOverlap(const Collider::Shape& a, const Collider::Shape& b,
                                         uint64_t key) const {
    // either side lists the pair: search the shorter list
    const std::vector<uint32_t>& list = a.overlaps.size() <= b.overlaps.size() ? a.overlaps : b.overlaps;
    for (uint32_t index : list)
        if (overlaps_[index].key == key) return index;
    return kNoOverlap;
}

uint32_t PhysicsWorld::Impl::NewOverlap(uint64_t key, Collider& trigger, Collider& other) {
    uint32_t index;
    if (!freeOverlaps_.empty()) {
        index = freeOverlaps_.back();
        freeOverlaps_.pop_back();
    } else {
        index = static_cast<uint32_t>(overlaps_.size());
        overlaps_.emplace_back();
    }
    Overlap& o = overlaps_[index];
    o = Overlap();
    o.key = key;
    o.trigger = &trigger;
    o.other = &other;
    o.live = true;
    o.seenStep = step_;
    o.triggerSlot = trigger.shape_->overlaps.size();
    trigger.shape_->overlaps.push_back(index);
    o.otherSlot = other.shape_->overlaps.size();
    other.shape_->overlaps.push_back(index);
    return index;
}

void PhysicsWorld::Impl::ReleaseOverlap(uint32_t index) {
    Overlap& o = overlaps_[index];
    // take the record out of each side's list, moving that list's last record into its place
    auto unlink = [this](Collider* side, std::size_t slot) {
        std::vector<uint32_t>& list = side->shape_->overlaps;
        uint32_t moved = list.back();
        list[slot] = moved;
        Overlap& m = overlaps_[moved];
        (m.trigger == side ? m.triggerSlot : m.otherSlot) = slot;
        list.pop_back();
    };
    unlink(o.trigger, o.triggerSlot);
    unlink(o.other, o.otherSlot);
    o.live = false;
    freeOverlaps_.push_back(index);
}

// ---- what changed in a step ----

void PhysicsWorld::Impl::FindEvents() {
    FindTouches();
    FindOverlapChanges();
    for (std::size_t i : begun_) QueueCollision(hits_[i]);
}

void PhysicsWorld::Impl::FindTouches() {
    hits_.clear();
    int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        // the points of one manifold nearly always name the same two colliders: name them once, and
        // keep the deepest point of each run
        int index0 = -2, index1 = -2;
        bool named = false;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.m_index0 != index0 || p.m_index1 != index1) {
                index0 = p.m_index0;
                index1 = p.m_index1;
                uint32_t a = ColliderId(m->getBody0(), index0), b = ColliderId(m->getBody1(), index1);
                named = a && b && a != b;
                if (named) {
                    // the lower collider id goes first, as the pair's key has it
                    const btCollisionObject *first = m->getBody0(), *second = m->getBody1();
                    int firstIndex = index0, secondIndex = index1;
                    if (b < a) {
                        std::swap(first, second);
                        std::swap(firstIndex, secondIndex);
                    }
                    hits_.push_back(
                        {PairKey(a, b), first, firstIndex, second, secondIndex, BT_LARGE_FLOAT, {}});
                }
            }
            if (!named || p.getDistance() >= hits_.back().distance) continue;
            hits_.back().distance = p.getDistance();
            hits_.back().point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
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
    begun_.clear();
    std::size_t touch = 0;
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        const PointHit& h = hits_[i];
        while (touch < touches_.size() && touches_[touch] < h.key) ++touch;
        bool wasTouching = touch < touches_.size() && touches_[touch] == h.key;
        if (wasTouching || h.distance <= 0) nextTouches_.push_back(h.key);
        if (!wasTouching && h.distance <= 0) begun_.push_back(i);
    }
    touches_.swap(nextTouches_);
}

void PhysicsWorld::Impl::FindOverlapChanges() {
    // an overlap that this step's tests did not find again has ended
    left_.clear();
    for (uint32_t i = 0; i < overlaps_.size(); ++i) {
        Overlap& o = overlaps_[i];
        if (!o.live || o.seenStep == step_) continue;
        left_.push_back(o);
        ReleaseOverlap(i);
    }
    auto byKey = [](const Overlap& x, const Overlap& y) { return x.key < y.key; };
    std::sort(left_.begin(), left_.end(), byKey);
    std::sort(entered_.begin(), entered_.end(),
              [this](uint32_t x, uint32_t y) { return overlaps_[x].key < overlaps_[y].key; });
    // leaves before enters, so an object passing from one trigger into the next hears them in that order
    for (const Overlap& o : left_) QueueTriggerExit(o, o.triggerEntered, o.otherEntered);
    for (uint32_t i : entered_) QueueTriggerEnter(overlaps_[i]);
    entered_.clear();
}

void PhysicsWorld::Impl::QueueCollision(const PointHit& p) {
    Collider* a = ResolveCollider(p.objectA, p.indexA);
    Collider* b = ResolveCollider(p.objectB, p.indexB);
    Vec3 va = VelocityOf(*a), vb = VelocityOf(*b);
    uint32_t ia = a->shape_->id, ib = b->shape_->id;
    events_.push_back({EventKind::Collision, false, MakeRef(a), MakeRef(b), ia, ib, p.key, vb - va, p.point});
    events_.push_back({EventKind::Collision, false, MakeRef(b), MakeRef(a), ib, ia, p.key, va - vb, p.point});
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

Vec3 PhysicsWorld::Impl::VelocityOf(const Collider& c) const {
    const Rigidbody::Body* b = c.shape_->body;
    return b && !b->kinematic ? b->stepStartVelocity : Vec3();
}

// ---- events ----

bool PhysicsWorld::Impl::IsCurrent(const Ref<Collider>& c, uint32_t id) const {
    Collider* p = c.get();
    return p && p->shape_ && p->shape_->world == this && p->shape_->id == id;
}

PhysicsWorld::Impl::Overlap* PhysicsWorld::Impl::FindLiveOverlap(const Event& e) {
    uint32_t index = FindOverlap(*e.self->shape_, *e.other->shape_, e.key);
    return index == kNoOverlap ? nullptr : &overlaps_[index];
}

bool PhysicsWorld::Impl::StillDue(const Event& e) {
    switch (e.kind) {
        case EventKind::Collision:
            return IsCurrent(e.self, e.selfId) && IsCurrent(e.other, e.otherId);
        case EventKind::TriggerEnter:
            return IsCurrent(e.self, e.selfId) && IsCurrent(e.other, e.otherId) && FindLiveOverlap(e);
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
        Overlap* o = FindLiveOverlap(e);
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

}  // namespace ls
