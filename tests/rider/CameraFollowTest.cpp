/*
 * Drives the chase camera with the shared ride fixture. While the rider is moving, only the
 * camera's z is tied to the bike; once finished, it advances by time alone.
 */
#include <gtest/gtest.h>

#include "rider/CameraFollow.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

struct CameraFollowTest : ::testing::Test, ControlsFixture {
    CameraFollow* follow = nullptr;
    void Ride() {
        Begin(1, 1);
        follow = scene->FindObjectOfType<CameraFollow>();
    }
};

TEST_F(CameraFollowTest, KeepsItsOwnXAndYAndStays14MetresBehindTheRider) {
    Ride();
    const Vec3 start = follow->transform().position();
    // The bike jumps sideways as well as forward, so a camera copying its x would fail. At z = 300
    // the camera must be at 286.
    for (auto [x, z] : {std::pair{5.0f, 0.0f}, {-12.0f, 300.0f}, {19.5f, 2500.5f}}) {
        Vec3 p = bike->transform().position();
        bike->transform().SetPosition({x, p.y, z});
        Frame();
        const Vec3 camera = follow->transform().position();
        EXPECT_EQ(camera.x, start.x);
        EXPECT_EQ(camera.y, start.y);
        EXPECT_FLOAT_EQ(camera.z, z - 14.0f);
    }
}

TEST_F(CameraFollowTest, FinishedItRunsOnByItselfAt14MetresASecond) {
    Ride();
    follow->isFinished = true;
    const float z = follow->transform().position().z;
    scene.RunFor(2.0);
    // Two seconds at 14 metres a second make 28.
    EXPECT_NEAR(follow->transform().position().z, z + 28.0f, 1e-3f);
}

}  // namespace
}  // namespace ls::test
