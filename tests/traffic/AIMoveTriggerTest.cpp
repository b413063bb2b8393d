#include "traffic/AIMoveTrigger.h"

#include <gtest/gtest.h>

#include "support/TrafficFixture.h"

namespace ls::test {
namespace {

TEST(AIMoveTrigger, SideSensorsBlockTheirSideWhileSomethingIsThere) {
    struct Row {
        const char* what;
        float side;  // +1 right of the car, -1 left
        bool isCar;
        const char* tag;  // of a wall
        bool blocks;
    };
    const Row rows[] = {
        {"car on the right", +1, true, "", true},
        {"road side on the right", +1, false, "Road", true},
        {"plain wall on the right", +1, false, "", false},
        {"car on the left", -1, true, "", true},
        {"road side on the left", -1, false, "Road", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TrafficScene s;
        TrafficCar& car = s.Car({5, 0, 0});
        s.Run(1);
        Vec3 at{5 + 10 * row.side, 0.75f, 0};
        GameObject& blocker = row.isCar ? s.Car(at).gameObject() : s.Place("TestWall", at);
        if (*row.tag) blocker.SetTag(row.tag);
        s.Run(2);
        bool& blockedSide = row.side > 0 ? car.canRight : car.canLeft;
        bool& otherSide = row.side > 0 ? car.canLeft : car.canRight;
        EXPECT_EQ(blockedSide, !row.blocks);
        EXPECT_TRUE(otherSide);
        blocker.transform().SetPosition({at.x, at.y, 100});
        s.Run(2);
        EXPECT_TRUE(blockedSide) << "free again once it left";
    }
}

}  // namespace
}  // namespace ls::test
