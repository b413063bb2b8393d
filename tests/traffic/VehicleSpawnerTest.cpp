#include "traffic/VehicleSpawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/PrefKeys.h"
#include "rider/BikeController.h"
#include "support/RideFixture.h"
#include "support/TempDir.h"
#include "support/TrafficFixture.h"
#include "traffic/TrafficCensus.h"

namespace ls::test {
namespace {

struct SpawnScene {
    // made before the scene, whose engine counts the traffic with it
    std::shared_ptr<TrafficCensus> census = std::make_shared<TrafficCensus>();
    TestScene scene;
    VehicleSpawner* spawner = nullptr;

    explicit SpawnScene(int way = 0, int driveType = 0, uint32_t seed = 1)
        : scene(FixtureDir(), seed, {census}) {
        scene.prefs->SetInt(keys::kWayId, way);
        scene.prefs->SetInt(keys::kSelectedDriveType, driveType);
        scene->LoadSceneNow("TrafficSpawn");
        spawner = scene->FindObjectOfType<VehicleSpawner>();
    }
    /// The cars made since the scene was loaded, in creation order.
    std::vector<TrafficCar*> Cars() const {
        std::vector<TrafficCar*> cars;
        for (auto& go : scene.engine->objects())
            if (go && !go->destroyPending())
                if (auto* car = go->GetComponent<TrafficCar>()) cars.push_back(car);
        return cars;
    }
};

// Matches on x alone, within 1 mm, since near and far copies in a lane differ in y and z. Gives -1
// when no lane line fits, which can't equal a valid cursor.
int LaneOf(const VehicleSpawner& spawner, const Vec3& p) {
    for (std::size_t i = 0; i < spawner.Lines.size(); ++i)
        if (std::fabs(spawner.Lines[i]->position().x - p.x) < 1e-3f) return static_cast<int>(i);
    return -1;
}

TEST(VehicleSpawner, BatchesRunFromARandomStartLaneWithNearAndFarCopiesAndTheCursorWraps) {
    SpawnScene s;
    VehicleSpawner& spawner = *s.spawner;
    int cursor = spawner.lineNumber;
    std::size_t made = 0;
    std::set<int> counts;
    int near = 0, far = 0, wraps = 0;
    std::set<std::string> kinds;
    for (int batch = 0; batch < 200; ++batch) {
        // each batch on an empty road: copies go only where the spot is free
        for (TrafficCar* car : s.Cars()) s.scene->Destroy(&car->gameObject());
        s.scene.Run(1);
        made = 0;
        const float laneZ = spawner.Lines[0]->position().z;
        spawner.SpawnBatch();
        std::vector<TrafficCar*> cars = s.Cars();
        counts.insert(static_cast<int>(cars.size() - made));
        for (std::size_t i = made; i < cars.size(); ++i) {
            Vec3 p = cars[i]->transform().position();
            if (cursor >= 4) {
                cursor = 0;
                ++wraps;
            }
            ASSERT_EQ(LaneOf(spawner, p), cursor) << "copy " << i;
            EXPECT_EQ(cars[i]->TrafficCarLineNo, cursor);
            kinds.insert(cars[i]->gameObject().name());
            bool isNear = std::fabs(p.y - 0.5f) < 1e-4f && std::fabs(p.z - laneZ) < 1e-4f;
            bool isFar = std::fabs(p.y) < 1e-4f && std::fabs(p.z - laneZ - 34.0f) < 1e-4f;
            ASSERT_TRUE(isNear || isFar) << p.y << " " << p.z;
            if (isFar && i + 1 < cars.size()) {
                // a second far copy in a row would land on this one: it is left out
                Vec3 next = cars[i + 1]->transform().position();
                EXPECT_FALSE(LaneOf(spawner, next) == cursor && std::fabs(next.z - p.z) < 1e-3f);
            }
            if (isNear) {
                ++near;
                ++cursor;  // only a near copy moves the cursor on
            } else {
                ++far;
            }
        }
        made = cars.size();
        EXPECT_EQ(spawner.lineNumber, cursor);
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4})) << "up to 4 - n copies for a start index n of 0 to 3";
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
    EXPECT_GT(wraps, 0);
    EXPECT_EQ(kinds, (std::set<std::string>{"TestCar(Clone)", "TestCarB(Clone)"}));
}

