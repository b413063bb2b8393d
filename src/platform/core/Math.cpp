/*
 * Builds rotations from angles, turns them back into angles, applies, compares and blends them,
 * and eases a point towards a target. Rotations from angles go through AngleAxis, and blending
 * ends in Normalized so that the result is a unit quaternion again. SmoothDamp keeps its state in
 * the caller's velocity, which has to be handed back on the next step.
 */
#include "platform/core/Math.h"

namespace ls {

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // roll about z first, then pitch about x, then yaw about y
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

Vec3 Quat::EulerAngles() const {
    // inverse of Euler(): R = Ry * Rx * Rz
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the sine slightly past 1, where asin would give NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Looking straight up or down, yaw and roll turn about the same line, so only their
        // combination can be recovered. Roll is set to 0 and yaw takes it all: Euler(90, 50, 20)
        // reads back as about (90, 30, 0).
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        ey = -ey;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Vec3 Quat::operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    // Expands q * v * inverse(q) for a unit quaternion. A quarter turn about Up takes Forward to
    // Right: t is (1.414, 0, 0), t * w adds (1, 0, 0) and the last cross product (0, 0, -1).
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // from the relative rotation's vector part: precise for small angles, where acos is not
    Quat r = a.Inverse() * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // q and -q are the same rotation; dropping the sign of w keeps the angle within 0 to 180.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRadToDeg;
}

Quat Quat::Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // Negating b when the dot product is negative takes the shorter arc without changing the
    // rotation b stands for.
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quat q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
           a.w + (b.w * sign - a.w) * t};
    return q.Normalized();
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float a = omega * deltaTime;
    // Approximates exp(-a) without calling it: for a = 1 it gives about 0.368.
    float k = 1.0f / (1.0f + a + 0.48f * a * a + 0.235f * a * a * a);
    Vec3 change = current - target;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * k;
    Vec3 result = target + (change + temp) * k;
    // never overshoot the target
    if (Vec3::Dot(target - current, result - target) > 0) {
        result = target;
        velocity = Vec3::Zero();
    }
    return result;
}

}  // namespace ls
