/*
 * Checks how the road is built ahead of a rider: entering a segment's trigger lays the next
 * segment where the entered one ends, in a cycle tracked by RoadManager's roadIndex. RoadScene
 * sets up a small test road; its Enter moves an object into a segment and out again, and Segments
 * shows what was laid as a result. Other tests cover scene faults, which are logged once, and the
 * cars a segment brings along. The last test rides three levels and samples the road once a
 * second.
 */
#include "ride/NextTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "ride/RoadManager.h"
#include "rider/Autopilot.h"
#include "rider/BikeController.h"
#include "support/TrafficFixture.h"

namespace ls::test {
namespace {

struct RoadScene {
    TrafficScene s;
    RoadManager* manager = nullptr;
    GameObject* rider = nullptr;

    // Passing false leaves the scene without a RoadManager, and manager stays null. The rider
    // waits at z -500, away from the segments, so nothing is entered before Enter is called.
    explicit RoadScene(bool withManager = true) {
        if (withManager) manager = &s.engine().CreateObject("RoadManager").AddComponent<RoadManager>();
        rider = &s.Rider("Rider", {0, 0, -500});
    }
    GameObject& Lay(const std::string& segment, float z = 0) { return s.Place(segment, {0, 0, z}); }
    /// Every segment in the scene, oldest first.
    std::vector<GameObject*> Segments() {
        std::vector<GameObject*> out;
        // Objects marked for destruction can still be in the list, so they are skipped along with
        // empty slots. The oldest-first order rests on the engine listing objects in the order
        // they were created.
        for (auto& go : s.engine().objects())
            if (go && !go->destroyPending() && go->GetComponent<NextTrigger>()) out.push_back(go.get());
        return out;
    }
    /// Rides into the segment's trigger and out again.
    void Enter(GameObject& who, const GameObject& segment) {
        Vec3 p = segment.transform().position();
        who.transform().SetPosition({0, 0, p.z + 5});
        s.Run(2);
        // Moving back out ends the contact, so another Enter on the same segment counts as a new
        // entry.
        who.transform().SetPosition({0, 0, -500});
        s.Run(2);
    }
};

TEST(NextTrigger, EachEntryLaysTheNextSegmentOfTheCycleRightAhead) {
    RoadScene road;
    road.Lay("TestSegA");
    road.s.Run(1);
    struct Step {
        const char* name;
        float z;  // the segment before it ends there: A is 100 m long, B 60 m, C 80 m
    };
    // Each start is the previous start plus the previous length: 0 + 100 = 100, 100 + 60 = 160,
    // 160 + 80 = 240, 240 + 100 = 340. After C the cycle wraps round to A.
    const Step steps[] = {{"TestSegB(Clone)", 100},
                          {"TestSegC(Clone)", 160},
                          {"TestSegA(Clone)", 240},
                          {"TestSegB(Clone)", 340}};
    for (const Step& step : steps) {
        std::vector<GameObject*> before = road.Segments();
        road.Enter(*road.rider, *before.back());
        std::vector<GameObject*> after = road.Segments();
        ASSERT_EQ(after.size(), before.size() + 1) << "one segment per entry";
        EXPECT_EQ(after.back()->name(), step.name);
        EXPECT_EQ(after.back()->transform().position(), (Vec3{0, 0, step.z}));
    }
}

TEST(NextTrigger, AStartIndexPastTheEndStartsTheCycleAtItsFirstEntry) {
    RoadScene road;
    road.manager->roadIndex = 7;
    GameObject& first = road.Lay("TestSegB");
    road.s.Run(1);
    road.Enter(*road.rider, first);
    // An index of 7 wraps to 0 instead of being used to look up a name past the end of the list.
    EXPECT_EQ(road.manager->roadIndex, 0);
    EXPECT_EQ(road.Segments().back()->name(), "TestSegA(Clone)");
}

TEST(NextTrigger, ATrafficCarEnteringLaysNothing) {
    RoadScene road;
    GameObject& first = road.Lay("TestSegA");
    road.s.Run(1);
    road.Enter(road.s.Car({0, 0, -500}).gameObject(), first);
    EXPECT_EQ(road.Segments().size(), 1u);
    // The index must stay put too: if traffic moved it on, the rider's next entry would skip a
    // segment.
    EXPECT_EQ(road.manager->roadIndex, 0);
}

TEST(NextTrigger, ANameThatNamesNoTemplateIsLoggedOnceAndLaysNothing) {
    RoadScene road;
    GameObject& first = road.Lay("TestSegBroken");
    road.s.Run(1);
    Log::StartCapture();
    road.Enter(*road.rider, first);
    EXPECT_EQ(road.Segments().size(), 1u) << "the road ends here";
    road.Enter(*road.rider, first);
    EXPECT_EQ(road.Segments().back()->name(), "TestSegA(Clone)") << "the cycle goes on past the gap";
    // This third entry lays nothing, so two segments remain, and it must not add a second log line
    // either.
    road.Enter(*road.rider, first);
    std::string log = Log::StopCapture();
    EXPECT_EQ(road.Segments().size(), 2u);
    const std::string line = "\"NoSuchSegment\" cannot be laid";
    auto at = log.find(line);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(line, at + line.size()), std::string::npos) << "logged once: " << log;
}

TEST(NextTrigger, SceneFaultsAreLoggedAndLayNothing) {
    struct Row {
        const char* what;
        bool withManager;
        void (*spoil)(NextTrigger&);
        const char* logged;
    };
    const Row rows[] = {
        {"no road manager", false, [](NextTrigger&) {}, "no RoadManager"},
        {"no segment names", true, [](NextTrigger& t) { t.roadPrefabs.clear(); }, "names no segment"},
        {"no root to measure", true, [](NextTrigger& t) { t.root = nullptr; }, "no mesh to measure"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RoadScene road(row.withManager);
        GameObject& first = road.Lay("TestSegA");
        // The fault is in place before the first frame, but capture starts after it, so the
        // message looked for has to come from the entries. Two entries must produce it once.
        row.spoil(*first.GetComponent<NextTrigger>());
        road.s.Run(1);
        Log::StartCapture();
        road.Enter(*road.rider, first);
        road.Enter(*road.rider, first);
        std::string log = Log::StopCapture();
        EXPECT_EQ(road.Segments().size(), 1u);
        auto at = log.find(row.logged);
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(row.logged, at + 1), std::string::npos) << "once: " << log;
    }
}

TEST(NextTrigger, OwnCarsStartAfterTheDelayAndTheGroupIsSetFree) {
    RoadScene road;
    GameObject& segment = road.Lay("TestSegParked", 200);
    auto car = [&](const char* path) {
        return segment.transform().Find(path)->gameObject().GetComponent<TrafficCar>();
    };
    // The cars are looked up before the first frame, because that frame detaches the Vehicles
    // group and its path would no longer lead anywhere.
    TrafficCar* parked = car("Parked");
    TrafficCar* hidden = car("Hidden");
    TrafficCar* grouped = car("Vehicles/Grouped");
    road.s.Run(1);
    Transform& group = grouped->transform().parent()->gameObject().transform();
    EXPECT_EQ(group.parent(), nullptr);
    EXPECT_EQ(group.position(), (Vec3{0, 0, 260})) << "keeps its place in the world";
    // The two runs straddle the delay: after 0.95 s the parked car is still off, after 1.05 s it
    // is on.
    road.s.RunFor(0.95);
    EXPECT_FALSE(parked->isActive);
    road.s.RunFor(0.1);
    EXPECT_TRUE(parked->isActive);
    EXPECT_FALSE(hidden->isActive) << "hidden cars stay off";
    EXPECT_FALSE(grouped->isActive) << "the group is no longer the segment's";
}

}  // namespace
}  // namespace ls::test

