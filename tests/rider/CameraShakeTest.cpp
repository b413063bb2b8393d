/*
 * Checks that the camera shake stays inside a radius set by the speed, and that it follows the
 * vibration preference. Both tests compare the camera's local position with the one it had before
 * the speed was pinned.
 */
#include <gtest/gtest.h>

#include "rider/CameraShake.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

TEST(CameraShake, ShakesWithinTheSpeedsRadiusWhileVibrationIsOn) {
    ControlsFixture ride;
    ride.Begin(1, 1);
    CameraShake* shake = ride.scene->FindObjectOfType<CameraShake>();
    EXPECT_TRUE(shake->isActive);
    const Vec3 rest = shake->transform().localPosition();
    ride.Pin(140.0f);
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        ride.Frame();
        const float off = Vec3::Distance(shake->transform().localPosition(), rest);
        // At 140 the radius is 140 / 1400000 = 0.0001; the extra 1e-7 allows for rounding.
        EXPECT_LE(off, 140.0f / 1400000.0f + 1e-7f);
        // One moved frame is enough, since a single offset may come out as nothing.
        moved = moved || off > 0.0f;
    }
    EXPECT_TRUE(moved);

    shake->isActive = false;
    const Vec3 held = shake->transform().localPosition();
    ride.scene.Run(10);
    EXPECT_EQ(shake->transform().localPosition(), held) << "left where the last shaken frame put it";
}

TEST(CameraShake, WithoutVibrationTheCameraNeverMoves) {
    ControlsFixture ride;
    // Stored before the scene loads, because the shake is already expected to be off straight
    // afterwards.
    ride.scene.prefs->SetInt(keys::kVibrate, 0);
    ride.Load("ControlsRide");
    CameraShake* shake = ride.scene->FindObjectOfType<CameraShake>();
    EXPECT_FALSE(shake->isActive);
    const Vec3 rest = shake->transform().localPosition();
    ride.Pin(250.0f);
    ride.scene.Run(30);
    EXPECT_EQ(shake->transform().localPosition(), rest);
}

}  // namespace
}  // namespace ls::test
