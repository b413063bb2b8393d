/*
 * Checks camera matrices, frustum culling and world bounds against positions worked out by hand.
 * World space has the eye facing +z, view space has it facing -z, and the projections map the
 * visible volume to a cube from -1 to 1 on each axis. The frustum test chains view and projection,
 * so a wrong sign in either shows up there as a wrongly culled box.
 */
#include <gtest/gtest.h>

#include "platform/render/CameraMath.h"

namespace ls {
namespace {

// Two opposite corners are enough to span an axis-aligned box. A Bounds that has taken in no point
// counts as empty and is never seen.
Bounds Box(Vec3 center, Vec3 half) {
    Bounds b;
    b.Encapsulate(center - half);
    b.Encapsulate(center + half);
    return b;
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(CameraMath, ViewMatrixPutsWhatTheEyeFacesDownMinusZWithRightAndUpKept) {
    // an eye at z = -10 facing +z: the origin is 10 m in front of it
    ExpectNear(ViewMatrix({0, 0, -10}, Quat::Identity()).MultiplyPoint3x4({0, 0, 0}), {0, 0, -10});
    ExpectNear(ViewMatrix({0, 0, -10}, Quat::Identity()).MultiplyPoint3x4({2, 3, -10}), {2, 3, 0});
    // turned to face +x: a point 5 m along +x is straight ahead; +z is on its left
    const Mat4 turned = ViewMatrix({0, 1, 0}, Quat::Euler(0, 90, 0));
    ExpectNear(turned.MultiplyPoint3x4({5, 1, 0}), {0, 0, -5});
    // The sign of x in view space tells the side: negative is left.
    EXPECT_LT(turned.MultiplyPoint3x4({0, 1, 5}).x, 0);
    // pitched down 90 degrees: the ground below is ahead
    ExpectNear(ViewMatrix({0, 10, 0}, Quat::Euler(90, 0, 0)).MultiplyPoint3x4({0, 0, 0}), {0, 0, -10});
}

TEST(CameraMath, PerspectiveMapsNearFarAndTheFieldOfViewsEdgesToTheClipCube) {
    const float nearClip = 0.5f, farClip = 200, aspect = 16.0f / 9.0f;
    const Mat4 p = PerspectiveMatrix(60, aspect, nearClip, farClip);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -nearClip}).z, -1, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -farClip}).z, 1, 1e-4f);
    // The 60 degrees are the full vertical angle, so half of it applies: at 10 m the top edge is
    // 10 × tan 30° ≈ 5.77 m up, and the side edge is that times the aspect.
    const float d = 10, halfHeight = d * std::tan(30 * kDegToRad);
    EXPECT_NEAR(p.MultiplyPoint({0, halfHeight, -d}).y, 1, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({halfHeight * aspect, 0, -d}).x, 1, 1e-4f);
    // A half height of 5 with aspect 2 gives a half width of 10, and depths 1 and 101 become -1
    // and 1.
    const Mat4 o = OrthographicMatrix(5, 2, 1, 101);
    ExpectNear(o.MultiplyPoint({10, 5, -1}), {1, 1, -1});
    ExpectNear(o.MultiplyPoint({-10, -5, -101}), {-1, -1, 1});
}

TEST(CameraMath, FrustumKeepsWhatMayBeSeenAndDropsWhatCannot) {
    // The view matrix stands on the right because it is applied to the point first.
    const Mat4 vp = PerspectiveMatrix(60, 1, 0.3f, 100) * ViewMatrix({0, 0, 0}, Quat::Identity());
    const Frustum f = Frustum::FromMatrix(vp);
    struct Case {
        const char* what;
        Bounds box;
        bool seen;
    };
    // At depth 20 the view reaches 20 × tan 30° ≈ 11.5 m to each side. The box at -40 with half
    // width 31 ends at -9 and is seen; with half width 1 it ends at -39 and is not.
    const Case cases[] = {
        {"ahead", Box({0, 0, 20}, {1, 1, 1}), true},
        {"behind", Box({0, 0, -5}, {1, 1, 1}), false},
        {"past the far plane", Box({0, 0, 120}, {1, 1, 1}), false},
        {"straddling the far plane", Box({0, 0, 100}, {1, 1, 5}), true},
        {"far off to the left", Box({-40, 0, 20}, {1, 1, 1}), false},
        {"reaching in from the left", Box({-40, 0, 20}, {31, 1, 1}), true},
        {"above the view", Box({0, 30, 20}, {1, 1, 1}), false},
        {"around the eye", Box({0, 0, 0}, {2, 2, 2}), true},
        {"empty", Bounds(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Intersects(c.box), c.seen) << c.what;
}

TEST(CameraMath, BoundsInTheWorldAndDistanceToThem) {
    const Bounds unit = Box({0, 0, 0}, {1, 1, 1});
    const Bounds turned = TransformBounds(unit, Mat4::TRS({10, 0, 0}, Quat::Euler(0, 45, 0), {2, 1, 1}));
    ExpectNear(turned.center(), {10, 0, 0});
    // a 4 × 2 box turned by 45 degrees spans (4 + 2) / √2 across
    EXPECT_NEAR(turned.size().x, 6 / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(turned.size().y, 2, 1e-4f);
    EXPECT_FLOAT_EQ(DistanceToBounds({0, 0, 0}, unit), 0);
    EXPECT_FLOAT_EQ(DistanceToBounds({4, 0, 0}, unit), 3);
    // The gaps are 3 along x and 4 along y, while z = 1 lies within the box and adds nothing, so
    // the distance is 5.
    EXPECT_NEAR(DistanceToBounds({4, 5, 1}, unit), 5, 1e-5f);
}

}  // namespace
}  // namespace ls