TEST(VehicleSpawner, CopiesGoOnlyWhereTheSpotIsFreeSoNoneVanishOnArrival) {
    for (int way : {0, 1}) {
        SCOPED_TRACE(way);
        SpawnScene s(way);
        s.scene.RunFor(2.5);  // the spawner has found the rider and stands ahead of it
        // standing cars: every batch drops its copies onto the same lane points, far copies onto far ones
        for (int batch = 0; batch < 300; ++batch) {
            s.spawner->SpawnBatch();
            s.scene.Run(2);
        }
        std::vector<TrafficCar*> cars = s.Cars();
        EXPECT_EQ(s.census->collided, 0) << "no copy was dropped onto another car";
        EXPECT_EQ(s.census->removed, 0);
        // one copy at each of the four near and four far spots, and no more
        EXPECT_EQ(cars.size(), 8u);
        for (std::size_t i = 0; i < cars.size(); ++i)
            for (std::size_t j = i + 1; j < cars.size(); ++j) {
                Vec3 a = cars[i]->transform().position(), b = cars[j]->transform().position();
                EXPECT_FALSE(std::fabs(a.x - b.x) < 2.0f && std::fabs(a.z - b.z) < 4.4f)
                    << "cars " << i << " and " << j << " overlap";
            }
        // a spot that is freed takes a copy again
        const std::size_t before = cars.size();
        s.scene->Destroy(&cars.front()->gameObject());
        s.scene.Run(1);
        for (int batch = 0; batch < 50 && s.Cars().size() < before; ++batch) s.spawner->SpawnBatch();
        EXPECT_EQ(s.Cars().size(), before);
    }
}

TEST(VehicleSpawner, TheTwoWayRoadTurnsTheFirstTwoLanesTowardsTheRider) {
    for (int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        SpawnScene s(way);
        s.scene.Run(1);
        for (int batch = 0; batch < 40; ++batch) s.spawner->SpawnBatch();
        std::set<int> lanes;
        for (TrafficCar* car : s.Cars()) {
            int lane = car->TrafficCarLineNo;
            lanes.insert(lane);
            // With way 1, lanes 0 and 1 expect forward z of -1 and lanes 2 and 3 expect +1; with
            // way 0 or 2 all four expect +1.
            bool oncoming = way == 1 && lane < 2;
            EXPECT_NEAR(car->transform().forward().z, oncoming ? -1.0f : 1.0f, 1e-4f) << "lane " << lane;
        }
        EXPECT_EQ(lanes.size(), 4u);
    }
}

// The lane points sit at the catalog's lane centres, and its way turns as many of them as it has oncoming
// lanes.
TEST(VehicleSpawner, LanePointsAndOncomingLanesFollowTheCatalog) {
    TempDir dir;
    dir.Write("catalog.json", R"({"bikes": [{"name": "A", "ride": "Racer_1", "model": "BikeModel_Sport"}],
                                  "lanes": [-12, -4, 4, 12],
                                  "ways": [{"name": "One", "oncomingLanes": 0}, {"name": "Two", "oncomingLanes": 1},
                                           {"name": "Three", "oncomingLanes": 3}]})");
    for (int way : {0, 1, 2, 3}) {
        SCOPED_TRACE(way);
        auto content = std::make_shared<SceneLibrary>(
            std::vector<std::filesystem::path>{dir.path(), FixtureDir(), DefaultContentDir()});
        std::shared_ptr<PrefStore> prefs = PrefStore::InMemory();
        prefs->SetInt(keys::kWayId, way);
        Engine engine(EngineSetup{content, prefs, 1});
        engine.LoadSceneNow("TrafficSpawn");
        engine.RunFrame(1.0f / 60.0f);
        const VehicleSpawner& spawner = *engine.FindObjectOfType<VehicleSpawner>();
        const int oncoming[] = {0, 1, 3, 0};  // a way the catalog does not have is one-way
        ASSERT_EQ(spawner.Lines.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(spawner.Lines[i]->position().x, -12.0f + 8.0f * static_cast<float>(i)) << i;
            const bool turned = static_cast<int>(i) < oncoming[way];
            EXPECT_NEAR((spawner.Lines[i]->rotation() * Vec3{0, 0, 1}).z, turned ? -1.0f : 1.0f, 1e-4f) << i;
        }
    }
}

