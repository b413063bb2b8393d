/*
 * Pushes a wheeled traffic car in two ways each frame, with a force on its body and motor torque
 * on its rear wheels, both sized by moveSpeed. Start finds the body that Update pushes, and the
 * census hears of the car on waking and on removal.
 */
#include "traffic/TrafficCar_Wheel.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "traffic/TrafficCensus.h"

namespace ls {

LS_REGISTER_COMPONENT(TrafficCar_Wheel) {
    t.Field("moveSpeed", &TrafficCar_Wheel::moveSpeed)
        .Field("COM", &TrafficCar_Wheel::COM)
        .Field("wheel_Colliders", &TrafficCar_Wheel::wheel_Colliders);
}

namespace {
constexpr std::size_t kWheels = 4;
constexpr std::size_t kFirstDriven = 2;
}  // namespace

void TrafficCar_Wheel::Awake() {
    TrafficCensus::CarCreated(engine());
}

void TrafficCar_Wheel::OnDestroy() {
    TrafficCensus::CarRemoved(engine());
}

void TrafficCar_Wheel::Start() {
    car = GetComponent<Rigidbody>();
    if (car && COM) car->SetCenterOfMass(COM->localPosition());
    if (wheel_Colliders.size() < kWheels)
        Log::Warn("wheeled traffic car '", gameObject().Path(), "' has ", wheel_Colliders.size(),
                  " wheel colliders, needs ", kWheels, ": the missing ones are left out");
}

void TrafficCar_Wheel::Update() {
    if (car) car->AddForce(transform().forward() * moveSpeed);
    // the rear pair drives with the car's own push, whatever keys the player holds
    const float torque = moveSpeed;
    // Both bounds matter: with three colliders wheel 2 is still driven and the loop ends before
    // index 3, while a fifth collider is never touched.
    for (std::size_t i = 0; i < kWheels && i < wheel_Colliders.size(); ++i) {
        WheelCollider* wheel = wheel_Colliders[i].get();
        if (!wheel) continue;
        wheel->steerAngle = 0;
        if (i >= kFirstDriven) wheel->motorTorque = torque;
    }
}

}  // namespace ls
