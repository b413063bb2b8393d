/*
 * Checks the box of space that the sun's shadow map covers: it has to enclose the near slice of
 * the camera's view for four looking directions, and to shift by whole texels as the camera moves.
 * Both tests go through Fit, which holds the lens, sun and map size fixed so that only eye and
 * direction vary.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ShadowMap.h"

namespace ls {
namespace {

constexpr int kSize = 1024;
// 0.577 is about tan 30, a view 60 degrees high; 16:9 makes the half width about 1.026.
constexpr float kTanHalfHeight = 0.577f, kTanHalfWidth = kTanHalfHeight * 16 / 9, kNear = 0.3f,
                kDistance = 70;
// Points the way the light travels, downwards, so going towards the sun means subtracting it.
const Vec3 kSun = Vec3{-0.54f, -0.47f, 0.70f}.Normalized();

ShadowBox Fit(const Vec3& eye, const Vec3& forward) {
    return FitShadowBox(eye, forward, kTanHalfWidth, kTanHalfHeight, kNear, kDistance, kSun, kSize);
}

// where a world point lands on the map, in texels
Vec3 OnMap(const ShadowBox& box, const Vec3& point) {
    // Clip -1 to 1 becomes texel 0 to 1024, so clip 0 lands on 512; z stays in clip units.
    const Vec3 clip = box.viewProjection.MultiplyPoint3x4(point);
    return {(clip.x * 0.5f + 0.5f) * kSize, (clip.y * 0.5f + 0.5f) * kSize, clip.z};
}

TEST(ShadowBox, HoldsTheNearPartOfTheViewWhicheverWayTheCameraLooks) {
    const float texel = Fit({0, 2, 0}, {0, 0, 1}).texelSize;
    for (const Vec3& forward :
         {Vec3{0, 0, 1}, Vec3{1, -0.3f, 0.2f}, Vec3{-0.6f, -0.1f, -0.8f}, Vec3{0, -1, 0.01f}}) {
        const Vec3 eye{12, 2, -40};
        const ShadowBox box = Fit(eye, forward);
        EXPECT_FLOAT_EQ(box.texelSize, texel) << "the same size however the camera turns";
        // the corners of the view's slice, near and far
        const Vec3 f = forward.Normalized();
        // Looking almost straight down, as the last direction does, the cross product with up
        // nearly vanishes, so forward takes its place.
        const Vec3 right = Vec3::Cross(std::fabs(f.y) < 0.99f ? Vec3::Up() : Vec3::Forward(), f).Normalized();
        const Vec3 up = Vec3::Cross(f, right);
        for (float depth : {kNear, kDistance})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    const Vec3 corner =
                        eye + (f + right * (sx * kTanHalfWidth) + up * (sy * kTanHalfHeight)) * depth;
                    const Vec3 clip = box.viewProjection.MultiplyPoint3x4(corner);
                    EXPECT_LE(std::fabs(clip.x), 1.0f);
                    EXPECT_LE(std::fabs(clip.y), 1.0f);
                    EXPECT_GE(clip.z, -1.0f);
                    EXPECT_LE(clip.z, 1.0f);
                }
        // a caster far up towards the sun is still drawn
        const Vec3 tall = eye + f * 30.0f - kSun * 120.0f;
        EXPECT_TRUE(box.frustum.Intersects(Bounds{tall - Vec3{1, 1, 1}, tall + Vec3{1, 1, 1}}));
    }
}

TEST(ShadowBox, MovesInWholeTexelsSoStillShadowsStayPut) {
    // a point standing still lands on the same place within a texel however far the camera has ridden
    const Vec3 post{3, 1, 25};
    const Vec3 first = OnMap(Fit({0, 2, 0}, {0, -0.2f, 1}), post);
    for (float ridden : {0.013f, 0.4f, 1.7f, 9.31f, 17.0f}) {
        const Vec3 eye{0.05f * ridden, 2, ridden};
        const Vec3 now = OnMap(Fit(eye, {0.01f * ridden, -0.2f, 1}), post);
        const float dx = now.x - first.x, dy = now.y - first.y;
        // Only the fraction counts: a shift of 37 texels passes, 37.4 fails, since part texels
        // make shadow edges shimmer.
        EXPECT_NEAR(dx, std::round(dx), 2e-3f) << ridden;
        EXPECT_NEAR(dy, std::round(dy), 2e-3f) << ridden;
    }
}

}  // namespace
}  // namespace ls
