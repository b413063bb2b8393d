#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace ls {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    friend constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SquaredLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float len = Length();
        return len > 1e-12f ? *this / len : Zero();
    }
    static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
    static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

/// Unit quaternion for rotations; Euler angles are degrees applied in the order z, x, y
/// (roll, then pitch, then yaw), the usual convention of component engines.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    static Quat AngleAxis(float degrees, const Vec3& axis);
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
    Vec3 EulerAngles() const;

    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(const Vec3& v) const;
    friend bool operator==(const Quat&, const Quat&) = default;

    Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const;
    static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations.
    static float Angle(const Quat& a, const Quat& b);
    /// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
    static Quat Nlerp(const Quat& a, const Quat& b, float t);
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    friend bool operator==(const Color&, const Color&) = default;
};

inline float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}
/// Linear interpolation with the fraction clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
/// Where value lies between a and b, clamped to [0, 1].
inline float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

/// A number as a whole number of type `Int`, for labels and rewards: truncated towards zero, with NaN
/// and infinities read as 0 and values beyond the range of `Int` stopped at its ends. Every float that
/// becomes an integer on screen or in the balance goes through here: a plain cast of such a value is
/// undefined and shows or pays nonsense.
template <typename Int>
Int WholeNumber(double value) {
    constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
    if (!std::isfinite(value)) return 0;
    // -kLowest is 2 to the power of the type's bits less one, the first value past the top
    if (value >= -kLowest) return std::numeric_limits<Int>::max();
    if (value <= kLowest) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

/// Critically damped smoothing towards a target, the engines' standard smooth-damp.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);

}  // namespace ls
