/*
 * Puts a four-wheeled traffic car on the ground and checks how its push reaches the wheels:
 * steering stays at zero, the front pair is left alone and the rear pair gets the torque. The
 * fixture lists the wheels as front left, front right, rear left and rear right, so indices 2 and
 * 3 are the driven ones. Keys are held to show that they change nothing.
 */
#include "traffic/TrafficCar_Wheel.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/TrafficFixture.h"

namespace ls::test {
namespace {

// The car and wheel pointers refer to objects of the scene s, so they are good only while this
// fixture lives.
struct WheelCarScene {
    TrafficScene s;
    GameObject* car = nullptr;
    std::vector<WheelCollider*> wheels;

    WheelCarScene() {
        s.Place("TestGround", {});
        car = &s.Place("TestWheelCar", {0, 0.1f, 0});
        for (const char* name : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"})
            wheels.push_back(car->transform().Find(name)->gameObject().GetComponent<WheelCollider>());
    }
};

TEST(TrafficCar_Wheel, DrivesOnItsOwnPushWithWheelsStraightWhateverThePlayerHolds) {
    // the player's throttle and brake keys, or none (Escape holds no axis)
    const Key keys[] = {Key::Escape, Key::W, Key::S};
    std::vector<float> speeds;
    for (Key key : keys) {
        SCOPED_TRACE(static_cast<int>(key));
        WheelCarScene w;
        w.s.engine().input().SetKey(key, true);
        w.s.RunFor(3);
        Rigidbody& body = *w.car->GetComponent<Rigidbody>();
        EXPECT_EQ(body.centerOfMass(), (Vec3{0, 0.3f, 0.1f}));
        for (WheelCollider* wheel : w.wheels) EXPECT_EQ(wheel->steerAngle, 0.0f);
        // A 7 that survives the run shows that nothing writes to this wheel, not even a zero,
        // which a wheel resting at 0 could not tell.
        EXPECT_EQ(w.wheels[0]->motorTorque, 7.0f) << "the front pair is never driven";
        EXPECT_EQ(w.wheels[1]->motorTorque, 0.0f);
        EXPECT_FLOAT_EQ(w.wheels[2]->motorTorque, 2000.0f) << "the rear pair drives with the car's push";
        EXPECT_FLOAT_EQ(w.wheels[3]->motorTorque, 2000.0f);
        speeds.push_back(body.velocity().z);
    }
    EXPECT_GT(speeds[0], 1.0f);
    EXPECT_FLOAT_EQ(speeds[1], speeds[0]) << "the player's keys do not reach the car";
    EXPECT_FLOAT_EQ(speeds[2], speeds[0]);
}

TEST(TrafficCar_Wheel, FewerThanFourWheelsAreSaidOnceAndTheRestStillServe) {
    WheelCarScene w;
    auto& drive = *w.car->GetComponent<TrafficCar_Wheel>();
    // Shortens the drive's list only. The fourth collider stays on the car, so its torque can
    // still be read below.
    drive.wheel_Colliders.resize(3);
    drive.moveSpeed = -500;
    w.s.engine().input().SetKey(Key::W, true);
    Log::StartCapture();
    w.s.RunFor(1);
    std::string log = Log::StopCapture();
    auto at = log.find("has 3 wheel colliders");
    ASSERT_NE(at, std::string::npos) << log;
    // The search goes on just past the first match, so a message repeated on a later frame of that
    // second would be found.
    EXPECT_EQ(log.find("has 3 wheel colliders", at + 1), std::string::npos) << log;
    EXPECT_FLOAT_EQ(w.wheels[2]->motorTorque, -500.0f);
    EXPECT_EQ(w.wheels[3]->motorTorque, 0.0f);
}

}  // namespace
}  // namespace ls::test
