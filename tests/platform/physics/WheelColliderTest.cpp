#include "platform/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "support/PhysicsScene.h"

namespace ls::test {
namespace {

constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.3f;
constexpr float kSpring = 35000;
constexpr float kGravity = 9.81f;

/// A car body on four wheels over a ground slab: wheels 0 and 1 in front, 2 and 3 behind.
struct Car {
    TestScene scene;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};

    explicit Car(float mass = 1000, Vec3 at = {0, 1, 0}) {
        Ground(scene, {200, 1, 200});
        car = &Object(scene, "Car", at);
        body = &AddBody(*car, false, true);
        body->mass = mass;
        // the chassis sits above the suspension tops, clear of the ground when the springs carry it
        AddBox(*car, {1.8f, 0.4f, 4}, {0, 0.3f, 0});
        const Vec3 places[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& go = Object(scene, "Wheel", at + places[i], &car->transform());
            WheelCollider& w = go.AddComponent<WheelCollider>();
            w.radius = kRadius;
            w.suspensionDistance = kTravel;
            w.suspensionSpring = kSpring;
            w.suspensionDamper = 4500;
            wheels[i] = &w;
        }
    }

    /// Where the body rests when the four springs share its weight.
    float RestHeight(float mass) const { return kRadius + kTravel - mass * kGravity / 4 / kSpring; }

    void Drive(float torque, float steer = 0, float seconds = 2) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->steerAngle = i < 2 ? steer : 0;
            wheels[i]->motorTorque = i < 2 ? 0 : torque;
        }
        scene.RunFor(seconds, kStep);
    }
};

TEST(WheelColliderSuspension, ABodyOnFourWheelsSettlesOnItsSprings) {
    for (float mass : {600.0f, 1500.0f}) {
        SCOPED_TRACE(mass);
        Car car(mass);
        car.scene.RunFor(3, kStep);
        EXPECT_NEAR(car.car->transform().position().y, car.RestHeight(mass), 0.01f);
        EXPECT_LT(car.body->velocity().Length(), 0.01f);
        for (WheelCollider* w : car.wheels) {
            EXPECT_TRUE(w->isGrounded());
            EXPECT_EQ(w->attachedRigidbody(), car.body);
            Vec3 hub;
            Quat turn;
            w->GetWorldPose(hub, turn);
            // the hub sits one radius above the ground, right under the wheel's place
            EXPECT_NEAR(hub.y, kRadius, 0.01f);
            EXPECT_NEAR(hub.x, w->transform().position().x, 1e-3f);
            EXPECT_NEAR(hub.z, w->transform().position().z, 1e-3f);
        }
    }
}

TEST(WheelColliderDrive, MotorTorqueOnTheRearWheelsDrivesForwardAndBrakesStopIt) {
    Car car;
    car.scene.RunFor(2, kStep);
    car.Drive(500);
    // two wheels of 500 N m at 0.35 m push 2857 N into 1000 kg: about 5.7 m in 2 s
    Vec3 p = car.car->transform().position();
    EXPECT_NEAR(p.z, 5.7f, 0.6f);
    EXPECT_NEAR(p.x, 0, 0.01f);
    EXPECT_GT(car.body->velocity().z, 5);
    // driven wheels spin about their axles only
    Vec3 hub;
    Quat turn;
    car.wheels[2]->GetWorldPose(hub, turn);
    ExpectNear(turn * Vec3::Right(), car.car->transform().right(), 1e-3f);
    EXPECT_NEAR(hub.z, car.wheels[2]->transform().position().z, 0.01f);

    // unbraked it rolls on; braked it stops
    car.Drive(0, 0, 1);
    EXPECT_GT(car.body->velocity().z, 5);
    for (WheelCollider* w : car.wheels) w->brakeTorque = 1500;
    car.scene.RunFor(3, kStep);
    EXPECT_LT(car.body->velocity().Length(), 0.05f);
}

TEST(WheelColliderDrive, SteeringTheFrontWheelsTurnsTheCar) {
    for (float steer : {20.0f, -20.0f}) {
        SCOPED_TRACE(steer);
        Car car;
        car.scene.RunFor(2, kStep);
        car.Drive(400, steer);
        float side = steer > 0 ? 1.0f : -1.0f;
        // positive angles turn towards the car's right, +x
        EXPECT_GT(car.car->transform().position().x * side, 0.5f);
        EXPECT_GT(car.car->transform().forward().x * side, 0.2f);
        // a steered wheel's axle turns with it about the car's up axis
        Vec3 hub;
        Quat turn;
        car.wheels[0]->GetWorldPose(hub, turn);
        Quat relative = car.car->transform().rotation().Inverse() * turn;
        ExpectNear(relative * Vec3::Right(), Quat::Euler(0, steer, 0) * Vec3::Right(), 1e-3f);
    }
}

TEST(WheelColliderDrive, GripFollowsTheFrictionNotTheMass) {
    // all four wheels driven hard enough to spin: each pushes twice its friction times its load, so the
    // car gains 2 friction g whatever it weighs
    struct Case {
        float mass, friction;
    };
    for (const Case& c : {Case{500, 0.5f}, Case{2000, 0.5f}, Case{500, 1}, Case{2000, 1}}) {
        SCOPED_TRACE(c.mass);
        SCOPED_TRACE(c.friction);
        Car car(c.mass);
        for (WheelCollider* w : car.wheels) w->friction = c.friction;
        car.scene.RunFor(2, kStep);
        for (WheelCollider* w : car.wheels) w->motorTorque = 1e5f;
        car.scene.RunFor(1, kStep);
        EXPECT_NEAR(car.car->transform().position().z, c.friction * kGravity, 0.1f * c.friction * kGravity);
        EXPECT_NEAR(car.car->transform().position().x, 0, 0.05f);
    }
}

TEST(WheelColliderBody, WheelsBelongToTheBodyAboveThemAndCarryNothingWithout) {
    Car car;
    car.scene.RunFor(2, kStep);
    // kinematic, the car stays where it is put; wheels read as they were
    car.body->SetKinematic(true);
    car.scene.RunFor(1, kStep);
    EXPECT_NEAR(car.car->transform().position().y, car.RestHeight(1000), 0.01f);
    car.body->SetKinematic(false);

    // without the body the wheels carry nothing and the chassis drops onto the ground
    car.body->SetEnabled(false);
    for (WheelCollider* w : car.wheels) {
        EXPECT_EQ(w->attachedRigidbody(), nullptr);
        EXPECT_FALSE(w->isGrounded());
    }
    Vec3 hub;
    Quat turn;
    car.wheels[0]->GetWorldPose(hub, turn);
    EXPECT_NEAR(hub.y, car.wheels[0]->transform().position().y - kTravel, 1e-3f);
    car.body->SetEnabled(true);
    for (WheelCollider* w : car.wheels) EXPECT_EQ(w->attachedRigidbody(), car.body);

    // a wheel that leaves for the scene stops carrying; the other three let that corner sink
    car.wheels[3]->transform().SetParent(nullptr);
    EXPECT_EQ(car.wheels[3]->attachedRigidbody(), nullptr);
    car.scene.RunFor(2, kStep);
    EXPECT_FALSE(car.wheels[3]->isGrounded());
    EXPECT_LT(car.car->transform().TransformPoint({0.8f, 0, -1.4f}).y, car.RestHeight(1000) - 0.1f);
}

}  // namespace
}  // namespace ls::test
