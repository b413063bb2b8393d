// The traffic cars: bodies of eight kinds, their wheels and their lamps, separate meshes so that wheels
// turn and lamps glow on their own (see CarLayout.h for where each goes):
//   {"generator": "CarBody", "kind": "saloon", "color": "#3060a0"}
//   {"generator": "CarWheel", "kind": "saloon", "side": "left"}
//   {"generator": "CarLamp", "kind": "saloon", "lamp": "brake"}

#include <iterator>

#include "recipes/CarLayout.h"
#include "recipes/MeshParams.h"
#include "recipes/Parts.h"

namespace ls {
namespace {

// Globals of one file are initialised from top to bottom, so these colours are ready before
// kRegistered, at the end, hands the builders out.
const Color kGlass{0.1f, 0.13f, 0.18f, 1};
const Color kTrim{0.12f, 0.12f, 0.13f, 1};
const Color kPlate{0.92f, 0.92f, 0.88f, 1};
const Color kTailGlass{0.45f, 0.06f, 0.05f, 1};

// Only the bus (side stripe) and the lorry (load box) draw with `accent`; the other kinds use
// `body` and the fixed colours above.
struct CarPaint {
    Color body, accent;
};

void AddBox(ModelBuilder& m, const Vec3& centre, const Vec3& size, const Color& c) {
    m.Add(BoxShape(size), c, Pose(centre));
}

/// A thin panel along the segment from `a` to `b` (in the zy plane at x), `width` across.
void AddStrip(ModelBuilder& m, const Vec3& a, const Vec3& b, float width, float thickness, const Color& c) {
    // The beam's section takes thickness first and width second, the reverse of this function's
    // parameters.
    m.Add(BeamShape(a, b, {thickness, width}), c);
}

/// What every car has: bumpers, plates, arches round the wheels, mirrors.
void AddFittings(ModelBuilder& m, const CarLayout& l, float bumperY, float mirrorY, float mirrorZ,
                 const Color& body) {
    // Both bumpers reach 0.07 past the car's ends, and the front plate starts exactly there. For
    // the saloon hl is 2.35: the front bumper spans z 2.24 to 2.42 and the plate 2.42 to 2.44.
    // Changing the bumper's depth or offset means moving the plate as well, or it sinks in or
    // floats.
    const float hw = l.width / 2, hl = l.length / 2;
    AddBox(m, {0, bumperY, hl - 0.02f}, {l.width + 0.02f, 0.22f, 0.18f}, kTrim);
    AddBox(m, {0, bumperY, -hl + 0.02f}, {l.width + 0.02f, 0.22f, 0.18f}, kTrim);
    AddBox(m, {0, bumperY, hl + 0.08f}, {0.52f, 0.12f, 0.02f}, kPlate);
    // The rear plate is raised by 0.2 instead, which clears the bumper's top edge (0.11 above its
    // centre) by 0.03, so it can sit closer to the body.
    AddBox(m, {0, bumperY + 0.2f, -hl - 0.01f}, {0.52f, 0.12f, 0.02f}, kPlate);
    // The arches are centred on the same axle points as the wheels, at wheel-radius height, and
    // their radius is the wheel's plus 0.08. They therefore follow any change of the layout row.
    for (float axle : {l.frontAxle, l.rearAxle})
        m.AddMirrored(ArcBandShape(l.wheelRadius + 0.08f, 0.08f, 0.1f, 0, 180, 5), kTrim,
                      Vec3{hw - 0.02f, l.wheelRadius, axle});
    // The housing starts 0.02 outside the car's half-width. This is the one part here that uses
    // `body`, so a caller can recolour the mirrors alone through that argument.
    m.AddMirrored(BoxShape({0.08f, 0.12f, 0.16f}), body, Vec3{hw + 0.06f, mirrorY, mirrorZ});
}

/// A car with a bonnet, a glass cabin (roof and pillars in body colour) and a boot or hatch.
void AddCabinCar(ModelBuilder& m, const CarLayout& l, std::initializer_list<LoftPoint> lower,
                 std::vector<LoftPoint> cabin, const CarPaint& paint) {
    // A LoftPoint reads z, height, half-width. The cabin is lofted in glass as a whole, roof
    // included; the roof slab and pillars that follow cover it where metal should show, and what
    // stays bare becomes the windows.
    m.Add(LoftShape(lower, true), paint.body);
    m.Add(LoftShape(cabin, false), kGlass);
    // cabin: 0 windscreen base, 1 windscreen top, 2 rear window top, 3 rear window base
    auto at = [&](const LoftPoint& p, float s) { return Vec3{s * (p.halfWidth + 0.01f), p.y, p.z}; };
    // The cabin must have at least four points, ordered front to back as listed above. In reverse
    // order the roof's length, top0.z - top1.z + 0.06, would turn negative. For the saloon the
    // slab is 1.42 wide and 0.35 + 0.95 + 0.06 = 1.36 long, centred at height 1.43.
    const LoftPoint top0 = cabin[1], top1 = cabin[2];
    m.Add(BoxShape({2 * top0.halfWidth + 0.06f, 0.06f, top0.z - top1.z + 0.06f}), paint.body,
          Pose({0, (top0.y + top1.y) / 2 + 0.02f, (top0.z + top1.z) / 2}));
    // The middle pillar has no points of its own: its foot is the average of the two window bases
    // and its top the average of the two roof edges. On the saloon that gives z -0.275 below and
    // -0.3 above, so it stands almost upright.
    const LoftPoint middle{(cabin[0].z + cabin[3].z) / 2, (cabin[0].y + cabin[3].y) / 2,
                           (cabin[0].halfWidth + cabin[3].halfWidth) / 2};
    const LoftPoint middleTop{(top0.z + top1.z) / 2, (top0.y + top1.y) / 2, top0.halfWidth};
    // The sign puts each strip on the left or right, and `at` moves it 0.01 outwards so that the
    // pillars stand proud of the glass instead of sharing its surface.
    for (float s : {-1.0f, 1.0f}) {
        AddStrip(m, at(cabin[0], s), at(top0, s), 0.08f, 0.05f, paint.body);
        AddStrip(m, at(cabin[3], s), at(top1, s), 0.12f, 0.05f, paint.body);
        AddStrip(m, at(middle, s), at(middleTop, s), 0.1f, 0.05f, paint.body);
    }
    const float hl = l.length / 2, hw = l.width / 2;
    // Here hw is the box's whole width, so the grille is half as wide as the car.
    AddBox(m, {0, 0.62f, hl - 0.01f}, {hw, 0.14f, 0.03f}, kTrim);
    // Placed at the brake lamps' height. Its outer face lies 0.005 beyond the car's end, and the
    // separate lamp meshes at their layout points reach further out, so they stay visible in front
    // of it.
    AddBox(m, {0, l.brakeLamp.y, -hl + 0.01f}, {l.width - 0.3f, 0.12f, 0.03f}, kTailGlass);
    AddFittings(m, l, 0.44f, cabin[0].y + 0.08f, cabin[0].z - 0.15f, paint.body);
}

void Hatchback(ModelBuilder& m, const CarLayout& l, const CarPaint& p) {
    // The first and last cabin points repeat the z and height of two body points, with a
    // half-width 0.04 smaller: {1.0, 0.92} and {-1.92, 0.96}. Move such a pair together, or the
    // glass lifts off the body or sinks into it. The saloon and estate pair their points in the
    // same way.
    AddCabinCar(m, l,
                {{-2.0f, 0.36f, 0.9f},
                 {2.0f, 0.36f, 0.9f},
                 {2.02f, 0.62f, 0.88f},
                 {1.92f, 0.8f, 0.86f},
                 {1.0f, 0.92f, 0.84f},
                 {-1.92f, 0.96f, 0.84f},
                 {-2.02f, 0.7f, 0.88f}},
                {{1.0f, 0.92f, 0.8f}, {0.15f, 1.42f, 0.66f}, {-1.55f, 1.44f, 0.66f}, {-1.92f, 0.96f, 0.8f}},
                p);
}

// The body runs on behind the cabin's last point, from z -1.75 to -2.3 at nearly the same height,
// and that stretch is the boot. Taxi calls this too, so a change here alters both kinds.
void Saloon(ModelBuilder& m, const CarLayout& l, const CarPaint& p) {
    AddCabinCar(m, l,
                {{-2.35f, 0.38f, 0.93f},
                 {2.35f, 0.38f, 0.93f},
                 {2.37f, 0.62f, 0.9f},
                 {2.25f, 0.78f, 0.88f},
                 {1.2f, 0.9f, 0.86f},
                 {-1.75f, 0.92f, 0.86f},
                 {-2.3f, 0.88f, 0.88f},
                 {-2.37f, 0.62f, 0.9f}},
                {{1.2f, 0.9f, 0.82f}, {0.35f, 1.4f, 0.68f}, {-0.95f, 1.42f, 0.68f}, {-1.75f, 0.92f, 0.82f}},
                p);
}

// The glass reaches almost to the tail, with the roof ending at z -2.15. The rails are centred on
// that roof at z -0.85 and sunk 0.015 into its top at 1.54, so they need moving if the cabin
// points change.
void Estate(ModelBuilder& m, const CarLayout& l, const CarPaint& p) {
    AddCabinCar(m, l,
                {{-2.45f, 0.42f, 0.95f},
                 {2.45f, 0.42f, 0.95f},
                 {2.47f, 0.66f, 0.92f},
                 {2.35f, 0.82f, 0.9f},
                 {1.3f, 0.95f, 0.88f},
                 {-2.4f, 0.98f, 0.9f},
                 {-2.47f, 0.7f, 0.92f}},
                {{1.3f, 0.95f, 0.84f}, {0.45f, 1.48f, 0.7f}, {-2.15f, 1.5f, 0.7f}, {-2.4f, 0.98f, 0.84f}}, p);
    // roof rails
    m.AddMirrored(BoxShape({0.04f, 0.05f, 2.3f}), kTrim, Vec3{0.6f, 1.55f, -0.85f});
}

void Taxi(ModelBuilder& m, const CarLayout& l, const CarPaint& p) {
    Saloon(m, l, p);
    // The sign's underside is at 1.46, the top of the saloon's roof slab, and z -0.3 is the slab's
    // middle.
    AddBox(m, {0, 1.55f, -0.3f}, {0.7f, 0.18f, 0.26f}, Color{1.0f, 0.96f, 0.75f, 1});
    AddBox(m, {0, 1.46f, -0.3f}, {0.74f, 0.03f, 0.3f}, kTrim);
    // a chequered band along both sides
    for (int i = 0; i < 14; ++i)
        for (int row = 0; row < 2; ++row) {
            // Adding the row to the column shifts the pattern by one square between rows: column 3
            // is dark in row 0 and light in row 1. The steps of 0.22 and 0.07 equal the square's
            // size, so neighbours touch without gaps; the band runs from z -1.66 to 1.42.
            const Color square = (i + row) % 2 ? kTrim : Color{0.95f, 0.95f, 0.95f, 1};
            m.AddMirrored(BoxShape({0.02f, 0.07f, 0.22f}), square,
                          Vec3{0.935f, 0.66f + 0.07f * row, -1.55f + 0.22f * i});
        }
}

void Van(ModelBuilder& m, const CarLayout& l, const CarPaint& p) {
    // Two lofts make the body: the tall box ends at z 1.95 and the bonnet starts at 1.9, an
    // overlap that leaves no seam open. The bonnet is slightly narrower, so their sides don't
    // coincide there.
    m.Add(LoftShape({{-2.6f, 0.42f, 1.0f},
                     {1.95f, 0.42f, 1.0f},
                     {1.95f, 1.3f, 0.98f},
                     {1.45f, 2.25f, 0.95f},
                     {-2.6f, 2.3f, 0.98f}},
                    true),
          p.body);
    m.Add(LoftShape({{1.9f, 0.42f, 0.98f},
                     {2.6f, 0.42f, 0.98f},
                     {2.62f, 0.8f, 0.96f},
                     {2.42f, 1.12f, 0.94f},
                     {1.9f, 1.32f, 0.96f}},
                    true),
          p.body);
    // The windscreen is a flat pane leaning along `slope`, (0, 0.86, -0.48), about 0.985 long.
    // `out` is perpendicular to it, pointing up and forwards. Its 0.012 exceeds half the pane's
    // thickness, which brings the back face clear of the line between the two points. The centre
    // (1.77, 1.71) is their midpoint, worked out by hand, so update it with them.
    const Vec3 slope = Vec3{0, 2.2f, 1.47f} - Vec3{0, 1.34f, 1.95f};
    const Vec3 out = Vec3{0, -slope.z, slope.y}.Normalized() * 0.012f;
    m.Add(BoxShape({1.76f, slope.Length(), 0.02f}), kGlass,
          Pose(Vec3{0, 1.77f, 1.71f} + out, FromToRotation(Vec3::Up(), slope)));
    m.AddMirrored(BoxShape({0.02f, 0.6f, 0.8f}), kGlass, Vec3{0.995f, 1.72f, 1.4f});
    m.AddMirrored(BoxShape({0.02f, 0.55f, 1.5f}), kGlass, Vec3{0.995f, 1.75f, -0.3f});
    AddBox(m, {0, 1.75f, -2.61f}, {1.5f, 0.55f, 0.02f}, kGlass);
    // The door seam fits the gap between the side windows, which end at z 0.45 and begin again at
    // 1.0.
    m.AddMirrored(BoxShape({0.02f, 1.7f, 0.03f}), Shade(p.body, 0.8f), Vec3{1.0f, 1.3f, 0.55f});
    AddBox(m, {0, 0.8f, 2.61f}, {1.0f, 0.2f, 0.03f}, kTrim);
    AddBox(m, {0, 0.75f, -2.61f}, {1.8f, 0.08f, 0.03f}, kTailGlass);
    AddFittings(m, l, 0.5f, 1.5f, 1.75f, p.body);
}

void Pickup(ModelBuilder& m, const CarLayout& l, const CarPaint& p) {
    m.Add(LoftShape({{-2.65f, 0.5f, 0.98f},
                     {2.65f, 0.5f, 0.98f},
                     {2.67f, 0.8f, 0.96f},
                     {2.55f, 1.08f, 0.94f},
                     {1.35f, 1.15f, 0.94f},
                     {-2.62f, 1.15f, 0.96f},
                     {-2.67f, 0.8f, 0.98f}},
                    true),
          p.body);
    // The cab doesn't go through AddCabinCar, because it has no middle pillar and ends at z -0.6
    // ahead of the bed. Its roof and strips repeat these points as plain numbers (0.78 becomes
    // 0.79 for a strip and 1.62 for the roof's width), so change them together.
    std::vector<LoftPoint> cab{
        {1.35f, 1.15f, 0.9f}, {0.65f, 1.82f, 0.78f}, {-0.45f, 1.84f, 0.78f}, {-0.6f, 1.15f, 0.9f}};
    m.Add(LoftShape(cab, false), kGlass);
    m.Add(BoxShape({1.62f, 0.06f, 1.16f}), p.body, Pose({0, 1.85f, 0.1f}));
    for (float s : {-1.0f, 1.0f}) {
        AddStrip(m, {s * 0.91f, 1.15f, 1.35f}, {s * 0.79f, 1.82f, 0.65f}, 0.08f, 0.05f, p.body);
        AddStrip(m, {s * 0.91f, 1.15f, -0.6f}, {s * 0.79f, 1.84f, -0.45f}, 0.16f, 0.05f, p.body);
    }
    // the load bed: walls round a dark floor
    m.AddMirrored(BoxShape({0.08f, 0.32f, 1.95f}), p.body, Vec3{0.92f, 1.3f, -1.64f});
    AddBox(m, {0, 1.3f, -2.62f}, {1.92f, 0.32f, 0.08f}, p.body);
    AddBox(m, {0, 1.3f, -0.66f}, {1.92f, 0.32f, 0.06f}, p.body);
    // Fills the 1.76 between the side walls' inner faces. Its underside is 0.005 above the body's
    // top at 1.15, which keeps the two surfaces from flickering through each other.
    AddBox(m, {0, 1.165f, -1.64f}, {1.76f, 0.02f, 1.9f}, kTrim);
    AddBox(m, {0, 0.86f, 2.67f}, {1.1f, 0.22f, 0.03f}, kTrim);
    AddFittings(m, l, 0.56f, 1.35f, 1.2f, p.body);
}

void Bus(ModelBuilder& m, const CarLayout& l, const CarPaint& p) {
    m.Add(LoftShape({{-5.75f, 0.45f, 1.27f},
                     {5.75f, 0.45f, 1.27f},
                     {5.78f, 2.9f, 1.25f},
                     {5.6f, 3.1f, 1.2f},
                     {-5.6f, 3.1f, 1.2f},
                     {-5.78f, 2.9f, 1.25f}},
                    true),
          p.body);
    m.AddMirrored(BoxShape({0.02f, 1.15f, 10.2f}), kGlass, Vec3{1.275f, 2.05f, -0.1f});
    m.AddMirrored(BoxShape({0.02f, 0.22f, 11.3f}), p.accent, Vec3{1.275f, 1.05f, 0});
    AddBox(m, {0, 2.0f, 5.775f}, {2.3f, 1.5f, 0.02f}, kGlass);
    AddBox(m, {0, 2.3f, -5.775f}, {2.0f, 0.7f, 0.02f}, kGlass);
    AddBox(m, {0, 2.92f, 5.79f}, {1.6f, 0.22f, 0.02f}, Color{1.0f, 0.7f, 0.15f, 1});
    // Doors are added at positive x only, so the bus has them on its right side. At 1.276 against
    // 1.275 they stand 0.001 proud of the window band and stripe they cross; at equal depth the
    // surfaces would fight.
    for (float z : {4.6f, 0.4f}) AddBox(m, {1.276f, 1.55f, z}, {0.02f, 2.1f, 1.1f}, Shade(kGlass, 0.7f));
    AddBox(m, {0, 3.22f, -1.0f}, {1.6f, 0.25f, 2.5f}, Color{0.8f, 0.8f, 0.8f, 1});
    // Passing kTrim as the body colour makes the mirrors dark.
    AddFittings(m, l, 0.55f, 2.3f, 5.6f, kTrim);
}

void Lorry(ModelBuilder& m, const CarLayout& l, const CarPaint& p) {
    m.Add(LoftShape({{2.9f, 0.6f, 1.22f},
                     {4.5f, 0.6f, 1.22f},
                     {4.52f, 1.6f, 1.2f},
                     {4.35f, 3.0f, 1.15f},
                     {2.9f, 3.1f, 1.18f}},
                    true),
          p.body);
    AddBox(m, {0, 2.3f, 4.47f}, {2.1f, 1.0f, 0.02f}, kGlass);
    m.AddMirrored(BoxShape({0.02f, 0.7f, 0.9f}), kGlass, Vec3{1.2f, 2.3f, 3.85f});
    // The frame runs from z -4.5 to 4.3 and joins the cab, which starts at 2.9, to the load box,
    // which ends at 2.65; without it the gap between them would be empty.
    AddBox(m, {0, 0.78f, -0.1f}, {1.5f, 0.35f, 8.8f}, kTrim);
    AddBox(m, {0, 2.3f, -0.9f}, {2.5f, 2.6f, 7.1f}, p.accent);
    m.AddMirrored(BoxShape({0.02f, 0.4f, 6.0f}), p.body, Vec3{1.255f, 2.6f, -0.9f});
    AddBox(m, {0, 2.3f, -4.46f}, {0.03f, 2.4f, 0.02f}, Shade(p.accent, 0.7f));
    // Added once, not mirrored, so the cylinder hangs on the right side only.
    m.Add(Placed(CylinderShape(0.28f, 1.1f, 12), Pose({0.85f, 0.85f, 1.6f}, Quat::Euler(90, 0, 0))), kPlate);
    AddBox(m, {0, 1.0f, 4.53f}, {1.4f, 0.3f, 0.03f}, kTrim);
    AddBox(m, {0, 1.1f, -4.53f}, {1.9f, 0.1f, 0.03f}, kTailGlass);
    AddFittings(m, l, 0.7f, 2.4f, 4.3f, p.body);
}

Mesh CarBody(MeshParams& params) {
    const CarKind kind = ReadCarKind(params);
    // each kind's own paint unless the file gives another
    static const CarPaint kPaints[] = {{{0.18f, 0.42f, 0.75f, 1}, kTrim},                    // hatchback
                                       {{0.74f, 0.75f, 0.78f, 1}, kTrim},                    // saloon
                                       {{0.32f, 0.16f, 0.4f, 1}, kTrim},                     // estate
                                       {{0.98f, 0.76f, 0.08f, 1}, kTrim},                    // taxi
                                       {{0.92f, 0.92f, 0.9f, 1}, kTrim},                     // van
                                       {{0.55f, 0.12f, 0.1f, 1}, kTrim},                     // pickup
                                       {{0.8f, 0.14f, 0.1f, 1}, {0.96f, 0.9f, 0.7f, 1}},     // bus
                                       {{0.15f, 0.3f, 0.6f, 1}, {0.94f, 0.94f, 0.92f, 1}}};  // lorry
    // Checks the count alone; the rows must also stay in CarKind order, as `kind` indexes them
    // directly.
    static_assert(std::size(kPaints) == kCarKindCount);
    const CarPaint& fallback = kPaints[static_cast<int>(kind)];
    // The two colours fall back separately: a lorry given only "color" keeps its own pale load
    // box.
    const CarPaint paint{params.Colour("color", fallback.body), params.Colour("accent", fallback.accent)};
    const CarLayout& layout = LayoutOf(kind);
    ModelBuilder m;
    // There is no default case, so a new kind without a case here would give an empty builder;
    // many compilers warn about the missing enumerator.
    switch (kind) {
        case CarKind::Hatchback:
            Hatchback(m, layout, paint);
            break;
        case CarKind::Saloon:
            Saloon(m, layout, paint);
            break;
        case CarKind::Estate:
            Estate(m, layout, paint);
            break;
        case CarKind::Taxi:
            Taxi(m, layout, paint);
            break;
        case CarKind::Van:
            Van(m, layout, paint);
            break;
        case CarKind::Pickup:
            Pickup(m, layout, paint);
            break;
        case CarKind::Bus:
            Bus(m, layout, paint);
            break;
        case CarKind::Lorry:
            Lorry(m, layout, paint);
            break;
    }
    return m.Build();
}

/// A wheel about its axle (x), centred on it; its hub cap faces outwards on the given side.
Mesh CarWheel(MeshParams& params) {
    const CarLayout& l = LayoutOf(ReadCarKind(params));
    const bool right = params.Choice("side", {"right", "left"}) == "right";
    WheelLook look;
    look.radius = l.wheelRadius;
    look.width = l.wheelWidth;
    look.kind = WheelKind::Disc;
    // The 0.45 limit separates the bus and lorry (radius 0.5) from the rest, whose largest wheel
    // is 0.38. The heavy pair gets the smaller rim fraction and, below, a darker rim. "color"
    // replaces the rim's colour only.
    look.rimFraction = l.wheelRadius > 0.45f ? 0.62f : 0.68f;
    look.rim = params.Colour(
        "color", l.wheelRadius > 0.45f ? Color{0.45f, 0.46f, 0.48f, 1} : Color{0.72f, 0.73f, 0.75f, 1});
    // One shape serves both sides. The right wheel is mirrored in x rather than turned round, so
    // nothing moves along z.
    Mesh wheel = WheelPart(look);
    // the wheel's cap faces -x as built
    return right ? Placed(std::move(wheel), Pose({}, Quat::Identity(), {-1, 1, 1})) : wheel;
}

Mesh CarLamp(MeshParams& params) {
    const CarLayout& l = LayoutOf(ReadCarKind(params));
    const std::string lamp = params.Choice("lamp", {"head", "brake", "indicator"});
    // Only the headlamp's size depends on the kind. The box is centred on its origin and
    // symmetrical, so the same mesh serves left and right.
    Vec2 size = lamp == "head" ? l.headlampSize : lamp == "brake" ? Vec2{0.16f, 0.22f} : Vec2{0.1f, 0.07f};
    const Color fallback = lamp == "head"    ? Color{1.0f, 0.97f, 0.88f, 1}
                           : lamp == "brake" ? Color{0.85f, 0.05f, 0.03f, 1}
                                             : Color{1.0f, 0.55f, 0.05f, 1};
    const Color glass = params.Colour("color", fallback);
    return Painted(BoxShape({size.x, size.y, 0.06f}), glass);
}

// The constant exists for its initialiser, which registers the builders at start-up. && stops at
// the first false, so a failed registration would skip the ones after it.
const bool kRegistered = RegisterMesh("CarBody", CarBody) && RegisterMesh("CarWheel", CarWheel) &&
                         RegisterMesh("CarLamp", CarLamp);

}  // namespace
}  // namespace ls
