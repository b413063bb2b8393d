/*
 * Runs traffic wheels for a few frames and compares their local rotation with the expected angle.
 * The first test toggles the car's active flag; the second builds a rotator by hand under a plain
 * object.
 */
#include "rider/WheelRotator.h"

#include <gtest/gtest.h>

#include "support/TrafficFixture.h"

namespace ls::test {
namespace {

TEST(WheelRotator, WheelsTurnAFixedStepPerFrameOnlyWhileTheCarDrives) {
    TrafficScene s;
    TrafficCar& car = s.Car({0, 0, 0});
    Transform& wheel = *car.transform().Find("WheelFront");
    s.Run(10);
    EXPECT_EQ(wheel.localRotation(), Quat()) << "a standing car's wheels stand";
    car.isActive = true;
    s.Run(5);
    EXPECT_NEAR(Quat::Angle(wheel.localRotation(), Quat()), 5 * 12.0f, 0.01f);
    // The angle above has no sign or axis, so the rear wheel is compared with a full rotation: 5
    // frames of 12 degrees about x.
    EXPECT_NEAR(Quat::Angle(car.transform().Find("WheelRear")->localRotation(), Quat::Euler(60, 0, 0)), 0,
                0.01f);
}

TEST(WheelRotator, WithoutATrafficCarAtTheRootNothingTurns) {
    TrafficScene s;
    GameObject& holder = s.engine().CreateObject("Holder");
    GameObject& wheel = s.engine().CreateObject("Wheel", &holder.transform());
    // Wheels, speed and direction are all set, so only the absent car can keep the wheel still.
    auto& rotator = holder.AddComponent<WheelRotator>();
    rotator.wheels = {MakeRef(&wheel.transform())};
    rotator.speed = 10;
    rotator.direction = {1, 0, 0};
    s.Run(5);
    EXPECT_EQ(wheel.transform().localRotation(), Quat());
}

}  // namespace
}  // namespace ls::test
