/*
 * Checks how far the chase camera shakes at a pinned speed and that the vibration preference
 * switches the shake on or off. Offsets are distances from the local position noted before the
 * frames at speed. The preference is in place before the ride is loaded.
 */
#include <gtest/gtest.h>

#include "data/PlayerData.h"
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
    // The bound grows in step with the speed: at 140 it is 1.4 divided by the multiplier.
    const float radius = 140.0f / (shake->speedMultiplier * 100.0f);
    for (int i = 0; i < 30; ++i) {
        ride.Frame();
        const float off = Vec3::Distance(shake->transform().localPosition(), rest);
        EXPECT_LE(off, radius + 1e-6f);
        moved = moved || off > 0.0f;
    }
    // A camera that stands still would also stay within the radius, so some movement is required
    // too.
    EXPECT_TRUE(moved);

    shake->isActive = false;
    const Vec3 held = shake->transform().localPosition();
    ride.scene.Run(10);
    EXPECT_EQ(shake->transform().localPosition(), held) << "left where the last shaken frame put it";
}

// A first run seeds the vibration on, and the chase camera's shake is then one a player sees: a few
// centimetres at full speed, never more than 4, and none standing still.
TEST(CameraShake, TheFirstRunsSeedingShakesTheChaseCameraVisiblyAtSpeed) {
    ControlsFixture ride;
    SeedFirstRun(*ride.scene.prefs, kStartingBalance, 1280, 720);
    ride.Load("ControlsRide");
    ride.scene.Run(1);
    CameraShake* shake = ride.scene->FindObjectOfType<CameraShake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->isActive);
    const Vec3 rest = shake->transform().localPosition();
    struct Case {
        float speed, least, most;
    };
    // Standing still, both bounds are 0, so only the rounding allowance is left.
    for (const Case& c : {Case{0, 0, 0}, Case{240, 0.02f, 0.04f}}) {
        ride.Pin(c.speed);
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            ride.Frame();
            // The widest offset counts, since in a single frame the camera may be close to its
            // rest position.
            widest = std::max(widest, Vec3::Distance(shake->transform().localPosition(), rest));
        }
        EXPECT_GE(widest, c.least) << c.speed;
        EXPECT_LE(widest, c.most + 1e-6f) << c.speed;
    }
}

TEST(CameraShake, WithoutVibrationTheCameraNeverMoves) {
    ControlsFixture ride;
    ride.scene.prefs->SetInt(keys::kVibrate, 0);
    ride.Load("ControlsRide");
    CameraShake* shake = ride.scene->FindObjectOfType<CameraShake>();
    EXPECT_FALSE(shake->isActive);
    const Vec3 rest = shake->transform().localPosition();
    ride.Pin(250.0f);
    ride.scene.Run(30);
    // The comparison is exact: half a second at 250 must not shift the camera even slightly.
    EXPECT_EQ(shake->transform().localPosition(), rest);
}

}  // namespace
}  // namespace ls::test
