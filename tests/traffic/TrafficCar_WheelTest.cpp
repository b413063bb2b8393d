/*
 * Drives a four-wheeled car on flat ground and reads wheel torques, steering and speed. One test
 * compares rides with the vertical axis at rest, forward and back; the other removes a wheel from
 * the component's list. The keys are set before the frames run and stay held.
 */
#include "traffic/TrafficCar_Wheel.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/TrafficFixture.h"

namespace ls::test {
namespace {

struct WheelCarScene {
    TrafficScene s;
    GameObject* car = nullptr;
    std::vector<WheelCollider*> wheels;

    WheelCarScene() {
        s.Place("TestGround", {});
        car = &s.Place("TestWheelCar", {0, 0.1f, 0});
        // The order fixes the indices used below: 0 and 1 are the front pair, 2 and 3 the rear.
        for (const char* name : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"})
            wheels.push_back(car->transform().Find(name)->gameObject().GetComponent<WheelCollider>());
    }
};

TEST(TrafficCar_Wheel, DrivesOnItsForceWithWheelsStraightAndTheRearPairOnTheVerticalAxis) {
    struct Row {
        Key key;  // held for the whole ride; Escape holds no axis
        float rearTorque;
    };
    // The speed checks at the end rely on this order: at rest, forward, back.
    const Row rows[] = {{Key::Escape, 0}, {Key::W, 2000}, {Key::S, -2000}};
    std::vector<float> speeds;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rearTorque);
        WheelCarScene w;
        w.s.engine().input().SetKey(row.key, true);
        w.s.RunFor(3);
        Rigidbody& body = *w.car->GetComponent<Rigidbody>();
        EXPECT_EQ(body.centerOfMass(), (Vec3{0, 0.3f, 0.1f}));
        for (WheelCollider* wheel : w.wheels) EXPECT_EQ(wheel->steerAngle, 0.0f);
        // The unequal values, 7 and 0, show that no common torque is written to the front pair.
        EXPECT_EQ(w.wheels[0]->motorTorque, 7.0f) << "the front pair is never driven";
        EXPECT_EQ(w.wheels[1]->motorTorque, 0.0f);
        EXPECT_FLOAT_EQ(w.wheels[2]->motorTorque, row.rearTorque);
        EXPECT_FLOAT_EQ(w.wheels[3]->motorTorque, row.rearTorque);
        speeds.push_back(body.velocity().z);
    }
    EXPECT_GT(speeds[0], 1.0f) << "with the axis at rest the forward force still pushes";
    EXPECT_GT(speeds[1], speeds[0]) << "the rear wheels drive with the axis";
    EXPECT_LT(speeds[2], speeds[0]) << "and hold back against it";
}

TEST(TrafficCar_Wheel, FewerThanFourWheelsAreSaidOnceAndTheRestStillServe) {
    WheelCarScene w;
    auto& drive = *w.car->GetComponent<TrafficCar_Wheel>();
    // Drops RearRight from the component's list only; w.wheels still holds four, so its torque can
    // be checked to stay 0.
    drive.wheel_Colliders.resize(3);
    drive.moveSpeed = -500;
    w.s.engine().input().SetKey(Key::W, true);
    Log::StartCapture();
    w.s.RunFor(1);
    std::string log = Log::StopCapture();
    auto at = log.find("has 3 wheel colliders");
    ASSERT_NE(at, std::string::npos) << log;
    // Searching on from just past the first hit finds a repeat, which a message logged on each of
    // the 60 frames would give.
    EXPECT_EQ(log.find("has 3 wheel colliders", at + 1), std::string::npos) << log;
    EXPECT_FLOAT_EQ(w.wheels[2]->motorTorque, -500.0f) << "clamped to the size of a negative scale";
    EXPECT_EQ(w.wheels[3]->motorTorque, 0.0f);
}

}  // namespace
}  // namespace ls::test
