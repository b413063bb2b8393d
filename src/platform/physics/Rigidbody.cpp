/*
 * Registers the rigid body's fields, parses its constraint flags from JSON, and routes velocity
 * and force calls to the right storage. Enabling the component adds it to the physics world and
 * disabling removes it. While it has a body in a world, Bullet holds the velocities; otherwise the
 * component's own members do. Most methods therefore test both body_ and body_->world before
 * touching the Bullet body.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {

struct ConstraintName {
    std::string_view name;
    int flags;
};
constexpr std::array<ConstraintName, 10> kConstraintNames{{
    {"FreezeNone", kFreezeNone},
    {"FreezePositionX", kFreezePositionX},
    {"FreezePositionY", kFreezePositionY},
    {"FreezePositionZ", kFreezePositionZ},
    {"FreezeRotationX", kFreezeRotationX},
    {"FreezeRotationY", kFreezeRotationY},
    {"FreezeRotationZ", kFreezeRotationZ},
    {"FreezePosition", kFreezePosition},
    {"FreezeRotation", kFreezeRotation},
    {"FreezeAll", kFreezeAll},
}};

// a body needs a mass above 0 to be simulated; beyond a thousand tonnes nothing in a scene is meant
constexpr FieldRange kMassRange{0, 1e6, true, "kg"};
// drag scales the velocity by (1 - drag * step): a negative one would add speed
constexpr FieldRange kDragRange{0, 1000};

}  // namespace

// Accepts a number or an array of names. v is written only once the whole input has passed, so a
// throw leaves it unchanged. An empty array gives kFreezeNone, and ["FreezePositionY",
// "FreezeRotation"] gives 4 | 112 = 116.
void ReadValue(Constraints& v, const Json& j, LoadContext& ctx) {
    if (j.is_number()) {
        int64_t flags = ReadWholeNumber(j, 0, kFreezeAll);
        // The flags start at bit 1, so kFreezeAll is 126 and bit 0 names nothing: 3 leaves 1 after
        // the mask and throws, while 6 freezes positions X and Y.
        if ((flags & ~int64_t{kFreezeAll}) != 0)
            throw ValueError("constraint bits " + Describe(j) + " include bits that name no constraint");
        v.flags = static_cast<int>(flags);
        return;
    }
    if (!j.is_array()) throw ValueError("expected an array of constraint names, got " + Describe(j));
    int flags = kFreezeNone;
    for (const Json& item : j) {
        // An item that is not a string takes the same end iterator as an unknown name, so both
        // reach the error below without a string being read from it.
        auto known =
            item.is_string()
                ? std::find_if(kConstraintNames.begin(), kConstraintNames.end(),
                               [&](const ConstraintName& n) { return n.name == item.get<std::string>(); })
                : kConstraintNames.end();
        if (known == kConstraintNames.end()) {
            std::string names;
            for (const ConstraintName& n : kConstraintNames)
                names += (names.empty() ? "" : ", ") + std::string(n.name);
            throw ValueError("unknown constraint " + Describe(item) + " (expected one of " + names + ")");
        }
        flags |= known->flags;
    }
    v.flags = flags;
}

LS_REGISTER_COMPONENT(Rigidbody) {
    t.Field("mass", &Rigidbody::mass, kMassRange)
        .Field("drag", &Rigidbody::drag, kDragRange)
        .Field("angularDrag", &Rigidbody::angularDrag, kDragRange)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (body_ && body_->world) body_->world->Remove(*this);
}

void Rigidbody::OnEnable() {
    engine().physics().Add(*this);
}
void Rigidbody::OnDisable() {
    engine().physics().Remove(*this);
}

Vec3 Rigidbody::velocity() const {
    return body_ && body_->world ? FromBt(body_->rigid.getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!body_ || !body_->world) {
        velocity_ = v;
        return;
    }
    // Bullet moves a body by its velocity as set, frozen axes included
    body_->rigid.setLinearVelocity(ToBt(v) * body_->rigid.getLinearFactor());
    // A body that Bullet has put to sleep would otherwise keep still despite its new velocity.
    body_->rigid.activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return body_ && body_->world ? FromBt(body_->rigid.getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& v) {
    if (!body_ || !body_->world) {
        angularVelocity_ = v;
        return;
    }
    body_->rigid.setAngularVelocity(ToBt(v) * body_->rigid.getAngularFactor());
    body_->rigid.activate(true);
}

// Force and Acceleration are summed apart, since only the first depends on mass; the other two
// modes change the velocity at once.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on a mass of 2 adds 5 to the velocity. The floor keeps a zero mass
            // from dividing by zero, and SetVelocity applies the frozen axes and wakes a live
            // body.
            SetVelocity(velocity() + force / std::max(mass, 1e-4f));
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity() + force);
            break;
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    if (body_ && body_->world) {
        // Compares with the body's own flag, because isKinematic is public and was overwritten
        // just above.
        if (body_->kinematic != kinematic) body_->world->SetKinematicNow(*body_);
    } else if (!kinematic) {
        // Outside a world, turning kinematic off discards the stored velocities.
        velocity_ = angularVelocity_ = Vec3();
    }
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    centerOfMass_ = local;
    if (body_ && body_->world) body_->world->Relayout(*body_);
}

}  // namespace ls
