#include "platform/physics/WheelCollider.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsInternal.h"

namespace ls {

LS_REGISTER_COMPONENT(WheelCollider) {
    t.Field("center", &WheelCollider::center)
        .Field("radius", &WheelCollider::radius)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("suspensionDamper", &WheelCollider::suspensionDamper)
        .Field("friction", &WheelCollider::friction)
        .Field("steerAngle", &WheelCollider::steerAngle)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque);
}

namespace {

// Bullet's vehicle in the engine's axes, x right, y up, z forward. Bullet pushes a wheel along up × axle:
// the axle points left, so that positive torque drives forward and positive steering turns right.
const btVector3 kWheelDown(0, -1, 0);
const btVector3 kWheelAxle(-1, 0, 0);

float Radius(const WheelCollider& w) {
    return std::max(w.radius, kMinExtent);
}

float Travel(const WheelCollider& w) {
    return std::max(w.suspensionDistance, 0.0f);
}

}  // namespace

// ---- the component ----

WheelCollider::~WheelCollider() {
    // normally the wheel left the world when it was disabled; this is the quiet fallback
    if (wheel_ && wheel_->world) wheel_->world->Remove(*this);
}

void WheelCollider::OnEnable() {
    engine().physics().Add(*this);
}
void WheelCollider::OnDisable() {
    engine().physics().Remove(*this);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (wheel_ && wheel_->world) return wheel_->body ? wheel_->body->owner : nullptr;
    return GetComponentInParent<Rigidbody>();
}

bool WheelCollider::isGrounded() const {
    if (!wheel_ || !wheel_->body) return false;
    return wheel_->body->vehicle->getWheelInfo(wheel_->index).m_raycastInfo.m_isInContact;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (!wheel_ || !wheel_->body) {
        // carrying nothing, the wheel hangs unloaded under its place, straight but for its steering
        Quat q = transform().rotation();
        position = transform().TransformPoint(center) + q * Vec3(0, -Travel(*this), 0);
        rotation = q * Quat::AngleAxis(steerAngle, Vec3::Up());
        return;
    }
    const btWheelInfo& info = wheel_->body->vehicle->getWheelInfo(wheel_->index);
    // from the body's pose now, with the suspension, steering and spin of the last step
    const btTransform& chassis = wheel_->body->rigid.getWorldTransform();
    position = FromBt(chassis * (info.m_chassisConnectionPointCS +
                                 info.m_wheelDirectionCS * info.m_raycastInfo.m_suspensionLength));
    rotation = FromBt(chassis.getRotation()) * wheel_->local *
               Quat::AngleAxis(info.m_steering * kRadToDeg, Vec3::Up()) *
               Quat::AngleAxis(info.m_rotation * kRadToDeg, Vec3::Right());
}

// ---- the world's side ----

void PhysicsWorld::Impl::Add(WheelCollider& w) {
    if (w.wheel_ && w.wheel_->world) return;
    if (!w.wheel_) w.wheel_ = std::make_unique<WheelCollider::Wheel>(w);
    WheelCollider::Wheel& wheel = *w.wheel_;
    wheel.world = this;
    wheel.listIndex = wheels_.size();
    wheels_.push_back(&w);
    w.transform().AddFollower(wheel);
    AttachWheel(w);
}

void PhysicsWorld::Impl::Remove(WheelCollider& w) {
    if (!w.wheel_ || w.wheel_->world != this) return;
    WheelCollider::Wheel& wheel = *w.wheel_;
    Unlist(wheel);
    w.transform().RemoveFollower(wheel);
    DetachWheel(w);
    SwapOut(wheels_, wheel.listIndex, [](WheelCollider& m) -> std::size_t& { return m.wheel_->listIndex; });
    wheel.world = nullptr;
}

