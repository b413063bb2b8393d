/*
 * Checks matrices against the same placement worked out with vectors and quaternions, first for
 * Mat4 alone and then for the world matrix a Transform keeps. The latter is recomputed when the
 * transform or one above it has changed, and its version number tells whether that happened.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Matrix.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Mat4, TrsPlacesPointsLikeTheTransformAndInvertsBack) {
    const Vec3 p{3, -2, 7}, s{2, 1, 0.5f};
    const Quat q = Quat::Euler(20, 135, -10);
    const Mat4 m = Mat4::TRS(p, q, s);
    const Vec3 local{1, 2, 3};
    // The order matters with an uneven scale: scale first, then rotate, then move.
    ExpectNear(m.MultiplyPoint3x4(local), p + q * Vec3::Scale(s, local));
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint(local)), local);
    // A direction is scaled and rotated but not moved, so p does not appear on the right-hand
    // side.
    ExpectNear(m.MultiplyVector(Vec3::Forward()), q * Vec3{0, 0, s.z});
    const Mat4 identity = m * m.Inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity.m[i], Mat4::Identity().m[i], 1e-5f);
}

TEST(Transform, WorldMatrixFollowsParentWritesAndIsKeptOtherwise) {
    TestScene scene;
    GameObject& parent = scene->CreateObject("Parent");
    GameObject& child = scene->CreateObject("Child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 2});
    parent.transform().SetPositionAndRotation({10, 0, 0}, Quat::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});

    const Transform& t = child.transform();
    ExpectNear(t.localToWorldMatrix().translation(), t.position());
    const uint64_t version = t.worldVersion();
    // Two reads with no write in between must give the same version, or users of the matrix would
    // redo their work for nothing.
    EXPECT_EQ(t.worldVersion(), version) << "recomputed without a change";

    // a write to the parent reaches the child, also a silent one (physics results)
    parent.transform().SetPosition({0, 5, 0});
    EXPECT_NE(t.worldVersion(), version);
    ExpectNear(t.localToWorldMatrix().translation(), t.position());
    const uint64_t moved = t.worldVersion();
    // Silent or not, the write has to make the child's kept matrix out of date.
    parent.transform().SetWorldPoseSilently({1, 1, 1}, Quat::Identity());
    EXPECT_NE(t.worldVersion(), moved);
    ExpectNear(t.localToWorldMatrix().translation(), t.position());

    // re-parenting keeps the world placement and the matrix agrees
    GameObject& other = scene->CreateObject("Other");
    other.transform().SetPosition({-4, 0, 3});
    child.transform().SetParent(&other.transform(), true);
    ExpectNear(t.localToWorldMatrix().translation(), t.position());
    other.transform().SetLocalRotation(Quat::Euler(0, 0, 30));
    // A point off the origin is used because the translation alone would not show a wrong rotation
    // of the child's axes.
    ExpectNear(t.localToWorldMatrix().MultiplyPoint3x4({1, 0, 0}), t.TransformPoint({1, 0, 0}));
}

}  // namespace
}  // namespace ls::test
