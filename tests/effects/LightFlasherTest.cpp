/*
 * Runs two road-works scenes and checks how the flasher on the "Beacons" object treats its two
 * lights. In the street scene the intensities are sampled after each frame and condensed into a
 * list of phases, from which order and durations are checked. In the garage scene the object
 * itself is expected to disappear.
 */
#include "effects/LightFlasher.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Light.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// which of the two beacons is lit, frame by frame
struct Phase {
    bool near = false, far = false;
    double from = 0;  // seconds of game time since the scene's first frame
};

TEST(LightFlasher, TheTwoLightsTakeTurnsTheFirstLitForT2AndTheSecondForT1) {
    TestScene scene;
    scene->LoadSceneNow("RoadWorksStreet");
    Transform* beacons = scene->Find("RoadWorks")->transform().Find("Beacons");
    ASSERT_NE(beacons, nullptr);
    auto* flasher = beacons->gameObject().GetComponent<LightFlasher>();
    ASSERT_NE(flasher, nullptr);
    ASSERT_TRUE(flasher->l1 && flasher->l2);

    std::vector<Phase> phases;
    const float dt = 1.0f / 100.0f;
    for (int frame = 1; frame <= 300; ++frame) {
        scene.Run(1, dt);
        const Phase now{flasher->l1->intensity == 1, flasher->l2->intensity == 1, frame * dt};
        ASSERT_TRUE(flasher->l1->intensity == 0 || flasher->l1->intensity == 1);
        ASSERT_FALSE(now.near && now.far) << "never both at once";
        // Only a change opens a new phase, so a phase lasts until the next one's `from`.
        if (phases.empty() || phases.back().near != now.near || phases.back().far != now.far)
            phases.push_back(now);
    }
    // dark for t1 first, then near for t2, far for t1, near for t2...
    ASSERT_GE(phases.size(), 5u);
    EXPECT_FALSE(phases[0].near || phases[0].far);
    EXPECT_NEAR(phases[1].from, 0.3, 0.015);
    // The last phase is left out because the end of the run cuts it short. With lengths of 0.7 and
    // 0.3, phase 1 is near from 0.3 to 1.0 and phase 2 far from 1.0 to 1.3; the tolerance is one
    // and a half frames.
    for (std::size_t i = 1; i + 1 < phases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(phases[i].near, i % 2 == 1);
        EXPECT_EQ(phases[i].far, i % 2 == 0);
        EXPECT_NEAR(phases[i + 1].from - phases[i].from, phases[i].near ? 0.7 : 0.3, 0.015);
    }

    // a pause holds the lights as they are
    const float near = flasher->l1->intensity;
    scene->time().timeScale = 0;
    scene.RunFor(3);
    EXPECT_EQ(flasher->l1->intensity, near);
}

TEST(LightFlasher, InTheGarageItRemovesItsOwnObjectAndLeavesTheLightsDark) {
    TestScene scene;
    scene->LoadSceneNow("RoadWorksGarage");
    Transform* beacons = scene->Find("RoadWorks")->transform().Find("Beacons");
    ASSERT_NE(beacons, nullptr);
    // Taken before the run, because the raw `beacons` pointer must not be used once its object is
    // destroyed.
    auto gone = MakeRef(&beacons->gameObject());
    auto lamp = MakeRef(beacons->Find("Near")->gameObject().GetComponent<Light>());
    scene.RunFor(2);
    EXPECT_FALSE(gone) << "the flasher's object, lamps and all";
    EXPECT_FALSE(lamp);
    EXPECT_NE(scene->Find("RoadWorks"), nullptr) << "the rest of the prop stays";
}

}  // namespace
}  // namespace ls::test