void PhysicsWorld::Impl::AttachWheel(WheelCollider& w) {
    WheelCollider::Wheel& wheel = *w.wheel_;
    Rigidbody::Body* body = FindBody(w.transform());
    wheel.body = body;
    if (!body) return;
    if (!body->vehicle) {
        body->raycaster = std::make_unique<WheelRaycaster>(broadphase_, body->rigid);
        body->vehicle = std::make_unique<btRaycastVehicle>(btRaycastVehicle::btVehicleTuning(), &body->rigid,
                                                           body->raycaster.get());
        body->vehicle->setCoordinateSystem(0, 1, 2);
    }
    btRaycastVehicle& vehicle = *body->vehicle;
    btWheelInfo& info = vehicle.addWheel(btVector3(0, 0, 0), kWheelDown, kWheelAxle, Travel(w), Radius(w),
                                         btRaycastVehicle::btVehicleTuning(), false);
    // unloaded until the first step finds the ground
    info.m_raycastInfo.m_suspensionLength = Travel(w);
    info.m_raycastInfo.m_isInContact = false;
    info.m_wheelsSuspensionForce = 0;
    wheel.index = vehicle.getNumWheels() - 1;
    body->wheels.push_back(&w);
    PlaceWheel(w);
}

void PhysicsWorld::Impl::DetachWheel(WheelCollider& w) {
    WheelCollider::Wheel& wheel = *w.wheel_;
    Rigidbody::Body* body = wheel.body;
    if (!body) return;
    // the last wheel takes the freed place, in the vehicle and in the body's list alike
    btRaycastVehicle& vehicle = *body->vehicle;
    int last = vehicle.getNumWheels() - 1;
    vehicle.m_wheelInfo.swap(wheel.index, last);
    vehicle.m_wheelInfo.pop_back();
    SwapOut(body->wheels, wheel.index, [](WheelCollider& m) -> int& { return m.wheel_->index; });
    if (body->wheels.empty()) {
        body->vehicle.reset();
        body->raycaster.reset();
    }
    wheel.body = nullptr;
    wheel.index = -1;
}

void PhysicsWorld::Impl::PlaceWheel(WheelCollider& w) {
    WheelCollider::Wheel& wheel = *w.wheel_;
    if (!wheel.body) return;
    // the top of the suspension and the wheel's axes, in the body's frame
    const Transform& t = w.transform();
    btTransform local = BodyFrame(*wheel.body->owner).inverse() *
                        btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(w.center)));
    btWheelInfo& info = wheel.body->vehicle->getWheelInfo(wheel.index);
    info.m_chassisConnectionPointCS = local.getOrigin();
    info.m_wheelDirectionCS = local.getBasis() * kWheelDown;
    info.m_wheelAxleCS = local.getBasis() * kWheelAxle;
    wheel.local = FromBt(local.getRotation());
    wheel.center = w.center;
}

void PhysicsWorld::Impl::DriveWheels(Rigidbody::Body& b, float dt) {
    btRaycastVehicle& vehicle = *b.vehicle;
    // Bullet's spring and damper count per kilogram of the body they carry
    float mass = std::max(b.mass, kMinMass);
    bool driven = false;
    for (std::size_t i = 0; i < b.wheels.size(); ++i) {
        WheelCollider& w = *b.wheels[i];
        if (!(w.center == w.wheel_->center)) PlaceWheel(w);
        btWheelInfo& info = vehicle.getWheelInfo(static_cast<int>(i));
        float radius = Radius(w), travel = Travel(w);
        info.m_wheelsRadius = radius;
        // unloaded the spring is at rest; it may compress all the way up to the top
        info.m_suspensionRestLength1 = travel;
        info.m_maxSuspensionTravelCm = travel * 100;
        info.m_suspensionStiffness = std::max(w.suspensionSpring, 0.0f) / mass;
        info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation =
            std::max(w.suspensionDamper, 0.0f) / mass;
        info.m_maxSuspensionForce = BT_LARGE_FLOAT;
        info.m_frictionSlip = std::max(w.friction, 0.0f);
        info.m_steering = w.steerAngle * kDegToRad;
        // Bullet limits a tyre's push to its grip only while the tyre also grips sideways, and counts half
        // the push against the grip: the same limit holds here when it grips straight ahead
        float grip = 2 * info.m_frictionSlip * info.m_wheelsSuspensionForce;
        info.m_engineForce = std::clamp(w.motorTorque / radius, -grip, grip);
        // Bullet's brake is the most impulse the rolling may lose in one step
        info.m_brake = std::max(w.brakeTorque, 0.0f) / radius * dt;
        driven = driven || w.motorTorque != 0;
    }
    if (driven) b.rigid.activate(true);
    if (b.rigid.isActive()) vehicle.updateVehicle(dt);
}

}  // namespace ls
