// What the rider sees and holds: the handlebar with its grips, the gloves, the speedometer and its
// needle. The handlebar is built about the steering head of its style (see BikeLayout), a glove and
// the dial about their own centres.

#include "recipes/BikeLayout.h"
#include "recipes/MeshParams.h"
#include "recipes/Parts.h"

namespace ls {
namespace {

const Color kGrip{0.08f, 0.08f, 0.09f, 1};
const Color kBlack{0.05f, 0.05f, 0.06f, 1};
const Color kWhite{0.95f, 0.95f, 0.95f, 1};
const Color kMirror{0.3f, 0.33f, 0.38f, 1};

/// The speedometer's scale: 0 km/h stands 75 degrees left of straight up and every km/h turns the
/// needle half a degree clockwise, as the rider sees it.
constexpr float kZeroDegrees = -75;
constexpr float kDegreesPerKmh = 0.5f;
constexpr float kDialRadius = 0.07f;

void AddPolyline(ModelBuilder& m, std::initializer_list<Vec3> points, float radius, const Color& c) {
    const Vec3* prev = nullptr;
    for (const Vec3& p : points) {
        if (prev) m.Add(RodShape(*prev, p, radius, 8), c);
        prev = &p;
    }
}

Mesh Handlebar(MeshParams& params) {
    const BikeStyle style = ReadBikeStyle(params);
    const Color bar = params.Colour(
        "color", style == BikeStyle::Cruiser ? Color{0.86f, 0.87f, 0.9f, 1} : Color{0.12f, 0.12f, 0.13f, 1});
    const Color guard = params.Colour("accent", {0.95f, 0.42f, 0.05f, 1});
    const BikeLayout& l = LayoutOf(style);
    const Vec3 g = l.grip - l.steeringHead;
    ModelBuilder m;
    m.Add(RoundedBoxShape({0.26f, 0.025f, 0.12f}, 0.01f, 1), Color{0.55f, 0.56f, 0.58f, 1},
          Vec3{0, 0, -0.02f});
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 grip{s * g.x, g.y, g.z};
        const Vec3 inner{s * (g.x - 0.07f), g.y, g.z};
        switch (style) {
            case BikeStyle::Sport:
                AddPolyline(m, {{s * 0.09f, -0.03f, 0.0f}, inner}, 0.016f, bar);
                break;
            case BikeStyle::Naked:
                AddPolyline(m, {inner, {s * 0.12f, g.y - 0.02f, g.z + 0.04f}, {0, g.y - 0.02f, g.z + 0.04f}},
                            0.014f, bar);
                m.Add(RodShape({s * 0.05f, 0, 0}, {s * 0.05f, g.y - 0.02f, g.z + 0.04f}, 0.016f, 6), bar);
                AddPolyline(m, {{s * (g.x - 0.1f), g.y, g.z}, {s * (g.x + 0.06f), g.y + 0.16f, g.z + 0.03f}},
                            0.006f, kBlack);
                m.Add(Placed(CylinderShape(0.045f, 0.012f, 12),
                             Pose({s * (g.x + 0.08f), g.y + 0.18f, g.z + 0.03f}, Quat::Euler(90, 0, 0))),
                      kMirror);
                break;
            case BikeStyle::Cruiser:
                AddPolyline(m, {{s * 0.06f, 0.03f, 0.02f}, {s * 0.16f, g.y + 0.04f, 0.04f}, inner}, 0.014f,
                            bar);
                AddPolyline(m, {{s * (g.x - 0.1f), g.y, g.z}, {s * (g.x - 0.02f), g.y + 0.26f, g.z + 0.06f}},
                            0.006f, bar);
                m.Add(Placed(CylinderShape(0.05f, 0.012f, 12),
                             Pose({s * (g.x - 0.01f), g.y + 0.28f, g.z + 0.06f}, Quat::Euler(90, 0, 0))),
                      kMirror);
                break;
            case BikeStyle::Enduro:
                AddPolyline(m, {inner, {s * 0.14f, g.y - 0.03f, g.z + 0.05f}, {0, g.y - 0.03f, g.z + 0.05f}},
                            0.016f, bar);
                m.Add(RodShape({s * 0.05f, 0, 0}, {s * 0.05f, g.y - 0.03f, g.z + 0.05f}, 0.018f, 6), bar);
                m.Add(RoundedBoxShape({0.14f, 0.08f, 0.025f}, 0.01f, 1), guard,
                      Pose({s * (g.x - 0.01f), g.y + 0.01f, g.z + 0.08f}, Quat::Euler(-10, 0, 0)));
                break;
        }
        // the grip, its lever and the switch housing inside it
        m.Add(Placed(CylinderShape(0.019f, 0.12f, 10), Pose(grip, Quat::AngleAxis(90, Vec3::Forward()))),
              kGrip);
        m.Add(BoxShape({0.035f, 0.04f, 0.04f}), kBlack, inner);
        m.Add(RodShape(inner + Vec3{s * 0.01f, 0, 0.02f}, grip + Vec3{s * 0.05f, -0.01f, 0.08f}, 0.006f, 4),
              Color{0.6f, 0.6f, 0.62f, 1});
    }
    return m.Build();
}

/// A gloved fist round a grip that runs along x through the origin; "side" says which hand.
Mesh Glove(MeshParams& params) {
    const bool left = params.Choice("side", {"right", "left"}) == "left";
    const Color glove = params.Colour("color", {0.1f, 0.1f, 0.11f, 1});
    const Color accent = params.Colour("accent", {0.3f, 0.3f, 0.32f, 1});
    const Color cuff = params.Colour("cuff", glove);
    ModelBuilder m;
    m.Add(RoundedBoxShape({0.085f, 0.05f, 0.09f}, 0.018f, 1), glove, Vec3{0, 0.032f, -0.016f});
    m.Add(RoundedBoxShape({0.085f, 0.06f, 0.036f}, 0.014f, 1), glove, Vec3{0, -0.004f, 0.034f});
    m.Add(BoxShape({0.07f, 0.02f, 0.035f}), accent, Vec3{0, 0.058f, 0.016f});
    m.Add(RodShape({-0.045f, 0.024f, -0.03f}, {-0.05f, 0.004f, 0.018f}, 0.014f, 6), glove);
    m.Add(RodShape({0, 0.03f, -0.05f}, {0, 0.05f, -0.12f}, 0.038f, 10), cuff);
    Mesh right = m.Build();
    // the thumb sits on the inner side: for the right hand towards -x, mirrored for the left
    return left ? Placed(std::move(right), Pose({}, Quat::Identity(), {-1, 1, 1})) : right;
}

/// The dial's face in the xy plane, seen from -z (the rider's side), with its scale to 300 km/h and a
/// window for the speed's digits below it, centred at (0, -0.108).
Mesh Speedometer(MeshParams& params) {
    const Color bezel = params.Colour("color", {0.75f, 0.76f, 0.78f, 1});
    const Color face = params.Colour("face", {0.04f, 0.04f, 0.05f, 1});
    const float r = kDialRadius;
    ModelBuilder m;
    const Quat facing = Quat::Euler(90, 0, 0);  // the round parts' axis onto z
    m.Add(Placed(CylinderShape(r + 0.012f, 0.05f, 16), Pose({0, 0, 0.026f}, facing)), kBlack);
    m.Add(Placed(TorusShape(r + 0.004f, 0.007f, 20, 4), Pose({0, 0, -0.002f}, facing)), bezel);
    m.Add(Placed(CylinderShape(r, 0.002f, 16), Pose({0, 0, 0}, facing)), face);
    // the scale: quads facing the rider, longer every 50 km/h, red from 250
    for (int kmh = 0; kmh <= 300; kmh += 10) {
        const bool major = kmh % 50 == 0;
        const float length = major ? 0.017f : 0.009f, half = major ? 0.0018f : 0.001f;
        const float angle = kZeroDegrees + kDegreesPerKmh * kmh;  // clockwise from straight up
        const Quat turn = Quat::AngleAxis(-angle, Vec3::Forward());
        const float outer = r - 0.008f, inner = outer - length, z = -0.003f;
        Mesh tick;
        AddQuad(tick, turn * Vec3{half, inner, z}, turn * Vec3{-half, inner, z}, turn * Vec3{-half, outer, z},
                turn * Vec3{half, outer, z}, kmh >= 250 ? Color{0.9f, 0.1f, 0.08f, 1} : kWhite);
        m.mesh().Append(tick);
    }
    // the read-out's window below the dial, where the bike's speed label sits
    m.Add(RoundedBoxShape({0.13f, 0.045f, 0.03f}, 0.008f, 1), kBlack, Vec3{0, -0.108f, 0.012f});
    m.Add(BoxShape({0.114f, 0.032f, 0.002f}), Color{0.08f, 0.14f, 0.11f, 1}, Vec3{0, -0.108f, -0.004f});
    return m.Build();
}

/// The needle, pivoting about the origin in the dial's plane and pointing at 0 km/h.
Mesh SpeedoNeedle(MeshParams& params) {
    const Color color = params.Colour("color", {1.0f, 0.3f, 0.05f, 1});
    const float r = kDialRadius;
    ModelBuilder m;
    const Quat zero = Quat::AngleAxis(-kZeroDegrees, Vec3::Forward());
    m.Add(BoxShape({0.005f, r * 0.95f, 0.002f}), color, Pose(zero * Vec3{0, r * 0.35f, -0.006f}, zero));
    m.Add(Placed(CylinderShape(0.009f, 0.006f, 12), Pose({0, 0, -0.008f}, Quat::Euler(90, 0, 0))), kBlack);
    return m.Build();
}

const bool kRegistered = RegisterMesh("Handlebar", Handlebar) && RegisterMesh("Glove", Glove) &&
                         RegisterMesh("Speedometer", Speedometer) &&
                         RegisterMesh("SpeedoNeedle", SpeedoNeedle);

}  // namespace
}  // namespace ls