namespace ls::test {
namespace {

// The game's own levels: however far the rider goes, a road lies under and ahead of it and what is
// left behind is removed.
TEST(NextTrigger, TheLevelsRoadReachesAheadOfTheRiderAndIsClearedBehind) {
    for (const char* level : {"Level1", "Level2", "Level3"}) {
        SCOPED_TRACE(level);
        TestScene scene(DefaultContentDir());
        scene.prefs->SetFloat(keys::kSteerSpeed, 14.0f);
        scene->LoadSceneNow(level);
        auto* bike = scene->FindObjectOfType<BikeController>();
        ASSERT_NE(bike, nullptr);
        // ridden clear of the traffic, so that no crash holds the rider back
        scene->CreateObject("Autopilot").AddComponent<Autopilot>().planner.riskChance = 0;
        std::size_t mostSegments = 0;
        for (int second = 0; second < 60; ++second) {
            scene.RunFor(1);
            float z = bike->transform().position().z;
            // Starts far behind the rider, so the first segment found replaces it, and a road with
            // no segments cannot pass the reach check.
            float roadEnd = -1e9f;
            std::size_t segments = 0;
            bool underRider = false;
            for (NextTrigger* trigger : scene->FindObjectsOfType<NextTrigger>()) {
                ++segments;
                Bounds b = trigger->GetComponent<MeshRenderer>()->worldBounds();
                // The far edge is excluded, so a rider exactly on the seam between two segments
                // counts as being on the later one.
                underRider |= b.min.z <= z && z < b.max.z;
                roadEnd = std::max(roadEnd, b.max.z);
            }
            mostSegments = std::max(mostSegments, segments);
            ASSERT_TRUE(underRider) << "at " << second << " s, z " << z;
            EXPECT_GE(roadEnd - z, 190.0f)
                << "the spawner's lane points lie on the road, at " << second << " s";
        }
        // Covering 5000 m in 60 s proves the bike really rode; one standing still could pass the
        // checks above on the road it started on. Over that distance, a limit of five segments per
        // sample holds only if old ones are removed.
        EXPECT_GT(bike->transform().position().z, 5000.0f);
        EXPECT_LE(mostSegments, 5u);
    }
}

}  // namespace
}  // namespace ls::test
