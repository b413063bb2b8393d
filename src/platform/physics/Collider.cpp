#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

namespace {
// the fields every shape shares, then its own
template <typename T>
TypeBuilder<T>& ColliderFields(TypeBuilder<T>& t) {
    return t.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness);
}
}  // namespace

LS_REGISTER_COMPONENT(BoxCollider) {
    ColliderFields(t).Field("size", &BoxCollider::size);
}

LS_REGISTER_COMPONENT(SphereCollider) {
    ColliderFields(t).Field("radius", &SphereCollider::radius);
}

LS_REGISTER_COMPONENT(CapsuleCollider) {
    ColliderFields(t).Field("radius", &CapsuleCollider::radius).Field("height", &CapsuleCollider::height);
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
