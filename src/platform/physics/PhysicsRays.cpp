// Rays: the closest solid collider along a segment. The broadphase finds the objects whose bounds the
// segment crosses; boxes and spheres are then hit exactly in closed form, other shapes through Bullet.

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {

// Answers game code's raycasts and the vehicle wheels' ground probes with one shared walker,
// SegmentCast. A caller sets its filters first, then calls Run; the broadphase calls back process,
// which hands single colliders to Consider, and that keeps the nearest accepted hit in fraction,
// normal and collider. Callers read those afterwards, a null collider meaning no hit. Positions
// along the segment are fractions of its span, so the cap below keeps the end point finite even
// for an infinite maxDistance.
constexpr float kMaxRayLength = 1e6f;

/// Where a segment from + t * span, t in [0, 1], enters a box; false when it misses or starts inside.
bool CastBox(const btVector3& from, const btVector3& span, const btVector3& half, const btTransform& box,
             float& fraction, btVector3& normal) {
    const btMatrix3x3& basis = box.getBasis();
    // Vector times matrix multiplies by the transpose, which for a rotation is the inverse: this
    // takes the segment into the box's own axes.
    btVector3 o = (from - box.getOrigin()) * basis;
    btVector3 d = span * basis;
    // The segment is inside the box where it is between both faces on all three axes: from the
    // latest entry to the earliest exit. With half size 1, from x = -3 and span x = 4, the x faces
    // are crossed at 0.5 and 1, so the hit is at 0.5 with normal -x.
    float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: outside them it can never hit, between them the axis
        // sets no limit. Dividing by d[i] would blow up.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        float s = -1;
        // Running towards the negative side, the segment meets the positive face first, so the
        // normal flips too.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    // No axis is set when the span is practically zero; a negative entry means the start is inside
    // the box or already past it.
    if (axis < 0 || enter < 0 || enter > 1) return false;
    fraction = enter;
    normal = basis.getColumn(axis) * side;
    return true;
}

/// Where a segment enters a sphere; false when it misses or starts inside.
bool CastSphere(const btVector3& from, const btVector3& span, float radius, const btVector3& centre,
                float& fraction, btVector3& normal) {
    btVector3 o = from - centre;
    // Solves a*t^2 + 2*b*t + c = 0 for the smaller root. From x = -3, span x = 4, radius 1 at the
    // origin: a = 16, b = -12, c = 8, disc = 16, so t = (12 - 4) / 16 = 0.5.
    float a = span.length2();
    float b = o.dot(span);
    float c = o.length2() - radius * radius;
    if (c < 0 || a <= 0) return false;
    float disc = b * b - a * c;
    if (disc < 0) return false;
    float t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (o + span * t) / radius;
    return true;
}

/// Takes Bullet's hit of one shape.
struct SingleHit : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    btVector3 normal;
};

bool CastOther(const btVector3& from, const btVector3& to, const btCollisionShape& shape,
               const btTransform& where, const btCollisionObject& object, float before, float& fraction,
               btVector3& normal) {
    SingleHit hit;
    // Starting from the best fraction so far makes Bullet drop farther hits; a fraction that
    // shrank is then the sign of a hit.
    hit.m_closestHitFraction = before;
    btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(&object), &shape, where, hit);
    if (!(hit.m_closestHitFraction < before)) return false;
    fraction = hit.m_closestHitFraction;
    normal = hit.normal;
    return true;
}

}  // namespace

