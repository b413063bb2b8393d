#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {
// sizes are not negative, and no shape is larger than a thousand kilometres or further than that from
// its object (the straight road is one box of forty)
constexpr FieldRange kSizeRange{0, 1e6, false, "m"};
constexpr FieldRange kCenterRange{-1e6, 1e6, false, "m"};
// friction is multiplied between two shapes; bounciness is the share of speed kept
constexpr FieldRange kFrictionRange{0, 100};
constexpr FieldRange kBouncinessRange{0, 1};

// the fields every shape shares, then its own
template <typename T>
TypeBuilder<T>& ColliderFields(TypeBuilder<T>& t) {
    return t.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center, kCenterRange)
        .Field("friction", &Collider::friction, kFrictionRange)
        .Field("bounciness", &Collider::bounciness, kBouncinessRange);
}
}  // namespace

LS_REGISTER_COMPONENT(BoxCollider) {
    ColliderFields(t).Field("size", &BoxCollider::size, kSizeRange);
}

LS_REGISTER_COMPONENT(SphereCollider) {
    ColliderFields(t).Field("radius", &SphereCollider::radius, kSizeRange);
}

LS_REGISTER_COMPONENT(CapsuleCollider) {
    ColliderFields(t)
        .Field("radius", &CapsuleCollider::radius, kSizeRange)
        .Field("height", &CapsuleCollider::height, kSizeRange);
}

Collider::Collider() = default;

Collider::~Collider() {
    // normally the collider left the world when it was disabled; this is the quiet fallback
    if (shape_ && shape_->world) shape_->world->Remove(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (shape_ && shape_->world) return shape_->body ? shape_->body->owner : nullptr;
    return GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    engine().physics().Add(*this);
}
void Collider::OnDisable() {
    engine().physics().Remove(*this);
}

}  // namespace ls
