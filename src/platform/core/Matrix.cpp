/*
 * Builds placement matrices, chains them, applies them to points and directions, and inverts them.
 * Elements are stored column by column, so m[0] to m[2] hold the image of the x axis and m[12] to
 * m[14] the translation; the index arithmetic below depends on this. A default Mat4 is the
 * identity, which the builders and Inverse use as their starting value.
 */
#include "platform/core/Matrix.h"

#include <cmath>

namespace ls {

Mat4 Mat4::TRS(const Vec3& p, const Quat& q, const Vec3& s) {
    // the rotation's columns are the rotated axes
    const Vec3 x = q * Vec3::Right(), y = q * Vec3::Up(), z = q * Vec3::Forward();
    Mat4 r;
    // Each rotated axis is multiplied by its own scale factor, so scaling acts along the object's
    // axes before the rotation. With scale (2, 1, 1) and a quarter turn about Up, Right becomes
    // (0, 0, -1) and the first column (0, 0, -2, 0).
    r.m[0] = x.x * s.x, r.m[1] = x.y * s.x, r.m[2] = x.z * s.x, r.m[3] = 0;
    r.m[4] = y.x * s.y, r.m[5] = y.y * s.y, r.m[6] = y.z * s.y, r.m[7] = 0;
    r.m[8] = z.x * s.z, r.m[9] = z.y * s.z, r.m[10] = z.z * s.z, r.m[11] = 0;
    r.m[12] = p.x, r.m[13] = p.y, r.m[14] = p.z, r.m[15] = 1;
    return r;
}

Mat4 Mat4::Scale(const Vec3& s) {
    Mat4 r;
    r.m[0] = s.x, r.m[5] = s.y, r.m[10] = s.z;
    return r;
}

Mat4 Mat4::Translate(const Vec3& t) {
    Mat4 r;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Row of this matrix times column of o, so the product applies o first. Translate by
            // (1, 0, 0) times Scale by 2 takes the point (1, 0, 0) to (3, 0, 0); the other order
            // gives (4, 0, 0).
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
    Vec3 v = MultiplyPoint3x4(p);
    // The bottom row yields w. For an affine matrix it is 0, 0, 0, 1, so w is 1 and the divide
    // changes nothing.
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // With w at 0 the point has no finite image; the undivided vector is returned instead of
    // infinities.
    return w != 0 ? v / w : v;
}

// Ignores the bottom row, so it matches MultiplyPoint only while that row is 0, 0, 0, 1.
Vec3 Mat4::MultiplyPoint3x4(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Scale in the matrix still stretches the result, so a unit direction may not come out with length
// 1.
Vec3 Mat4::MultiplyVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::Inverse() const {
    // cofactor expansion, the usual closed form for 4×4
    const float* a = m;
    // Collects the adjugate, the transposed matrix of cofactors, in the same column-major order.
    // It goes to a separate array because every entry is computed from the untouched source
    // elements.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of the adjugate times the first column of the source gives the determinant,
    // reusing cofactors already worked out.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // r is still the identity here. A scale of 0 on one axis makes the determinant 0 and ends up
    // here, before the division.
    if (std::fabs(det) < 1e-30f) return r;
    float invDet = 1.0f / det;
    // For Scale by 2 on all axes, inv[0] is 4 and the determinant 8, which gives 0.5.
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
    return r;
}

}  // namespace ls
