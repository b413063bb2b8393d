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
    void PlaceRider(float x, float z) {
        Vec3 p = bike->transform().position();
        bike->transform().SetPosition({x, p.y, z});
    }
};

// The scene places the camera at x 2; it keeps its height and follows the rider 14 m behind, and across
// the road it eases to its share of the rider's distance from x 2 (the game's camera takes 0.85 of it, one
// set to 0 keeps its own x).
TEST_F(CameraFollowTest, KeepsItsHeightStays14MetresBehindAndEasesAcrossToItsShareOfTheRidersLine) {
    for (float share : {0.85f, 0.0f}) {
        SCOPED_TRACE(share);
        Ride();
        EXPECT_EQ(follow->followX, 0.85f) << "the chase camera's template";
        follow->followX = share;
        const Vec3 start = follow->transform().position();
        for (auto [x, z] : {std::pair{5.0f, 0.0f}, {-12.0f, 300.0f}, {19.5f, 2500.5f}}) {
            PlaceRider(x, z);
            Frame();
            const float before = follow->transform().position().x;
            const float aim = start.x + share * (x - start.x);
            for (int i = 0; i < 120; ++i) {
                PlaceRider(x, z);
                Frame();
            }
            const Vec3 camera = follow->transform().position();
            EXPECT_EQ(camera.y, start.y);
            EXPECT_FLOAT_EQ(camera.z, z - 14.0f);
            EXPECT_NEAR(camera.x, aim, 0.01f) << "settled on its line";
            if (share > 0) {
                EXPECT_NE(before, aim) << "eased there, not jumped";
            }
        }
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
