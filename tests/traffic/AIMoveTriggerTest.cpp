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
        // Ten metres to the side of the car at x = 5: x is 15 on the right and -5 on the left.
        Vec3 at{5 + 10 * row.side, 0.75f, 0};
        GameObject& blocker = row.isCar ? s.Car(at).gameObject() : s.Place("TestWall", at);
        if (*row.tag) blocker.SetTag(row.tag);
        s.Run(2);
        // References, so the check after the move reads the flag's new value.
        bool& blockedSide = row.side > 0 ? car.canRight : car.canLeft;
        bool& otherSide = row.side > 0 ? car.canLeft : car.canRight;
        EXPECT_EQ(blockedSide, !row.blocks);
        EXPECT_TRUE(otherSide);
        blocker.transform().SetPosition({at.x, at.y, 100});
        s.Run(2);
        EXPECT_TRUE(blockedSide) << "free again once it left";
    }
}

TEST(AIMoveTrigger, ASideStaysBlockedUntilTheLastOfSeveralHasLeft) {
    struct Row {
        const char* how;  // the first car goes by driving away or by being removed
        bool removeFirst;
    };
    for (const Row row : {Row{"drives away", false}, Row{"is removed", true}}) {
        SCOPED_TRACE(row.how);
        TrafficScene s;
        TrafficCar& car = s.Car({5, 0, 0});
        s.Run(1);
        // two cars beside it on the right, one ahead and one behind, both inside the sensor
        TrafficCar& ahead = s.Car({15, 0, 2});
        TrafficCar& behind = s.Car({15, 0, -2.5f});
        s.Run(2);
        ASSERT_FALSE(car.canRight);
        if (row.removeFirst)
            s.engine().Destroy(&ahead.gameObject());
        else
            ahead.transform().SetPosition({15, 0, 100});
        s.Run(2);
        EXPECT_FALSE(car.canRight) << "the other car is still beside it";
        behind.transform().SetPosition({15, 0, -100});
        s.Run(2);
        EXPECT_TRUE(car.canRight) << "free once the last one left";
        EXPECT_TRUE(car.canLeft);
    }
}

}  // namespace
}  // namespace ls::test

namespace ls::test {
namespace {

// The game's own cars on the first level's road: only the road side beyond the right lane blocks a side.
// They stand staggered along the road, each sensor's reach clear of the next lane's car and of the cars
// parked in the first segment.
TEST(AIMoveTrigger, OnTheLevelsRoadOnlyTheRightmostLaneIsBlockedToTheRight) {
    for (const char* kind : {"TrafficCar_Hatchback", "TrafficCar_Saloon", "TrafficCar_Estate",
                             "TrafficCar_Taxi", "TrafficCar_Van", "TrafficCar_Pickup", "TrafficCar_Bus"}) {
        SCOPED_TRACE(kind);
        TestScene scene(DefaultContentDir());
        scene.prefs->SetInt("SelectedDriveType", 3);
        scene->LoadSceneNow("Level1");
        std::vector<TrafficCar*> cars;
        for (int lane = 0; lane < 4; ++lane)
            cars.push_back(scene
                               ->Instantiate(*scene.content->GetTemplate(kind),
                                             {-15.0f + 10 * lane, 0, 20.0f + 25 * lane}, Quat())
                               .GetComponent<TrafficCar>());
        scene.RunFor(0.5);
        for (int lane = 0; lane < 4; ++lane) {
            ASSERT_NE(cars[lane], nullptr) << "a kind without the traffic car's behaviour";
            EXPECT_EQ(cars[lane]->canRight, lane < 3) << "lane " << lane;
            EXPECT_TRUE(cars[lane]->canLeft) << "lane " << lane;
        }
    }
}

}  // namespace
}  // namespace ls::test
