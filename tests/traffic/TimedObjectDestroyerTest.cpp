/*
 * Checks that an object's life is counted in scaled game time.
 */
#include "traffic/TimedObjectDestroyer.h"

#include <gtest/gtest.h>

#include "support/TestScene.h"

namespace ls::test {
namespace {

TEST(TimedObjectDestroyer, RemovesItsObjectAfterItsLifeTimeOfGameTime) {
    TestScene scene;
    GameObject& object = scene->CreateObject("Spark");
    object.AddComponent<TimedObjectDestroyer>().lifeTime = 2;
    auto alive = MakeRef(&object);
    scene.RunFor(1.95);
    EXPECT_TRUE(alive);
    scene->time().timeScale = 0;
    // RunFor counts unscaled time, so these 5 s add nothing: 1.95 s before and 0.1 s after make
    // 2.05.
    scene.RunFor(5);
    EXPECT_TRUE(alive) << "a paused game holds the clock";
    scene->time().timeScale = 1;
    scene.RunFor(0.1);
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace ls::test
