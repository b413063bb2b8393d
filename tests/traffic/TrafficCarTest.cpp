/*
 * Exercises the traffic car in small scenes: its cruising pace, braking behind obstacles, lane
 * changes, contact with other cars, and stopping. The lane change tests mostly start the car's own
 * routines by hand, then step the scene and read the state off public fields such as the
 * indicators, the lane number and the side flags. Where a routine is started by hand, a frame is
 * run first and the lane number is set to match the car's x. Times are counted in scene time, at
 * 60 frames a second.
 */
#include "traffic/TrafficCar.h"

#include <gtest/gtest.h>

#include <set>

#include "data/PrefKeys.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "rider/BikeController.h"
#include "support/TrafficFixture.h"
#include "traffic/AIMoveTrigger.h"
#include "traffic/Traffic_Light.h"
#include "traffic/VehicleSpawner.h"

namespace ls::test {
namespace {

using Ind = TrafficCar::IndicatorsOn;
// The length of one frame, from which the easing steps, the shove and the position tolerance below
// are computed.
constexpr float kDt = 1.0f / 60.0f;

// The pace is the catalog's for the bike ridden (content/catalog.json); the car template's own is 30 to 40
// and 7 s.
TEST(TrafficCar, CruisingPushAndLaneChangeDelayFollowTheRidersBike) {
    struct Row {
        const char* rider;
        int catalogBike;  // -2: no rider in the scene; -1: a rider outside the catalog
        float minForce, maxForce;
        std::set<float> delays;
    };
    const Row rows[] = {
        {"bike 0", 0, 45, 50, {14, 15}},
        {"bike 1", 1, 50, 60, {13, 14}},
        {"bike 2", 2, 60, 70, {11, 12}},
        {"bike 3", 3, 60, 70, {10, 11}},
        {"a bike the catalog does not have", 4, 30, 40, {7}},
        {"a bike outside the catalog", -1, 30, 40, {7}},
        {"no rider", -2, 30, 40, {7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rider);
        TrafficScene s;
        if (row.catalogBike > -2)
            s.Rider("Rider", {0, 0, -100}).AddComponent<BikeController>().catalogBike = row.catalogBike;
        std::vector<TrafficCar*> cars;
        // Thirty cars, 50 m apart to keep clear of each other, give the random delay enough draws
        // for the set comparison below, which needs each listed delay to turn up. If two delays
        // are equally likely, the chance of missing one in 30 draws is about 2 in a billion.
        for (int i = 0; i < 30; ++i) cars.push_back(&s.Car({0, 0, 50.0f * i}));
        s.Run(1);
        std::set<float> delays;
        for (TrafficCar* car : cars) {
            EXPECT_EQ(car->minForce, row.minForce);
            EXPECT_EQ(car->maxForce, row.maxForce);
            EXPECT_GE(car->startSpeed, row.minForce);
            EXPECT_LE(car->startSpeed, row.maxForce);
            EXPECT_EQ(car->moveSpeed, car->startSpeed);
            delays.insert(car->sideMovingRandomize);
        }
        EXPECT_EQ(delays, row.delays);
    }
}

// Follows one braking cycle: the car sees the wall, eases its push towards 20 and its drag towards
// 3, and lets go after the wall is gone. Each frame covers 2 * kDt, one thirtieth, of what
// remains, so a cruise of 35 drops to 34.5 on the first braked frame.
TEST(TrafficCar, RayEasesPushAndDragBehindAnObstacleAndLetsGoWhenClear) {
    TrafficScene s;
    TrafficCar& car = s.Car({0, 0, 0});
    Rigidbody& body = *car.GetComponent<Rigidbody>();
    // the wall's origin 20 m ahead of the ray's origin
    GameObject& wall = s.Place("TestWall", {0, 0.75f, 22.4f});
    s.Run(1);
    const float cruise = car.startSpeed;
    ASSERT_FALSE(car._brakeInput);
    // The second frame is the first on which the ray counts, so exactly one easing step has been
    // made when the values are compared.
    s.Run(1);
    EXPECT_TRUE(car._brakeInput);
    EXPECT_FLOAT_EQ(car.moveSpeed, Lerp(cruise, 20.0f, 2 * kDt));
    EXPECT_FLOAT_EQ(body.drag, Lerp(1.0f, 3.0f, 2 * kDt));
    s.RunFor(3);
    EXPECT_NEAR(car.moveSpeed, 20.0f, 0.1f);
    EXPECT_NEAR(body.drag, 3.0f, 0.01f);

    s.engine().Destroy(&wall);
    double lastHit = 0;
    // The push returns to cruise in a single frame once the ray is clear, so the loop ends there
    // and lastHit keeps the time just before that frame. The lamp times below count from it.
    while (car.moveSpeed != cruise) {
        lastHit = s.engine().time().time;
        s.Run(1);
    }
    float drag = body.drag;
    s.Run(1);
    EXPECT_EQ(car.moveSpeed, cruise) << "the push jumps back at once";
    EXPECT_FLOAT_EQ(body.drag, Lerp(drag, 1.0f, 2 * kDt)) << "the drag eases back";
    // brake lamps stay lit for 3 s after the last hit
    while (s.engine().time().time < lastHit + 2.95) s.Run(1);
    // The checks at 2.95 s and about 3.05 s lie on either side of the 3 s limit, with a few frames
    // to spare each way.
    EXPECT_TRUE(car._brakeInput);
    s.RunFor(0.1);
    EXPECT_FALSE(car._brakeInput);
}

// ---- lane changes ----

enum class Phase { Ready, Waiting, Signalling, Shifting };

// Sorts the car's flags into one phase. The order of the checks matters: the indicator stays on
// during a shift, so moveRight and moveLeft have to be looked at before it. SideMove tells ready
// from waiting only when the car neither shifts nor signals to one side.
Phase PhaseOf(const TrafficCar& car) {
    if (car.moveRight || car.moveLeft) return Phase::Shifting;
    if (car.indicatorsOn == Ind::Right || car.indicatorsOn == Ind::Left) return Phase::Signalling;
    return car.SideMove ? Phase::Ready : Phase::Waiting;
}

using Starter = Routine (TrafficCar::*)();

// One expected state of a car during its lane change. The lane is the car's own count, which
// changes when the shift begins and not when it ends: the 7.5 s sample of AI_StateRight is still
// shifting but already in lane 2.
struct Sample {
    double at;  // seconds after the routine started
    Phase phase;
    int lane;
    Ind indicator;
};

// Steps the scene to each sample in turn and compares the car with it. Time only moves forward, so
// samples must be in ascending order. A sample at 0.0 is checked before another frame runs, right
// after the routine was started.
void ExpectTimeline(TrafficScene& s, TrafficCar& car, const std::vector<Sample>& samples) {
    double t0 = s.engine().time().time;
    for (const Sample& sample : samples) {
        while (s.engine().time().time < t0 + sample.at) s.Run(1);
        SCOPED_TRACE("at " + std::to_string(sample.at) + " s");
        EXPECT_EQ(PhaseOf(car), sample.phase);
        EXPECT_EQ(car.TrafficCarLineNo, sample.lane);
        EXPECT_EQ(car.indicatorsOn, sample.indicator);
    }
}

TEST(TrafficCar, LaneChangesPassWaitingSignallingShiftingAndReady) {
    struct Row {
        const char* name;
        Starter start;
        int lane;
        int step;
        std::vector<Sample> timeline;  // the template's delay is 7 s
    };
    const Row rows[] = {
        {"AI_StateRight",
         &TrafficCar::AI_StateRight,
         1,
         +1,
         {{1.0, Phase::Waiting, 1, Ind::Off},
          {5.5, Phase::Signalling, 1, Ind::Right},
          {7.5, Phase::Shifting, 2, Ind::Right},
          {9.8, Phase::Ready, 2, Ind::Off}}},
        {"AI_StateLeft",
         &TrafficCar::AI_StateLeft,
         2,
         -1,
         {{1.0, Phase::Waiting, 2, Ind::Off},
          {5.5, Phase::Signalling, 2, Ind::Left},
          {7.5, Phase::Shifting, 1, Ind::Left},
          {9.8, Phase::Ready, 1, Ind::Off}}},
        {"AI_StateRightHorn",
         &TrafficCar::AI_StateRightHorn,
         1,
         +1,
         {{0.05, Phase::Signalling, 1, Ind::Right},
          {0.3, Phase::Shifting, 2, Ind::Right},
          {2.8, Phase::Ready, 2, Ind::Off}}},
        {"AI_StateLeftHorn",
         &TrafficCar::AI_StateLeftHorn,
         2,
         -1,
         {{0.0, Phase::Signalling, 2, Ind::Left},
          {0.3, Phase::Shifting, 1, Ind::Left},
          {2.8, Phase::Ready, 1, Ind::Off}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrafficScene s;
        // Lane centres lie 10 m apart, starting at x = -15 for lane 0, so lane 1 is at -5 and lane
        // 2 at 5.
        float x = -15.0f + 10.0f * row.lane;
        TrafficCar& car = s.Car({x, 0, 0}, true);
        car.TrafficCarLineNo = row.lane;
        s.Run(1);
        car.StartRoutine(row.name, (car.*row.start)());
        ExpectTimeline(s, car, row.timeline);
        // one lane over, at 4 m/s for 2.5 s, ending on the frame after it reached the lane
        EXPECT_NEAR(car.transform().position().x, x + 10.0f * row.step, 10.0f * 0.4f * kDt + 1e-3f);
        EXPECT_TRUE(car.SideMove);
    }
}

// The horn sounds while the car is waiting, signalling or shifting, the three busy phases of the
// timeline above at 1.0, 5.5 and 7.5 s. The change to the right must carry on regardless and end
// in lane 2 at x = 5.
TEST(TrafficCar, HornOnABusyCarDoesNothing) {
    for (double busyAt : {1.0, 5.5, 7.5}) {
        SCOPED_TRACE(busyAt);
        TrafficScene s;
        TrafficCar& car = s.Car({-5, 0, 0}, true);
        car.TrafficCarLineNo = 1;
        s.Run(1);
        car.StartRoutine("AI_StateRight", car.AI_StateRight());
        s.RunFor(busyAt);
        car.StartRoutine("AI_StateLeftHorn", car.AI_StateLeftHorn());
        s.RunFor(0.5);
        EXPECT_FALSE(car.moveLeft);
        EXPECT_NE(car.indicatorsOn, Ind::Left);
        // Long enough for the earliest horn too: 1 + 0.5 + 12 = 13.5 s, well past the 9.5 s or so
        // that a whole change takes.
        s.RunFor(12);
        EXPECT_EQ(car.TrafficCarLineNo, 2);
        EXPECT_NEAR(car.transform().position().x, 5.0f, 0.1f);
    }
}

// Lets AI_State pick a side by canLeft and canRight, which are set by hand after the first frame.
// With one free side the car has changed to it and is ready again within 10 s. With none it stays
// put but keeps looking, so freeing a side later is enough to make it move.
TEST(TrafficCar, RandomSideChangeTakesTheFreeSideOrLooksAgainLater) {
    struct Row {
        int lane;
        bool canLeft, canRight;
        int endLane;  // -1: both sides blocked
    };
    const Row rows[] = {{1, false, true, 2}, {2, true, false, 1}, {1, false, false, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lane);
        TrafficScene s;
        float x = -15.0f + 10.0f * row.lane;
        TrafficCar& car = s.Car({x, 0, 0}, true);
        car.TrafficCarLineNo = row.lane;
        s.Run(1);
        car.canLeft = row.canLeft;
        car.canRight = row.canRight;
        car.StartRoutine("AI_State", car.AI_State());
        s.RunFor(10);
        if (row.endLane >= 0) {
            EXPECT_EQ(car.TrafficCarLineNo, row.endLane);
            EXPECT_EQ(PhaseOf(car), Phase::Ready);
            continue;
        }
        EXPECT_EQ(PhaseOf(car), Phase::Ready) << "blocked on both sides: it stays in its lane, ready";
        EXPECT_EQ(car.TrafficCarLineNo, row.lane);
        EXPECT_FLOAT_EQ(car.transform().position().x, x);
        // still blocked a while later, then the right side frees: it looks again and changes by itself
        s.RunFor(5);
        EXPECT_EQ(PhaseOf(car), Phase::Ready);
        car.canRight = true;
        s.RunFor(3.5);
        EXPECT_EQ(car.indicatorsOn, Ind::Right) << "a new look within 3 s finds the free side and signals";
        s.RunFor(5);
        EXPECT_EQ(car.TrafficCarLineNo, row.lane + 1);
        EXPECT_NEAR(car.transform().position().x, x + 10.0f, 0.1f);
        EXPECT_EQ(PhaseOf(car), Phase::Ready);
    }
}

// A car that found both sides blocked counts as ready and not as busy, so it must answer the horn,
// unlike the cars in the busy test above. AI_State has already run for 10 s by then, and its
// repeated looks must not keep the horn's routine from signalling within 0.05 s.
TEST(TrafficCar, ACarBlockedOnBothSidesStillYieldsToTheHorn) {
    TrafficScene s;
    TrafficCar& car = s.Car({-5, 0, 0}, true);
    car.TrafficCarLineNo = 1;
    s.Run(1);
    car.canLeft = car.canRight = false;
    car.StartRoutine("AI_State", car.AI_State());
    s.RunFor(10);
    ASSERT_EQ(PhaseOf(car), Phase::Ready);
    // the lane to the right frees just as the horn sounds
    car.canRight = true;
    car.StartRoutine("AI_StateRightHorn", car.AI_StateRightHorn());
    s.RunFor(0.05);
    EXPECT_EQ(car.indicatorsOn, Ind::Right);
    s.RunFor(5);
    EXPECT_EQ(car.TrafficCarLineNo, 2);
    EXPECT_NEAR(car.transform().position().x, 5.0f, 0.1f);
    EXPECT_EQ(PhaseOf(car), Phase::Ready);
}

// Checks which sides the random choice may take. With way 0 the outer lanes 0 and 3 can only go
// inward and the middle lanes go either way. With way 1, lane 2 may only go right and lane 3 only
// left, so those cars keep to lanes 2 and 3, and cars in lanes 0 and 1 do not change at all.
TEST(TrafficCar, RandomLaneDecisionDependsOnLaneAndWay) {
    struct Row {
        int way;
        int lane;
        std::set<int> steps;  // the lane changes that may happen; none for an empty set
    };
    const Row rows[] = {{0, 0, {+1}}, {0, 3, {-1}}, {0, 1, {-1, +1}}, {0, 2, {-1, +1}},
                        {1, 0, {}},   {1, 1, {}},   {1, 2, {+1}},     {1, 3, {-1}}};
    for (const Row& row : rows) {
        SCOPED_TRACE("way " + std::to_string(row.way) + " lane " + std::to_string(row.lane));
        TrafficScene s;
        s.scene.prefs->SetInt(keys::kWayId, row.way);
        std::vector<TrafficCar*> cars;
        // standing cars in one column: they decide and signal, their lane number tells the side
        for (int i = 0; i < 150; ++i) {
            cars.push_back(&s.Car({-15.0f + 10.0f * row.lane, 0, 40.0f * i}));
            cars.back()->TrafficCarLineNo = row.lane;
            cars.back()->raycastSpot = nullptr;  // no rays: only the decision matters here
        }
        // The lane number changes when the shift begins, at about 7 s with the template's delay.
        // At 7.5 s the first decision can therefore be read from it, while the shift itself is
        // still under way and no second decision has been made.
        s.RunFor(7.5);
        std::set<int> seen;
        for (TrafficCar* car : cars)
            if (car->TrafficCarLineNo != row.lane) seen.insert(car->TrafficCarLineNo - row.lane);
        // Each step seen has to be allowed, and steps must turn up exactly where the row allows
        // some. A row such as {-1, +1} passes with either one.
        for (int step : seen) EXPECT_TRUE(row.steps.count(step)) << "unexpected step " << step;
        EXPECT_EQ(seen.empty(), row.steps.empty());
    }
}

// Every kind the level's spawner drops is a traffic car: it drives on its own push whatever keys the
// player holds, its lamps and side sensors serve it, and the horn moves it aside.
TEST(TrafficCar, EveryKindTheSpawnerDropsIsTrafficThatThePlayersKeysDoNotDrive) {
    // The names are kept as strings because the level scene, and the spawner with it, ends with
    // the inner block. The loop further down places each kind again by name in a scene of its own.
    std::vector<std::string> kinds;
    {
        TestScene level(DefaultContentDir());
        level->LoadSceneNow("Level1");
        const VehicleSpawner* spawner = level->FindObjectOfType<VehicleSpawner>();
        ASSERT_NE(spawner, nullptr);
        for (const TemplateRef& t : spawner->vehicles) kinds.push_back(t.tmpl->name());
    }
    // Fixes the count, so an emptied list cannot pass by looping over nothing. Adding a kind to
    // the spawner means changing this number.
    ASSERT_EQ(kinds.size(), 8u);
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        std::vector<float> speeds;
        // Escape stands for no driving key, so its speed is the baseline that those with W and S
        // are compared with after the loop.
        for (Key key : {Key::Escape, Key::W, Key::S}) {
            TrafficScene s;
            s.Place("TestGround", {});
            GameObject& copy = s.Place(kind, {-5, 0, -200});
            TrafficCar* car = copy.GetComponent<TrafficCar>();
            ASSERT_NE(car, nullptr) << "no traffic car's behaviour";
            // The car counts lanes from this number, so it is set to match x = -5, the centre of
            // lane 1. The horn then has to bring it to lane 2 at x = 5.
            car->TrafficCarLineNo = 1;
            int brakeLamps = 0, indicators = 0, sensors = 0;
            // Only direct children are looked at, so a lamp or sensor nested deeper in a template
            // would not be counted.
            for (Transform* child : copy.transform().children()) {
                if (auto* lamp = child->gameObject().GetComponent<Traffic_Light>()) {
                    brakeLamps += lamp->lightType == Traffic_Light::LightType::BrakeLight;
                    indicators += lamp->lightType == Traffic_Light::LightType::Indicator;
                }
                sensors += child->gameObject().GetComponent<AIMoveTrigger>() != nullptr;
            }
            EXPECT_EQ(brakeLamps, 2);
            EXPECT_EQ(indicators, 4);
            EXPECT_EQ(sensors, 2);
            s.engine().input().SetKey(key, true);
            s.RunFor(4);
            // Read before the horn sounds, so the lane change has no part in the comparison of
            // speeds.
            speeds.push_back(copy.GetComponent<Rigidbody>()->velocity().z);
            // the horn: signal, then one lane over to the right
            car->StartRoutine("AI_StateRightHorn", car->AI_StateRightHorn());
            s.RunFor(0.05);
            EXPECT_EQ(car->indicatorsOn, Ind::Right);
            s.RunFor(3);
            EXPECT_EQ(car->TrafficCarLineNo, 2);
            EXPECT_NEAR(copy.transform().position().x, 5.0f, 0.1f);
        }
        EXPECT_GT(speeds[0], 5.0f) << "it drives";
        EXPECT_FLOAT_EQ(speeds[1], speeds[0]) << "the throttle key does not reach it";
        EXPECT_FLOAT_EQ(speeds[2], speeds[0]) << "nor the brake key";
    }
}

// The game's own kinds: each one's forward ray finds every kind ahead in its lane, and the rider.
TEST(TrafficCar, EveryKindsRaySeesEveryKindAndTheRiderAhead) {
    const std::vector<std::string> kinds = {"TrafficCar_Hatchback", "TrafficCar_Saloon", "TrafficCar_Estate",
                                            "TrafficCar_Taxi",      "TrafficCar_Van",    "TrafficCar_Pickup",
                                            "TrafficCar_Bus",       "TrafficCar_Police"};
    // Each kind is tried behind each kind, itself included, and behind the rider: 8 * 9 = 72
    // scenes.
    std::vector<std::string> ahead = kinds;
    ahead.push_back("rider");
    // A failed ASSERT_ returns from the function it stands in. Inside this lambda it ends just the
    // one pair, and the loops below go on to the next.
    auto check = [](const std::string& kind, const std::string& obstacle) {
        {
            SCOPED_TRACE(kind + " behind " + obstacle);
            TrafficScene s;
            s.Place("TestGround", {});
            TrafficCar* car = s.Place(kind, {0, 0, -100}).GetComponent<TrafficCar>();
            ASSERT_NE(car, nullptr) << "a kind without the traffic car's behaviour";
            // The car and any traffic car ahead are set inactive so that they stand still and keep
            // their distance. The ray has to work all the same.
            car->isActive = false;
            ASSERT_TRUE(car->raycastSpot);
            // Measured from the ray's origin and not the car's, so the obstacle's origin lies 15 m
            // ahead of the ray whatever the length of the kind.
            const float z = car->raycastSpot->position().z + 15.0f;
            if (obstacle == "rider") {
                // a stand-in with the bike's own solid box, at the rider's height
                const auto* box =
                    s.scene.content->GetTemplate("BikeBase")->prototype().GetComponent<BoxCollider>();
                ASSERT_NE(box, nullptr);
                GameObject& rider = s.Rider("Racer_1(Clone)", {0, 0.43f, z});
                auto* standIn = rider.GetComponent<BoxCollider>();
                standIn->center = box->center;
                standIn->size = box->size;
            } else {
                if (auto* standing = s.Place(obstacle, {0, 0, z}).GetComponent<TrafficCar>())
                    standing->isActive = false;
            }
            s.RunFor(0.5);
            EXPECT_TRUE(car->_brakeInput) << "the ray passed the obstacle by";
            EXPECT_LT(car->moveSpeed, car->startSpeed);
        }
    };
    for (const std::string& kind : kinds)
        for (const std::string& obstacle : ahead) check(kind, obstacle);
}

// Cars a and b stand 3 m apart in one lane, close enough to touch, and both must go. Car c has a
// wall 2.5 m ahead instead and must stay, which shows that contact alone does not remove a car.
TEST(TrafficCar, TouchingAnotherTrafficCarRemovesBothCars) {
    TrafficScene s;
    TrafficCar& a = s.Car({0, 0, 0});
    TrafficCar& b = s.Car({0, 0, 3});
    TrafficCar& c = s.Car({20, 0, 0});
    s.Place("TestWall", {20, 0.75f, 2.5f});
    // Taken before the run, because a and b must not be used once their objects are destroyed.
    // These references turn false when the object is gone.
    auto aAlive = MakeRef(&a.gameObject()), bAlive = MakeRef(&b.gameObject()),
         cAlive = MakeRef(&c.gameObject());
    s.Run(3);
    EXPECT_FALSE(aAlive);
    EXPECT_FALSE(bAlive);
    EXPECT_TRUE(cAlive) << "a wall is not traffic";
}

TEST(TrafficCar, StoppedCarGetsOneShoveAndNoFurtherPush) {
    TrafficScene s;
    TrafficCar& car = s.Car({0, 0, 0}, true);
    Rigidbody& body = *car.GetComponent<Rigidbody>();
    s.RunFor(1);
    EXPECT_GT(body.velocity().z, 0.0f);
    // Force may already be waiting from the last frame, so the shove is measured as the difference
    // from this value. For a moveSpeed of 30 it is 30 * 6000000 / 60 = 3000000.
    Vec3 before = body.pendingForce();
    car.StopAICar();
    EXPECT_FALSE(car.isActive);
    EXPECT_EQ(car.indicatorsOn, Ind::All);
    EXPECT_FLOAT_EQ(body.pendingForce().z - before.z, car.moveSpeed * 6000000.0f * kDt);
    // These frames use up the shove. An active car would have added new force by the end of them,
    // so a zero afterwards shows that the push has ended.
    s.Run(3);
    EXPECT_EQ(body.pendingForce(), Vec3()) << "no push once stopped";
}

}  // namespace
}  // namespace ls::test
