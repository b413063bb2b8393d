#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Random.h"
#include "rider/PassPlanner.h"

namespace ls::test {
namespace {

// the instance id of test car n (0 names no car)
constexpr uint64_t Id(int n) {
    return static_cast<uint64_t>(n) + 1;
}
const PassPlanner kDefaults;
// a car `dz` metres ahead at x, closing at 150 m/s
PassPlanner::Car Car(int id, float x, float dz, float closing = 150) {
    return {Id(id), x, dz, closing};
}

struct Planned {
    float x;
    uint64_t target;
};
Planned Plan(float riderX, std::vector<PassPlanner::Car> cars, float risk = 0) {
    PassPlanner planner;
    planner.riskChance = risk;
    Random random(3);
    float x = planner.Plan(riderX, cars, random);
    return {x, planner.target()};
}

TEST(PassPlanner, LinesUpBesideTheNextCarInsideItsScoreVolume) {
    struct Case {
        const char* what;
        float riderX;
        std::vector<PassPlanner::Car> cars;
        uint64_t target;
        float side;  // -1 left of the target car, 1 right of it
    };
    const Case cases[] = {
        {"a car ahead in the rider's lane", 5, {Car(0, 5, 120)}, Id(0), 0},
        {"the nearer side of a car in the next lane", 8, {Car(0, 15, 150)}, Id(0), -1},
        {"the soonest of two", 5, {Car(0, -5, 250), Car(1, 15, 150)}, Id(1), -1},
        {"the side away from the road's edge", 15, {Car(0, 17.5f, 150)}, Id(0), -1},
        {"the side clear of a car beside it", 5, {Car(0, 5, 150), Car(1, 8, 152)}, Id(0), -1},
        {"not a car too near to reach in time", -10, {Car(0, 5, 10)}, 0, 0},
        {"not a car beyond the horizon", 5, {Car(0, 5, 600)}, 0, 0},
    };
    for (const Case& c : cases) {
        Planned p = Plan(c.riderX, c.cars);
        EXPECT_EQ(p.target, c.target) << c.what;
        if (!c.target) continue;
        const auto& car =
            *std::find_if(c.cars.begin(), c.cars.end(), [&](auto& k) { return k.id == c.target; });
        const float offset = p.x - car.x;
        EXPECT_GE(std::fabs(offset), kDefaults.minOffset) << c.what;
        EXPECT_LE(std::fabs(offset), kDefaults.maxOffset) << c.what;
        if (c.side != 0) {
            EXPECT_EQ(offset < 0 ? -1.0f : 1.0f, c.side) << c.what;
        }
    }
}

TEST(PassPlanner, WithNothingToPassItKeepsItsLineOrMovesOutOfTheWay) {
    EXPECT_EQ(Plan(5, {}).x, 5);
    // a car it cannot line up beside in time, straight ahead: the nearest clear line
    Planned p = Plan(5, {Car(0, 5, 40)});
    EXPECT_EQ(p.target, 0u);
    EXPECT_GE(std::fabs(p.x - 5), kDefaults.clearance);
    EXPECT_LE(std::fabs(p.x - 5), kDefaults.clearance + 0.6f);
    // too near for any clear line: as far from it as the rider gets
    p = Plan(5, {Car(0, 5, 12)});
    EXPECT_GE(std::fabs(p.x - 5), 1.0f);
}

TEST(PassPlanner, KeepsItsLineUntilTheCarIsPassedOrSomethingComesIntoIt) {
    PassPlanner planner;
    planner.riskChance = 0;
    Random random(5);
    float x = planner.Plan(5, std::vector{Car(0, 5, 150)}, random);
    const float offset = x - 5;
    // the car drifts sideways: the line goes with it
    EXPECT_EQ(planner.Plan(x, std::vector{Car(0, 6, 120)}, random), 6 + offset);
    EXPECT_EQ(planner.target(), Id(0));
    // a car comes into the line: another line, clear of it
    const float other = planner.Plan(x, std::vector{Car(0, 6, 100), Car(1, 6 + offset, 101)}, random);
    EXPECT_GE(std::fabs(other - (6 + offset)), kDefaults.clearance);
    // passed: the next one
    planner.Plan(x, std::vector{Car(0, 6, -20), Car(2, -5, 150)}, random);
    EXPECT_EQ(planner.target(), Id(2));
}

TEST(PassPlanner, SomePassesAreCutTooFine) {
    Planned p = Plan(5, {Car(0, 5, 150)}, 1.0f);
    EXPECT_EQ(std::fabs(p.x - 5), kDefaults.riskyOffset);
}

}  // namespace
}  // namespace ls::test
