#pragma once

// The geometry of drawing, without any GPU: view and projection matrices, frustum culling, boxes in
// world space. The engine's z axis points forwards; view space is GL's, looking down −z.

#include <array>

#include "platform/core/Matrix.h"
#include "platform/render/Bounds.h"

namespace ls {

/// World to view space for an eye at `position` with `rotation` (its forward axis is the view direction).
Mat4 ViewMatrix(const Vec3& position, const Quat& rotation);
/// GL perspective projection (clip depth −1 to 1) with a vertical field of view in degrees.
Mat4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearClip, float farClip);
/// GL orthographic projection showing `halfHeight` metres above and below the centre.
Mat4 OrthographicMatrix(float halfHeight, float aspect, float nearClip, float farClip);

/// The box around a box's eight corners after `m`.
Bounds TransformBounds(const Bounds& local, const Mat4& m);
/// Distance from a point to the nearest point of a box (0 inside).
float DistanceToBounds(const Vec3& p, const Bounds& b);

/// A plane n·p + d = 0; points with n·p + d ≥ 0 are on its inner side.
struct Plane {
    Vec3 normal;
    float d = 0;
    float Distance(const Vec3& p) const { return Vec3::Dot(normal, p) + d; }
};

/// The six planes that bound what a camera sees.
struct Frustum {
    std::array<Plane, 6> planes;  // left, right, bottom, top, near, far

    /// From a view-projection matrix (clip space −1 to 1 on every axis).
    static Frustum FromMatrix(const Mat4& viewProjection);
    /// False only when the box is entirely outside one of the planes: a box that may be seen is kept.
    bool Intersects(const Bounds& b) const;
};

}  // namespace ls
