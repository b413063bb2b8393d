/*
 * Checks that entering a score volume raises the overtake count once, and only at a speed of 100
 * or more, by moving the rider in and out of one placed at z 40.
 */
#include <gtest/gtest.h>

#include "platform/scenes/Content.h"
#include "ride/ScoreTrigger.h"
#include "support/RideFixture.h"

namespace ls::test {
namespace {

struct ScoreVolumeFixture : ::testing::Test, RideFixture {
    void SetUp() override {
        Load();
        scene->Instantiate(*scene->content().GetTemplate("TestScoreVolume"), {5, 0.75f, 40}, Quat());
        scene.Run(1);
    }
    /// Drives the rider to z at `speed`: into the volume at 40, out of it elsewhere.
    void RideTo(float z, float speed) {
        Pin(speed);
        Vec3 p = bike->transform().position();
        bike->transform().SetPosition({p.x, p.y, z});
        scene.Run(3);
    }
};

TEST_F(ScoreVolumeFixture, EntersScoreFromOneHundredOn) {
    struct Case {
        float speed;
        int overtakes;
    };
    // 99.99 fails and 100 passes: the limit itself counts, and the speed is not rounded up to it.
    for (const Case c : {Case{99.0f, 0}, Case{99.99f, 0}, Case{100.0f, 1}, Case{180.0f, 1}}) {
        manager->totalOvertake = 0;
        RideTo(40, c.speed);
        EXPECT_EQ(manager->totalOvertake, c.overtakes) << c.speed;
        // Leaving makes the next case a new entry.
        RideTo(0, c.speed);
    }
}

TEST_F(ScoreVolumeFixture, LeavingAndEnteringAgainScoresAgainButStayingInsideDoesNot) {
    RideTo(40, 120);
    // Still inside at 41, so no second point.
    RideTo(41, 120);
    EXPECT_EQ(manager->totalOvertake, 1);
    RideTo(60, 120);
    RideTo(40, 120);
    EXPECT_EQ(manager->totalOvertake, 2);
}

}  // namespace
}  // namespace ls::test
