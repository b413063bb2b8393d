// The rider sitting on a bike of a style, arms reaching to the grips and feet on the pegs:
//   {"generator": "Rider", "style": "sport", "helmet": "#e8e8e8", "jacket": "#202020"}
// Built in the bike body's space (see BikeLayout); the hands are the gloves on the handlebar.

#include "recipes/BikeLayout.h"
#include "recipes/MeshParams.h"
#include "recipes/Parts.h"

namespace ls {
namespace {

struct RiderColours {
    Color helmet, visor, jacket, accent, trousers, boots;
};

Mesh Rider(MeshParams& params) {
    const BikeStyle style = ReadBikeStyle(params);
    const RiderColours c{
        params.Colour("helmet", {0.92f, 0.92f, 0.94f, 1}), params.Colour("visor", {0.08f, 0.1f, 0.14f, 1}),
        params.Colour("jacket", {0.12f, 0.12f, 0.14f, 1}), params.Colour("accent", {0.8f, 0.1f, 0.08f, 1}),
        params.Colour("trousers", {0.1f, 0.1f, 0.12f, 1}), params.Colour("boots", {0.06f, 0.06f, 0.07f, 1})};
    const BikeLayout& l = LayoutOf(style);
    ModelBuilder m;

    // pelvis and torso, from the hip up to the base of the neck
    const Vec3 waist = l.hip + Vec3{0, 0.07f, 0};
    const Vec3 neck{0, l.shoulder.y + 0.03f, l.shoulder.z};
    const Vec3 spine = neck - waist;
    const Quat torsoTurn = FromToRotation(Vec3::Up(), spine);
    m.Add(RoundedBoxShape({0.34f, 0.17f, 0.27f}, 0.06f, 1), c.trousers, Pose(l.hip, torsoTurn));
    m.Add(RoundedBoxShape({0.4f, spine.Length() + 0.06f, 0.24f}, 0.08f, 1), c.jacket,
          Pose(waist + spine * 0.5f, torsoTurn));
    m.Add(BoxShape({0.09f, spine.Length(), 0.02f}), c.accent,
          Pose(waist + spine * 0.5f + torsoTurn * Vec3{0, 0, -0.12f}, torsoTurn));
    m.Add(RodShape(neck, l.head - Vec3{0, 0.08f, 0}, 0.05f, 8), c.jacket);

    // the helmet with its visor and a stripe over the top
    const Vec3 toHead = (l.head - neck).Normalized();
    const Quat headTurn = FromToRotation(Vec3::Up(), toHead);
    m.Add(SphereShape(0.145f, 14, 8), c.helmet, Pose(l.head));
    m.Add(Placed(SphereShape(0.5f, 12, 6),
                 Pose(l.head + headTurn * Vec3{0, 0.0f, 0.085f}, headTurn, {0.24f, 0.13f, 0.13f})),
          c.visor);
    m.Add(Placed(SphereShape(0.5f, 12, 6), Pose(l.head, headTurn, {0.05f, 0.296f, 0.296f})), c.accent);
    m.Add(Placed(RoundedBoxShape({0.16f, 0.06f, 0.06f}, 0.025f, 1),
                 Pose(l.head + headTurn * Vec3{0, -0.1f, 0.08f}, headTurn)),
          c.helmet);

    for (float s : {-1.0f, 1.0f}) {
        // arms: shoulder to elbow to the wrist behind the grip
        const Vec3 shoulder{s * l.shoulder.x, l.shoulder.y, l.shoulder.z};
        const Vec3 wrist = Vec3{s * l.grip.x, l.grip.y, l.grip.z} + Vec3{0, 0.045f, -0.12f};
        const Vec3 elbow = MiddleJoint(shoulder, wrist, 0.3f, 0.28f, {s * 1.0f, -0.7f, -0.2f});
        m.Add(SphereShape(0.075f, 8, 4), c.accent, Pose(shoulder));
        m.Add(RodShape(shoulder, elbow, 0.058f, 8), c.jacket);
        m.Add(RodShape(elbow, wrist, 0.048f, 8), c.jacket);
        // legs: hip to knee to the ankle over the peg; the boot on the peg
        const Vec3 hip = l.hip + Vec3{s * 0.11f, -0.02f, 0};
        const Vec3 peg{s * l.footPeg.x, l.footPeg.y, l.footPeg.z};
        const Vec3 ankle = peg + Vec3{0, 0.07f, -0.05f};
        const Vec3 bend = style == BikeStyle::Cruiser ? Vec3{s * 0.2f, 1, 0.2f} : Vec3{s * 0.3f, 0.35f, 1};
        const Vec3 knee = MiddleJoint(hip, ankle, 0.46f, 0.44f, bend);
        m.Add(RodShape(hip, knee, 0.078f, 8), c.trousers);
        m.Add(RodShape(knee, ankle, 0.06f, 8), c.trousers);
        m.Add(SphereShape(0.07f, 8, 4), c.accent, Pose(knee));
        m.Add(RoundedBoxShape({0.095f, 0.13f, 0.25f}, 0.03f, 1), c.boots,
              Pose(ankle + Vec3{0, -0.03f, 0.06f}));
    }
    return m.Build();
}

const bool kRegistered = RegisterMesh("Rider", Rider);

}  // namespace
}  // namespace ls
