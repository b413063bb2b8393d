/*
 * Builds view and projection matrices and does the box arithmetic that culling and light range
 * tests need. The product of a projection and a view matrix goes into Frustum::FromMatrix, and
 * Intersects then holds world-space boxes against the planes it made. Nothing here keeps state or
 * touches GL.
 */
#include "platform/render/CameraMath.h"

#include <cmath>

namespace ls {

Mat4 ViewMatrix(const Vec3& position, const Quat& rotation) {
    // the inverse of the eye's placement, then z turned around: forward becomes GL's −z
    const Quat inv = rotation.Inverse();
    const Vec3 x = inv * Vec3::Right(), y = inv * Vec3::Up(), z = inv * Vec3::Forward();
    // With no rotation and the eye at (0, 0, −10), t is (0, 0, 10) and m[14] becomes −10, which
    // puts the world origin ten units down GL's −z.
    const Vec3 t = inv * -position;
    Mat4 m;
    m.m[0] = x.x, m.m[1] = x.y, m.m[2] = -x.z, m.m[3] = 0;
    m.m[4] = y.x, m.m[5] = y.y, m.m[6] = -y.z, m.m[7] = 0;
    m.m[8] = z.x, m.m[9] = z.y, m.m[10] = -z.z, m.m[11] = 0;
    m.m[12] = t.x, m.m[13] = t.y, m.m[14] = -t.z, m.m[15] = 1;
    return m;
}

Mat4 PerspectiveMatrix(float fieldOfViewDegrees, float aspect, float nearClip, float farClip) {
    const float f = 1.0f / std::tan(0.5f * fieldOfViewDegrees * kDegToRad);
    Mat4 m;
    m.m[0] = f / aspect;
    m.m[5] = f;
    // With near 1 and far 3 this is −2 and m[14] is −3: z = −1 gives clip z −1 over w 1, z = −3
    // gives 3 over 3, so depth runs from −1 to 1.
    m.m[10] = (farClip + nearClip) / (nearClip - farClip);
    m.m[11] = -1;
    m.m[14] = 2 * farClip * nearClip / (nearClip - farClip);
    m.m[15] = 0;
    return m;
}

Mat4 OrthographicMatrix(float halfHeight, float aspect, float nearClip, float farClip) {
    // Only the scale and depth terms are written below, so m[15] has to start out as 1.
    Mat4 m;
    m.m[0] = 1.0f / (halfHeight * aspect);
    m.m[5] = 1.0f / halfHeight;
    m.m[10] = -2.0f / (farClip - nearClip);
    m.m[14] = -(farClip + nearClip) / (farClip - nearClip);
    return m;
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
    if (local.empty()) return local;
    // centre and half size: the new half size is the absolute matrix times the old one
    const Vec3 c = m.MultiplyPoint3x4(local.center());
    const Vec3 e = local.size() * 0.5f;
    // Half size (1, 1, 1) turned 45° about y gives 0.71 + 0.71 = 1.41 along x; signed terms could
    // cancel and shrink the box.
    const Vec3 h{std::fabs(m.m[0]) * e.x + std::fabs(m.m[4]) * e.y + std::fabs(m.m[8]) * e.z,
                 std::fabs(m.m[1]) * e.x + std::fabs(m.m[5]) * e.y + std::fabs(m.m[9]) * e.z,
                 std::fabs(m.m[2]) * e.x + std::fabs(m.m[6]) * e.y + std::fabs(m.m[10]) * e.z};
    Bounds out;
    out.min = c - h;
    out.max = c + h;
    return out;
}

float DistanceToBounds(const Vec3& p, const Bounds& b) {
    const Vec3 d{std::max({b.min.x - p.x, 0.0f, p.x - b.max.x}),
                 std::max({b.min.y - p.y, 0.0f, p.y - b.max.y}),
                 std::max({b.min.z - p.z, 0.0f, p.z - b.max.z})};
    return d.Length();
}

Frustum Frustum::FromMatrix(const Mat4& vp) {
    // each plane is the fourth row of the matrix plus or minus one of the others
    auto row = [&](int r) {
        return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)};
    };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto plane = [&](const std::array<float, 4>& a, float sign) {
        Plane p;
        // Inside means −w ≤ x ≤ w, so w + x ≥ 0 is the left plane and w − x ≥ 0 the right.
        p.normal = {r3[0] + sign * a[0], r3[1] + sign * a[1], r3[2] + sign * a[2]};
        p.d = r3[3] + sign * a[3];
        const float len = p.normal.Length();
        if (len > 0) {
            p.normal = p.normal / len;
            // d shrinks with the normal, which keeps the plane in place and makes Distance a true
            // length.
            p.d /= len;
        }
        return p;
    };
    Frustum f;
    f.planes = {plane(r0, 1), plane(r0, -1), plane(r1, 1), plane(r1, -1), plane(r2, 1), plane(r2, -1)};
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    if (b.empty()) return false;
    for (const Plane& p : planes) {
        // the box's corner farthest along the plane's normal
        const Vec3 corner{p.normal.x >= 0 ? b.max.x : b.min.x, p.normal.y >= 0 ? b.max.y : b.min.y,
                          p.normal.z >= 0 ? b.max.z : b.min.z};
        // A box outside near a frustum edge, but not wholly behind any single plane, still passes.
        if (p.Distance(corner) < 0) return false;
    }
    return true;
}

}  // namespace ls
