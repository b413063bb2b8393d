/*
 * Pins down when an object is removed for its distance from the rider. Two limits apply: 300 m
 * behind, whatever distanceToDestroy says, and distanceToDestroy itself in other directions.
 * Checks come at intervals, so the tests run past one before they look.
 */
#include "traffic/DestroyByDistance.h"

#include <gtest/gtest.h>

#include "support/TrafficFixture.h"

namespace ls::test {
namespace {

TEST(DestroyByDistance, RemovesWhatIsFarBehindOrFarAwayAtItsChecks) {
    struct Row {
        const char* what;
        Vec3 offset;  // from the rider
        float distanceToDestroy;
        bool removed;
    };
    const Row rows[] = {
        {"300 m behind", {0, 0, -300}, 1000, true},
        {"299 m behind", {0, 0, -299}, 1000, false},
        {"far ahead", {0, 0, 400}, 400, true},
        {"just short ahead", {0, 0, 399}, 400, false},
        {"far to the side", {400, 0, 0}, 400, true},
        {"behind but near by the removal distance", {0, 0, -250}, 200, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TrafficScene s;
        // Away from the world's origin, so only a distance measured from the rider gives the
        // expected results.
        s.Rider("Rider", {5, 0, 1000});
        GameObject& object = s.engine().CreateObject("Thing");
        object.transform().SetPosition(Vec3{5, 0, 1000} + row.offset);
        object.AddComponent<DestroyByDistance>().distanceToDestroy = row.distanceToDestroy;
        auto alive = MakeRef(&object);
        // The first check falls between 0.9 s and 1.1 s.
        s.RunFor(0.9);
        EXPECT_TRUE(alive) << "not before its first check";
        s.RunFor(0.2);
        EXPECT_EQ(!alive, row.removed);
    }
}

TEST(DestroyByDistance, TheRiderRidingOnLeavesAnObjectBehind) {
    TrafficScene s;
    GameObject& rider = s.Rider("Rider", {0, 0, 0});
    GameObject& object = s.engine().CreateObject("Segment");
    object.AddComponent<DestroyByDistance>().distanceToDestroy = 2000;
    auto alive = MakeRef(&object);
    s.RunFor(3);
    EXPECT_TRUE(alive);
    // Now 310 m behind: past the 300 m limit, though far within the object's own 2000 m.
    rider.transform().SetPosition({0, 0, 310});
    s.RunFor(2.1);
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace ls::test
