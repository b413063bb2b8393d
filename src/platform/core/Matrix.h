#pragma once

#include "platform/core/Math.h"

namespace ls {

/// A 4×4 matrix for placing things in the world and projecting them: column-major (m[column * 4 + row]),
/// acting on column vectors, the layout GL takes as it is.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);
    static Mat4 Scale(const Vec3& s);
    static Mat4 Translate(const Vec3& t);

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(const Vec3& p) const;     // with the perspective divide
    Vec3 MultiplyPoint3x4(const Vec3& p) const;  // affine: no divide
    Vec3 MultiplyVector(const Vec3& v) const;    // direction: no translation
    Vec3 translation() const { return {m[12], m[13], m[14]}; }
    /// The general inverse; the identity for a singular matrix.
    Mat4 Inverse() const;
    friend bool operator==(const Mat4&, const Mat4&) = default;
};

}  // namespace ls