SegmentCast::SegmentCast(const btVector3& from, const btVector3& to)
    : from_(from), to_(to), span_(to - from) {
    // the broadphase's own set-up for walking its trees along a ray
    btVector3 dir = span_.normalized();
    for (int i = 0; i < 3; ++i) {
        // These inverses are per unit of length, so m_lambda_max must be the segment's length.
        // Span (3, 0, 4) gives dir (0.6, 0, 0.8) and a limit of 5.
        m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(span_);
}

void SegmentCast::Run(btBroadphaseInterface& broadphase) {
    broadphase.rayTest(from_, to_, *this);
}

// Returns true even after a hit: proxies do not come in order of distance, so a later one may
// still be nearer.
bool SegmentCast::process(const btBroadphaseProxy* proxy) {
    // triggers never stop a ray
    if (!(proxy->m_collisionFilterGroup & (kGroupBody | kGroupStatic))) return true;
    auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (&object == skip) return true;
    // The user index tells which type the user pointer holds, so it must be checked before the
    // cast.
    if (object.getUserIndex() == kObjectCollider) {
        auto& s = *static_cast<const Collider::Shape*>(object.getUserPointer());
        Consider(*s.owner, *s.primitive, object.getWorldTransform(), object);
        return true;
    }
    auto& b = *static_cast<const Rigidbody::Body*>(object.getUserPointer());
    const btTransform& bw = b.rigid.getWorldTransform();
    // Solid i is child i of the compound, an order AddChild and RemoveChild keep. Testing the
    // children one by one tells which collider was hit.
    for (std::size_t i = 0; i < b.solids.size(); ++i)
        Consider(*b.solids[i], *b.solids[i]->shape()->primitive,
                 bw * b.compound.getChildTransform(static_cast<int>(i)), object);
    return true;
}

void SegmentCast::Consider(Collider& c, const btCollisionShape& shape, const btTransform& where,
                           const btCollisionObject& object) {
    float t = 0;
    btVector3 n;
    bool hit = false;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            hit = CastBox(from_, span_, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(),
                          where, t, n);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            hit = CastSphere(from_, span_, static_cast<const btSphereShape&>(shape).getRadius(),
                             where.getOrigin(), t, n);
            break;
        default:
            hit = CastOther(from_, to_, shape, where, object, fraction, t, n);
            break;
    }
    // The layer tests come before anything is stored, so a filtered collider cannot hide one
    // behind it. On equal fractions the first one found stays.
    if (!hit || !(t < fraction)) return;
    int layer = c.gameObject().layer();
    if (skipIgnoredLayer && layer == kIgnoreRaycastLayer) return;
    // The range check comes first because shifting by a negative count or by 32 and more is
    // undefined. Layer 3 tests bit value 8.
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return;
    fraction = t;
    normal = n;
    collider = &c;
}

bool PhysicsWorld::Impl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                 RaycastHit& hit, uint32_t layerMask) {
    hit = RaycastHit();
    Vec3 dir = direction.Normalized();
    float length = std::min(maxDistance, kMaxRayLength);
    // Written as a negation so that a NaN length is turned away too. A zero direction has to stop
    // here, since SegmentCast normalizes its span.
    if (dir == Vec3() || !(length > 0)) return false;
    // rays see where game code put things in this step already
    SyncPoses();
    SegmentCast cast(ToBt(origin), ToBt(origin + dir * length));
    cast.layerMask = layerMask;
    cast.skipIgnoredLayer = true;
    cast.Run(broadphase_);
    if (!cast.collider) return false;
    Rigidbody* body = cast.collider->attachedRigidbody();
    hit.collider = MakeRef(cast.collider);
    hit.rigidbody = MakeRef(body);
    // A collider on a child object reports the object that carries its body, while hit.collider
    // still names the part that was struck.
    hit.gameObject = MakeRef(body ? &body->gameObject() : &cast.collider->gameObject());
    hit.point = origin + dir * (length * cast.fraction);
    hit.normal = FromBt(cast.normal).Normalized();
    // dir has length 1, so this is in world units: a length of 20 and a fraction of 0.25 give 5.
    hit.distance = length * cast.fraction;
    return true;
}

// Unlike Raycast this does not sync poses; Step has done so before it drives the wheels. The
// result is filled in only on a hit.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    // wheels roll on any solid collider but their own body's
    SegmentCast cast(from, to);
    // All solids of a body share one collision object, so skipping that object leaves out the
    // whole chassis.
    cast.skip = &chassis;
    cast.Run(broadphase);
    if (!cast.collider) return nullptr;
    result.m_hitPointInWorld = from + (to - from) * cast.fraction;
    result.m_hitNormalInWorld = cast.normal.normalized();
    result.m_distFraction = cast.fraction;
    return cast.collider;
}

}  // namespace ls
