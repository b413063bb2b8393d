/*
 * Feeds SelectLights hand-made lights and a one-metre box, then compares the picked indices, in
 * order, with what is expected. Point and UnitBoxAt build the inputs, and Picked turns the
 * fixed-size result into a vector that gtest can compare and print. The expectations pin down the
 * ranking: a light with priority 1 first, then by distance to the box's surface, with priority -1
 * last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/LightSelection.h"

namespace ls {
namespace {

LightInfo Point(Vec3 position, float range, int mask = -1, int priority = 0) {
    LightInfo l;
    l.kind = LightInfo::Kind::Point;
    l.position = position;
    l.range = range;
    l.cullingMask = mask;
    l.priority = priority;
    return l;
}

Bounds UnitBoxAt(Vec3 c) {
    Bounds b;
    b.Encapsulate(c - Vec3{0.5f, 0.5f, 0.5f});
    b.Encapsulate(c + Vec3{0.5f, 0.5f, 0.5f});
    return b;
}

// Copies the first count entries, so whatever the slots after them hold cannot affect a
// comparison.
std::vector<int> Picked(const LightPick& p) {
    return {p.index.begin(), p.index.begin() + p.count};
}

TEST(LightSelection, PicksTheNearestThatReachAndLightTheLayerUpToTheLimit) {
    LightInfo sunlike;
    sunlike.kind = LightInfo::Kind::Directional;
    const std::vector<LightInfo> lights = {
        Point({10, 0, 0}, 20),         // 0: 9.5 m away
        Point({3, 0, 0}, 5),           // 1: 2.5 m
        Point({50, 0, 0}, 10),         // 2: out of reach
        Point({1, 0, 0}, 5, 1 << 3),   // 3: near but only for layer 3
        Point({6, 0, 0}, 10),          // 4: 5.5 m
        Point({40, 0, 0}, 60, -1, 1),  // 5: far, but forced per pixel
        Point({0, 2, 0}, 5, -1, -1),   // 6: near, but taken only after all others
        sunlike,                       // 7: reaches everything, counts as nearest
    };
    struct Case {
        int layer, maxCount;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, 4, {5, 7, 1, 4}}, {0, 8, {5, 7, 1, 4}},  // never more than kMaxDrawLights
        {3, 3, {5, 7, 3}},    {0, 1, {5}},          {0, 0, {}}, {40, 4, {}},  // no such layer
    };
    // The faces lie 0.5 m from the centre, so the light at x = 3 is 2.5 m away, not 3.
    const Bounds box = UnitBoxAt({0, 0, 0});
    for (const Case& c : cases)
        EXPECT_EQ(Picked(SelectLights(lights, box, c.layer, c.maxCount)), c.expected)
            << "layer " << c.layer << ", at most " << c.maxCount;
}

TEST(LightSelection, AVertexLightComesAfterEveryOther) {
    // The first light is 0.5 m from the box and the second 3.5 m, yet the second wins. With room
    // for one, the nearer light is dropped.
    const std::vector<LightInfo> lights = {Point({0, 1, 0}, 5, -1, -1), Point({0, 4, 0}, 10)};
    EXPECT_EQ(Picked(SelectLights(lights, UnitBoxAt({0, 0, 0}), 0, 4)), (std::vector<int>{1, 0}));
    EXPECT_EQ(Picked(SelectLights(lights, UnitBoxAt({0, 0, 0}), 0, 1)), (std::vector<int>{1}));
}

TEST(LightSelection, ALightWithNoLayersLightsNothingAndAnEmptyBoxGetsNone) {
    const std::vector<LightInfo> lights = {Point({0, 0, 0}, 10, 0)};
    EXPECT_EQ(SelectLights(lights, UnitBoxAt({0, 0, 0}), 0, 4).count, 0);
    const std::vector<LightInfo> lit = {Point({0, 0, 0}, 10)};
    // A default Bounds has had no point added, so it stays empty even though the light sits at the
    // origin.
    EXPECT_EQ(SelectLights(lit, Bounds(), 0, 4).count, 0);
}

}  // namespace
}  // namespace ls
