/*
 * Turns a few measurements into wheels, curved bands and the joint of a bent limb, built from the
 * plain shapes. The wheel is gathered in a ModelBuilder lying flat, with its axle along y, and
 * turned onto x in one go at the end, so offsets along the axle go into y until then. The band is
 * a chain of separate short blocks. The limb function makes no mesh: it returns a point, between
 * which and the two ends a caller can draw its bones. The three share no state.
 */
#include "recipes/Parts.h"

#include <cmath>

namespace ls {

Mesh WheelPart(const WheelLook& look) {
    const float r = look.radius, w = look.width, ri = r * look.rimFraction;
    const bool car = look.kind == WheelKind::Disc;
    ModelBuilder wheel;
    // the tyre's cross-section, closed, going round outside-first so its normals face out
    std::vector<Vec2> tyre{{ri, -w * 0.42f}, {r - w * 0.28f, -w * 0.5f}, {r, -w * 0.22f},
                           {r, w * 0.22f},   {r - w * 0.28f, w * 0.5f},  {ri, w * 0.42f},
                           {ri, -w * 0.42f}};
    if (car) tyre = {{ri, -w * 0.45f}, {r, -w * 0.4f}, {r, w * 0.4f}, {ri, w * 0.45f}, {ri, -w * 0.45f}};
    // A bike wheel of the default radius 0.3 gets 14 sides, one above 0.33 gets 16. Tyre, rim and
    // brake disc share the count, so their flat sides line up.
    const int segments = car ? 12 : r > 0.33f ? 16 : 14;
    wheel.Add(LatheShape(tyre, segments), look.tyre);
    // the rim's band and its hub
    const float rimWidth = w * 0.8f;
    // The band reaches 1% past the tyre's inner radius, so the two overlap instead of leaving a
    // gap: with ri 0.21 it runs from 0.2016 to 0.2121.
    const float rimIn = ri * 0.96f, rimOut = ri * 1.01f, rimHalf = rimWidth * 0.5f;
    if (!car)
        wheel.Add(LatheShape({{rimIn, -rimHalf},
                              {rimOut, -rimHalf},
                              {rimOut, rimHalf},
                              {rimIn, rimHalf},
                              {rimIn, -rimHalf}},
                             segments),
                  look.rim);
    switch (look.kind) {
        case WheelKind::Disc:
            // a dished hub cap on the outer side (-y here), plain on the inner one
            wheel.Add(ConeShape(ri * 1.01f, ri * 0.5f, rimWidth * 0.95f, segments), look.rim);
            break;
        case WheelKind::Cast:
            for (int i = 0; i < 5; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 5;
                Vec3 dir{std::cos(a), 0, std::sin(a)};
                wheel.Add(RodShape(dir * (ri * 0.2f), dir * (ri * 0.97f), ri * 0.09f, 4), look.rim);
            }
            wheel.Add(CylinderShape(ri * 0.22f, rimWidth * 0.9f, 10), look.rim);
            break;
        case WheelKind::Wire:
            for (int i = 0; i < 16; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / 16;
                // Even spokes leave the hub on the -y side and odd ones on +y, and all meet the
                // rim in its middle plane.
                float side = i % 2 ? 1.0f : -1.0f;
                Vec3 dir{std::cos(a), 0, std::sin(a)};
                wheel.Add(RodShape(dir * (ri * 0.16f) + Vec3{0, side * rimWidth * 0.3f, 0},
                                   dir * (ri * 0.96f), 0.004f, 3),
                          look.rim);
            }
            wheel.Add(CylinderShape(ri * 0.18f, rimWidth * 0.9f, 10), look.rim);
            break;
    }
    if (look.brakeDisc)
        wheel.Add(Placed(CylinderShape(ri * 0.72f, 0.008f, segments), Pose({0, -w * 0.32f, 0})),
                  Color{0.62f, 0.62f, 0.64f, 1});
    // built about y; turn the axle onto x
    return Placed(wheel.Build(), Pose({}, Quat::AngleAxis(90, Vec3::Forward())));
}

Mesh ArcBandShape(float radius, float width, float thickness, float fromDegrees, float toDegrees,
                  int segments) {
    Mesh band;
    const float ro = radius + thickness / 2, rin = radius - thickness / 2, hw = width / 2;
    for (int i = 0; i < segments; ++i) {
        float a0 = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / segments) * kDegToRad;
        float a1 =
            (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i + 1) / segments) * kDegToRad;
        // A band given backwards, such as 90 to 0, still lists its corners in the same turning
        // order, so its faces don't flip inside out.
        if (a1 < a0) std::swap(a0, a1);
        auto at = [&](float r, float a) { return LoftPoint{r * std::cos(a), r * std::sin(a), hw}; };
        band.Append(LoftShape({at(ro, a0), at(ro, a1), at(rin, a1), at(rin, a0)}, false));
    }
    band.RecalculateBounds();
    return band;
}

Vec3 MiddleJoint(const Vec3& start, const Vec3& end, float upperLength, float lowerLength,
                 const Vec3& bendTowards) {
    Vec3 span = end - start;
    float d = span.Length();
    Vec3 dir = d > 1e-6f ? span / d : Vec3::Up();
    // Out of reach, the joint divides the span in the ratio of the bones: 0.3 and 0.28 over 0.7
    // put it about 0.362 from the start.
    if (d >= upperLength + lowerLength) return start + dir * (d * upperLength / (upperLength + lowerLength));
    // Law of cosines: bones 0.3 and 0.28 over a span of 0.5 give 0.2616 along it and about 0.147
    // out to the side.
    float along = (upperLength * upperLength - lowerLength * lowerLength + d * d) / (2 * d);
    // When the span is shorter than the bones' difference, along exceeds upperLength; the max
    // keeps the root's argument from going negative.
    float out = std::sqrt(std::max(0.0f, upperLength * upperLength - along * along));
    // Only the part of the bend at right angles to the limb is kept, so the sideways step doesn't
    // alter the distance along it.
    Vec3 side = bendTowards - dir * Vec3::Dot(bendTowards, dir);
    side = side.SquaredLength() > 1e-8f ? side.Normalized() : Vec3::Up();
    return start + dir * along + side * out;
}

}  // namespace ls