TEST(VehicleSpawner, DriveTypeThreeHasNoSpawner) {
    SpawnScene s(0, 3);
    // Activated first, so that the lack of cars can't be put down to an idle spawner. After the
    // run the pointer must not be used, hence the fresh lookup.
    s.spawner->isActive = true;
    s.scene.RunFor(10);
    EXPECT_EQ(s.scene->FindObjectOfType<VehicleSpawner>(), nullptr);
    EXPECT_TRUE(s.Cars().empty());
}

TEST(VehicleSpawner, FollowsTheRiderAndSpawnsOnlyWhileActive) {
    SpawnScene s;
    GameObject& rider = *s.scene->FindWithTag("Player");
    Vec3 placed = s.spawner->transform().position();
    s.scene.RunFor(1.9);
    EXPECT_TRUE(s.Cars().empty());
    rider.transform().SetPosition({5, 0.43f, 500});
    s.scene.RunFor(10);
    EXPECT_TRUE(s.Cars().empty()) << "inactive: the waits go on, no batches";
    Vec3 p = s.spawner->transform().position();
    EXPECT_EQ(p.x, placed.x);
    EXPECT_EQ(p.y, placed.y);
    // Only z tracks the rider: at z 500 the spawner sits DistanceFromPlayer further on, while the
    // rider's x of 5 leaves its own x unchanged.
    EXPECT_FLOAT_EQ(p.z, 500 + s.spawner->DistanceFromPlayer);
    s.spawner->isActive = true;
    s.scene.RunFor(3.1);
    EXPECT_FALSE(s.Cars().empty());
    EXPECT_EQ(VehicleSpawner::Instance, s.spawner);
}

TEST(VehicleSpawner, WaitsShortenWithTheRidersSpeed) {
    struct Row {
        float speed;
        float low, high;
    };
    // One bound stays at 1 and the other is 3 - speed / 100: 100 gives 2, 250 gives 0.5 and 400
    // gives -1. Above 200 the moving bound drops below 1 and becomes the low end.
    const Row rows[] = {{0, 1, 3}, {100, 1, 2}, {200, 1, 1}, {250, 0.5f, 1}, {300, 0, 1}, {400, -1, 1}};
    SpawnScene s;
    s.scene.RunFor(2.1);  // the spawner has found the bike
    BikeController& bike = *s.scene->FindObjectOfType<BikeController>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        bike.currentSpeed = row.speed;
        float lo = 1e9f, hi = -1e9f;
        // With 2000 draws over a range at most 2 wide, the extremes come within 0.01 of both
        // bounds almost surely, so the checks catch a range that is too narrow as well as one too
        // wide.
        for (int i = 0; i < 2000; ++i) {
            float wait = s.spawner->RandomizeTime();
            lo = std::min(lo, wait);
            hi = std::max(hi, wait);
        }
        EXPECT_GE(lo, row.low - 1e-5f);
        EXPECT_LE(hi, row.high + 1e-5f);
        EXPECT_NEAR(lo, row.low, 0.01f);
        EXPECT_NEAR(hi, row.high, 0.01f);
    }
}

TEST(VehicleSpawner, AtThreeHundredAndMoreBatchesComeEveryFewFrames) {
    SpawnScene s;
    s.spawner->isActive = true;
    // the bike measures its own speed each step: the pin holds it after the bike's measurement
    auto& pin = s.scene->CreateObject("SpeedPin").AddComponent<SpeedPin>();
    pin.bike = MakeRef(s.scene->FindObjectOfType<BikeController>());
    pin.speed = 400;
    s.scene.RunFor(2.5);
    int batches = 0;
    for (int frame = 0; frame < 5 * 60; ++frame) {
        int64_t before = s.census->spawned;
        // the cars stand: clear them so that every batch finds its spots free
        for (TrafficCar* car : s.scene->FindObjectsOfType<TrafficCar>()) s.scene->Destroy(&car->gameObject());
        s.scene.Run(1);
        if (s.census->spawned != before) ++batches;
    }
    // at standstill waits of 1 s and more allow 5 batches in 5 s at most
    EXPECT_GT(batches, 10) << "waits of 1 s or less, many of them 0 or below";
}

}  // namespace
}  // namespace ls::test
