// The four motorbikes, each one mesh with painted parts, built around the points of its BikeLayout:
//   {"generator": "Motorbike", "style": "sport", "color": "#c81414", "accent": "#f2f2f2"}
// and the lamps that glow apart from the body: "BikeHeadlamp" and "BikeTailLamp" with the same style.

#include "recipes/BikeLayout.h"
#include "recipes/MeshParams.h"
#include "recipes/Parts.h"

namespace ls {
namespace {

// The colours a recipe can change. What metal paints depends on the style: the cast wheels in
// Sport, the trellis frame in Naked, the frame and swinging arm in Cruiser.
struct BikePaint {
    Color main, accent, metal, seat;
};

// Shades a recipe cannot change where a style uses them directly; black and aluminium also serve
// as defaults in ReadPaint, where a recipe can replace them.
const Color kBlack{0.06f, 0.06f, 0.07f, 1};
const Color kDarkGrey{0.18f, 0.18f, 0.2f, 1};
const Color kAluminium{0.72f, 0.73f, 0.75f, 1};
const Color kChrome{0.86f, 0.87f, 0.9f, 1};
const Color kScreen{0.22f, 0.25f, 0.3f, 1};

// The calls below give each point as place along the bike, height and sideways extent, and walk
// round the side outline: {1.68f, 0.78f, 0.1f} is the narrow tip of Sport's nose, far forward and
// low.
Mesh Loft(std::initializer_list<LoftPoint> points, bool smooth = true) {
    return LoftShape(points, smooth);
}

/// Both wheels, the fork legs to the steering head and the swinging arm to its pivot.
void AddRunningGear(ModelBuilder& bike, const BikeLayout& l, const WheelLook& rear, const WheelLook& front,
                    const Vec3& pivot, const Color& fork, const Color& swingArm) {
    bike.AddPart(WheelPart(rear), l.rearAxle);
    bike.AddPart(WheelPart(front), l.frontAxle);
    // The yoke added after the loop is 0.04 tall and centred here, so the 0.02 drop brings its
    // upper face level with the steering head.
    const Vec3 top = l.steeringHead - Vec3{0, 0.02f, 0};
    for (float side : {-1.0f, 1.0f}) {
        Vec3 axle = l.frontAxle + Vec3{side * 0.085f, 0, 0};
        Vec3 crown{side * 0.085f, top.y, top.z};
        // The lower tube covers the first 55 percent of the leg and the thinner chrome one starts
        // at 50 percent, so the two overlap and no gap opens between them at any fork length.
        bike.Add(RodShape(axle, Lerp(axle, crown, 0.55f), 0.03f, 8), fork);
        bike.Add(RodShape(Lerp(axle, crown, 0.5f), crown, 0.022f, 8), kChrome);
        // Only the size of pivot.x matters, since side gives it its sign. The arm ends 0.1 out
        // from the rear axle on each side, whatever the pivot's own spacing.
        bike.Add(RodShape({side * pivot.x, pivot.y, pivot.z}, l.rearAxle + Vec3{side * 0.1f, 0, 0}, 0.03f, 6),
                 swingArm);
    }
    bike.Add(BoxShape({0.24f, 0.04f, 0.08f}), kDarkGrey, top);
    // A cylinder stands along y, so a quarter turn about the forward axis lays it across the bike.
    // At 0.26 long it reaches 0.13 each way, just past the fork legs, whose outer edge is 0.085 +
    // 0.03 = 0.115.
    bike.Add(CylinderShape(0.025f, 0.26f, 6), kAluminium,
             Pose(l.frontAxle, Quat::AngleAxis(90, Vec3::Forward())));
}

void AddFootPegs(ModelBuilder& bike, const BikeLayout& l) {
    Vec3 peg = l.footPeg;
    bike.AddMirrored(RodShape({peg.x - 0.1f, peg.y, peg.z}, {peg.x + 0.03f, peg.y, peg.z}, 0.015f, 6),
                     kAluminium, Pose());
}

// The plate is thin along z, so with no tilt it stands upright across the bike; tilt is in degrees
// about the x axis.
void AddNumberPlate(ModelBuilder& bike, const Vec3& at, float tilt) {
    bike.Add(BoxShape({0.2f, 0.13f, 0.01f}), Color{0.95f, 0.95f, 0.92f, 1},
             Pose(at, Quat::Euler(tilt, 0, 0)));
}

// Wheels, fork, mudguards and pegs follow the layout, but the frame, panels, seat and exhaust are
// fixed coordinates. The same holds in the other three styles, so moving a layout point means
// adjusting those numbers by hand to keep the parts joined.
void Sport(ModelBuilder& bike, const BikeLayout& l, const BikePaint& p) {
    WheelLook rear{l.rearWheelRadius, l.rearTyreWidth, 0.68f, WheelKind::Cast, kBlack, p.metal, false};
    WheelLook front{l.frontWheelRadius, l.frontTyreWidth, 0.7f, WheelKind::Cast, kBlack, p.metal, true};
    AddRunningGear(bike, l, rear, front, {0.12f, 0.48f, 0.52f}, Color{0.85f, 0.62f, 0.18f, 1}, kAluminium);
    // twin spar frame from the steering head to the swinging arm's pivot
    bike.AddMirrored(RodShape({0.1f, 0.86f, 1.14f}, {0.13f, 0.52f, 0.54f}, 0.035f, 6), kAluminium, Pose());
    bike.Add(RoundedBoxShape({0.34f, 0.36f, 0.46f}, 0.05f, 1), kDarkGrey, Vec3{0, 0.48f, 0.8f});
    // the fairing: the nose over the front wheel and the belly pan below the tank
    bike.Add(Loft({{0.85f, 0.62f, 0.25f},
                   {1.25f, 0.62f, 0.22f},
                   {1.68f, 0.78f, 0.1f},
                   {1.66f, 0.9f, 0.12f},
                   {1.36f, 1.05f, 0.2f},
                   {0.92f, 0.96f, 0.24f}}),
             p.main);
    // The pan's top edge runs from 0.7 at z 0.82 to 0.62 at z 1.16, at or above the fairing's
    // lower edge of 0.62, so the two panels meet without a slit.
    bike.Add(Loft({{0.75f, 0.3f, 0.18f}, {1.08f, 0.28f, 0.18f}, {1.16f, 0.62f, 0.23f}, {0.82f, 0.7f, 0.23f}}),
             p.main);
    // The stripe's x is set by hand and not taken from the fairing, so a change to the fairing's
    // width has to be carried over here, or the stripe sinks in or floats.
    bike.AddMirrored(BoxShape({0.01f, 0.05f, 0.46f}), p.accent,
                     Pose({0.235f, 0.74f, 1.0f}, Quat::Euler(-6, 0, 0)));
    // The screen's lower edge follows the top of the fairing closely: at z 1.36 it starts at 1.04,
    // just under the fairing's 1.05, so it appears to grow out of it.
    bike.Add(Loft({{1.36f, 1.04f, 0.16f}, {1.64f, 0.91f, 0.1f}, {1.62f, 0.94f, 0.1f}, {1.34f, 1.13f, 0.17f}}),
             kScreen);
    bike.Add(Loft({{0.62f, 0.86f, 0.16f},
                   {1.1f, 0.9f, 0.15f},
                   {1.12f, 0.98f, 0.14f},
                   {0.95f, 1.1f, 0.12f},
                   {0.7f, 1.07f, 0.13f},
                   {0.58f, 0.96f, 0.15f}}),
             p.main);
    // The seat spans z 0.21 to 0.63 and so runs 0.05 under the tank, whose rearmost point is at
    // 0.58.
    bike.Add(RoundedBoxShape({0.26f, 0.07f, 0.42f}, 0.03f, 1), p.seat, Vec3{0, 0.88f, 0.42f});
    // the tail rises to a point over the rear wheel, with a stripe
    bike.Add(Loft({{0.4f, 0.62f, 0.16f},
                   {0.68f, 0.8f, 0.17f},
                   {0.38f, 0.9f, 0.15f},
                   {-0.18f, 0.98f, 0.07f},
                   {-0.2f, 0.92f, 0.06f},
                   {0.1f, 0.72f, 0.1f}}),
             p.main);
    // A positive turn about x dips the front end and lifts the rear, so 10 degrees follows the
    // rising tail, while the fairing stripe's -6 climbs towards the nose.
    bike.AddMirrored(BoxShape({0.01f, 0.03f, 0.4f}), p.accent,
                     Pose({0.135f, 0.87f, 0.12f}, Quat::Euler(10, 0, 0)));
    // Taking the radius from the wheel keeps a gap of 0.05 over the tyre when the layout's wheel
    // size changes.
    bike.Add(ArcBandShape(l.rearWheelRadius + 0.05f, 0.14f, 0.02f, 40, 110, 6), kBlack, l.rearAxle);
    bike.Add(ArcBandShape(l.frontWheelRadius + 0.03f, 0.12f, 0.02f, 30, 125, 6), p.main, l.frontAxle);
    // exhaust: link pipe and an upswept silencer on the right
    bike.Add(RodShape({0.08f, 0.3f, 0.78f}, {0.15f, 0.45f, 0.36f}, 0.03f, 6), kAluminium);
    // The rotation swings the cylinder's upright axis to point backwards and up, about 19 degrees
    // above level. Its front end then lands near y 0.49, z 0.37, close enough to the link pipe's
    // end at 0.45, 0.36 for the silencer's radius to swallow it.
    bike.Add(Placed(CylinderShape(0.055f, 0.36f, 10),
                    Pose({0.17f, 0.55f, 0.2f}, FromToRotation(Vec3::Up(), {0, 0.35f, -1}))),
             kDarkGrey);
    bike.AddMirrored(RodShape({0.22f, 0.98f, 1.38f}, {0.3f, 1.02f, 1.42f}, 0.008f, 4), kBlack, Pose());
    bike.AddMirrored(RoundedBoxShape({0.1f, 0.055f, 0.03f}, 0.012f, 1), kBlack, Vec3{0.31f, 1.03f, 1.42f});
    bike.Add(RodShape({0, 0.84f, -0.08f}, {0, 0.7f, -0.26f}, 0.012f, 4), kBlack);
    AddNumberPlate(bike, {0, 0.68f, -0.28f}, -20);
    AddFootPegs(bike, l);
}

// Here accent paints the wheels and metal paints the frame tubes, unlike Sport, where metal is the
// wheels and accent the stripes.
void Naked(ModelBuilder& bike, const BikeLayout& l, const BikePaint& p) {
    WheelLook rear{l.rearWheelRadius, l.rearTyreWidth, 0.68f, WheelKind::Cast, kBlack, p.accent, false};
    WheelLook front{l.frontWheelRadius, l.frontTyreWidth, 0.7f, WheelKind::Cast, kBlack, p.accent, true};
    AddRunningGear(bike, l, rear, front, {0.11f, 0.5f, 0.5f}, Color{0.85f, 0.62f, 0.18f, 1}, kDarkGrey);
    // trellis frame
    const Vec3 headHigh{0.06f, 0.95f, 1.12f}, headLow{0.06f, 0.8f, 1.12f}, upper{0.13f, 0.82f, 0.78f},
        lower{0.13f, 0.6f, 0.82f}, pivot{0.13f, 0.56f, 0.5f}, seatRail{0.08f, 0.88f, 0.0f};
    // The list takes its element type from the entry that spells out std::pair; with bare braces
    // alone the compiler could not deduce one. The points describe one side only, and AddMirrored
    // supplies the other, so their x stays positive.
    for (auto [a, b] : {std::pair{headHigh, upper},
                        {upper, pivot},
                        {headLow, lower},
                        {lower, pivot},
                        {upper, lower},
                        {upper, seatRail},
                        {pivot, seatRail}})
        bike.AddMirrored(RodShape(a, b, 0.016f, 5), p.metal, Pose());
    // the engine on show: crankcase, a forward-leaning cylinder block with fins, the radiator
    bike.Add(RoundedBoxShape({0.38f, 0.26f, 0.42f}, 0.05f, 1), kDarkGrey, Vec3{0, 0.42f, 0.78f});
    // Turns the top of the block forwards by 25 degrees. Fins and cover use the same rotation for
    // both their offset and their own pose, so they stay square to the block if the angle changes.
    const Quat lean = Quat::Euler(25, 0, 0);
    const Vec3 block{0, 0.66f, 0.92f};
    bike.Add(RoundedBoxShape({0.34f, 0.3f, 0.22f}, 0.03f, 1), Color{0.5f, 0.5f, 0.52f, 1}, Pose(block, lean));
    // The fins sit at -0.09, -0.03, 0.03 and 0.09 along the block's own axis. They are 0.38 wide
    // against the block's 0.34, so each stands out 0.02 per side.
    for (int i = 0; i < 4; ++i)
        bike.Add(BoxShape({0.38f, 0.012f, 0.25f}), Color{0.62f, 0.62f, 0.64f, 1},
                 Pose(block + lean * Vec3{0, -0.09f + 0.06f * i, 0}, lean));
    // The block ends 0.15 above its centre and this cover starts at 0.18 - 0.04 = 0.14, so it is
    // sunk 0.01 into the block.
    bike.Add(RoundedBoxShape({0.3f, 0.08f, 0.2f}, 0.02f, 1), kBlack,
             Pose(block + lean * Vec3{0, 0.18f, 0}, lean));
    bike.Add(BoxShape({0.36f, 0.28f, 0.05f}), kBlack, Pose({0, 0.64f, 1.12f}, Quat::Euler(-10, 0, 0)));
    // tank with its scoops, seat and a short upswept tail
    bike.Add(Loft({{0.62f, 0.84f, 0.18f},
                   {1.08f, 0.9f, 0.17f},
                   {1.1f, 1.0f, 0.16f},
                   {0.92f, 1.12f, 0.14f},
                   {0.66f, 1.1f, 0.15f},
                   {0.54f, 0.98f, 0.17f}}),
             p.main);
    // This loft is built thin around the centre line like any other, then moved 0.18 sideways and
    // mirrored to make a separate scoop on each flank.
    bike.AddMirrored(
        Loft({{0.95f, 0.62f, 0.03f}, {1.2f, 0.72f, 0.03f}, {1.12f, 0.93f, 0.03f}, {0.9f, 0.88f, 0.03f}}),
        p.main, Vec3{0.18f, 0, 0});
    bike.Add(RoundedBoxShape({0.26f, 0.08f, 0.44f}, 0.03f, 1), p.seat, Vec3{0, 0.9f, 0.36f});
    bike.Add(Loft({{0.3f, 0.78f, 0.13f},
                   {0.5f, 0.86f, 0.14f},
                   {0.3f, 0.95f, 0.12f},
                   {-0.08f, 0.97f, 0.05f},
                   {-0.1f, 0.91f, 0.05f},
                   {0.1f, 0.8f, 0.08f}}),
             p.main);
    bike.Add(ArcBandShape(l.frontWheelRadius + 0.03f, 0.11f, 0.02f, 50, 130, 5), p.main, l.frontAxle);
    bike.Add(ArcBandShape(l.rearWheelRadius + 0.04f, 0.13f, 0.02f, 40, 100, 5), kBlack, l.rearAxle);
    // the round headlamp's shell
    bike.Add(Placed(CylinderShape(0.095f, 0.12f, 14), Pose({0, 0.92f, 1.26f}, Quat::Euler(90, 0, 0))),
             kBlack);
    // exhaust: headers under the engine to a short silencer
    for (float side : {-0.07f, 0.07f}) {
        bike.Add(RodShape({side, 0.6f, 1.05f}, {side, 0.26f, 0.98f}, 0.022f, 6), kAluminium);
        // Both headers run to the same point on the centre line, where the single pipe below
        // begins; move that point in both places or the exhaust comes apart.
        bike.Add(RodShape({side, 0.26f, 0.98f}, {0, 0.22f, 0.58f}, 0.022f, 6), kAluminium);
    }
    bike.Add(RodShape({0, 0.22f, 0.58f}, {0.12f, 0.32f, 0.36f}, 0.03f, 6), kDarkGrey);
    bike.Add(Placed(CylinderShape(0.06f, 0.28f, 10),
                    Pose({0.15f, 0.4f, 0.24f}, FromToRotation(Vec3::Up(), {0, 0.4f, -1}))),
             kBlack);
    bike.Add(RodShape({0, 0.8f, -0.02f}, {0, 0.62f, -0.24f}, 0.012f, 4), kBlack);
    AddNumberPlate(bike, {0, 0.58f, -0.27f}, -15);
    AddFootPegs(bike, l);
}

void Cruiser(ModelBuilder& bike, const BikeLayout& l, const BikePaint& p) {
    WheelLook rear{l.rearWheelRadius, l.rearTyreWidth, 0.62f, WheelKind::Wire, kBlack, kChrome, false};
    WheelLook front{l.frontWheelRadius, l.frontTyreWidth, 0.7f, WheelKind::Wire, kBlack, kChrome, true};
    AddRunningGear(bike, l, rear, front, {0.12f, 0.36f, 0.26f}, kChrome, p.metal);
    // frame: backbone, down tubes and the cradle under the engine
    bike.Add(RodShape({0, 0.96f, 1.3f}, {0, 0.74f, 0.6f}, 0.03f, 6), p.metal);
    bike.Add(RodShape({0, 0.74f, 0.6f}, {0, 0.66f, 0.2f}, 0.03f, 6), p.metal);
    // Each tube starts where the one before it ended, and the last stops beside the backbone's
    // rear end at z 0.2. A joint appears twice in the list, so both copies must change together.
    for (auto [a, b] : {std::pair{Vec3{0.02f, 0.9f, 1.32f}, Vec3{0.09f, 0.3f, 1.05f}},
                        {Vec3{0.09f, 0.3f, 1.05f}, Vec3{0.09f, 0.22f, 0.55f}},
                        {Vec3{0.09f, 0.22f, 0.55f}, Vec3{0.1f, 0.34f, 0.26f}},
                        {Vec3{0.1f, 0.34f, 0.26f}, Vec3{0.1f, 0.64f, 0.2f}}})
        bike.AddMirrored(RodShape(a, b, 0.022f, 6), p.metal, Pose());
    // a V-twin: crankcase, two finned cylinders, the air cleaner on the right
    bike.Add(RoundedBoxShape({0.28f, 0.24f, 0.38f}, 0.06f, 1), Color{0.42f, 0.43f, 0.45f, 1},
             Vec3{0, 0.36f, 0.7f});
    bike.Add(RoundedBoxShape({0.04f, 0.2f, 0.42f}, 0.03f, 1), kChrome, Vec3{-0.15f, 0.34f, 0.52f});
    // The sign of the tilt also picks the cylinder's place: 25 leans the front one forwards at z
    // 0.86 and -25 the rear one backwards at z 0.56. Their feet are then about 0.17 apart and
    // their tops about 0.43, which opens the V upwards.
    for (float tilt : {25.0f, -25.0f}) {
        const Quat q = Quat::Euler(tilt, 0, 0);
        const Vec3 at{0, 0.62f, tilt > 0 ? 0.86f : 0.56f};
        bike.Add(RoundedBoxShape({0.18f, 0.3f, 0.18f}, 0.03f, 1), kDarkGrey, Pose(at, q));
        // Five fins from -0.1 to 0.08 along the cylinder's axis, all below the chrome cover, which
        // begins at 0.17 - 0.035 = 0.135.
        for (int i = 0; i < 5; ++i)
            bike.Add(BoxShape({0.22f, 0.012f, 0.22f}), kAluminium,
                     Pose(at + q * Vec3{0, -0.1f + 0.045f * i, 0}, q));
        bike.Add(RoundedBoxShape({0.2f, 0.07f, 0.2f}, 0.02f, 1), kChrome,
                 Pose(at + q * Vec3{0, 0.17f, 0}, q));
    }
    bike.Add(Placed(CylinderShape(0.11f, 0.06f, 16),
                    Pose({0.18f, 0.62f, 0.72f}, Quat::AngleAxis(90, Vec3::Forward()))),
             kChrome);
    // teardrop tank with a stripe, stepped seat
    bike.Add(Placed(SphereShape(0.5f, 14, 8),
                    Pose({0, 0.92f, 0.98f}, Quat::Euler(-5, 0, 0), {0.34f, 0.24f, 0.64f})),
             p.main);
    // The stripe is a second, flatter sphere inside the tank's. It is 0.35 wide against 0.34 but
    // shorter, so it breaks through only around the middle of the flanks and sinks into the tank
    // towards its ends.
    bike.Add(Placed(SphereShape(0.5f, 14, 4),
                    Pose({0, 0.93f, 0.98f}, Quat::Euler(-5, 0, 0), {0.35f, 0.06f, 0.5f})),
             p.accent);
    bike.Add(RoundedBoxShape({0.36f, 0.1f, 0.46f}, 0.04f, 1), p.seat, Vec3{0, 0.68f, 0.42f});
    bike.Add(RoundedBoxShape({0.26f, 0.08f, 0.26f}, 0.03f, 1), p.seat, Vec3{0, 0.77f, 0.08f});
    // deep mudguards
    bike.Add(ArcBandShape(l.rearWheelRadius + 0.08f, 0.28f, 0.03f, 15, 165, 10), p.main, l.rearAxle);
    bike.Add(ArcBandShape(l.frontWheelRadius + 0.05f, 0.17f, 0.025f, 25, 150, 9), p.main, l.frontAxle);
    // the big chrome headlamp shell
    bike.Add(Placed(ConeShape(0.08f, 0.125f, 0.14f, 16), Pose({0, 0.92f, 1.45f}, Quat::Euler(90, 0, 0))),
             kChrome);
    // two long pipes along the right side
    const std::initializer_list<Vec3> lowPipe{
        {0.1f, 0.58f, 0.96f}, {0.2f, 0.34f, 0.86f}, {0.22f, 0.28f, 0.3f}, {0.24f, 0.32f, -0.34f}};
    const std::initializer_list<Vec3> highPipe{
        {0.1f, 0.6f, 0.48f}, {0.2f, 0.44f, 0.38f}, {0.23f, 0.42f, -0.3f}};
    // The braces copy the two list handles, not the points. The points live as long as lowPipe and
    // highPipe do, so both must stay named variables in this scope.
    for (const auto& pipe : {lowPipe, highPipe}) {
        const Vec3* prev = nullptr;
        for (const Vec3& point : pipe) {
            // The first point only sets prev, so four points give three rods and three points give
            // two.
            if (prev) bike.Add(RodShape(*prev, point, 0.032f, 8), kChrome);
            // Keeps the address of an element in the list, which works because point is a
            // reference; a loop by value would leave prev pointing at a dead copy.
            prev = &point;
        }
    }
    // floorboards, backrest on its bar, leather saddlebags
    bike.AddMirrored(BoxShape({0.11f, 0.02f, 0.26f}), kBlack, Vec3{0.29f, 0.35f, 1.3f});
    bike.AddMirrored(RodShape({0.13f, 0.62f, 0.0f}, {0.12f, 1.12f, -0.1f}, 0.014f, 6), kChrome, Pose());
    // Joins the tops of the two mirrored uprights, so its ends repeat their upper point with x at
    // -0.12 and 0.12.
    bike.Add(RodShape({-0.12f, 1.12f, -0.1f}, {0.12f, 1.12f, -0.1f}, 0.014f, 6), kChrome);
    bike.Add(RoundedBoxShape({0.22f, 0.16f, 0.05f}, 0.02f, 1), p.seat,
             Pose({0, 1.0f, -0.07f}, Quat::Euler(-10, 0, 0)));
    bike.AddMirrored(RoundedBoxShape({0.16f, 0.3f, 0.46f}, 0.05f, 1), Color{0.36f, 0.2f, 0.1f, 1},
                     Vec3{0.35f, 0.56f, 0.02f});
    // The bag's outer face is at 0.35 + 0.08 = 0.43, and this strap covers 0.43 to 0.44, so it
    // lies on the leather.
    bike.AddMirrored(BoxShape({0.01f, 0.16f, 0.04f}), kChrome, Vec3{0.435f, 0.6f, 0.1f});
    AddNumberPlate(bike, {0.0f, 0.44f, -0.43f}, -60);
    bike.Add(RoundedBoxShape({0.1f, 0.03f, 0.16f}, 0.01f, 1), kChrome, Vec3{0.26f, 0.38f, 1.33f});
}

void Enduro(ModelBuilder& bike, const BikeLayout& l, const BikePaint& p) {
    WheelLook rear{l.rearWheelRadius, l.rearTyreWidth, 0.72f, WheelKind::Wire, kBlack, kBlack, false};
    WheelLook front{l.frontWheelRadius, l.frontTyreWidth, 0.76f, WheelKind::Wire, kBlack, kBlack, true};
    AddRunningGear(bike, l, rear, front, {0.12f, 0.58f, 0.55f}, Color{0.85f, 0.62f, 0.18f, 1}, kAluminium);
    // beak over the front wheel, the nose round the lamps, a tall screen
    bike.Add(Loft({{1.4f, 0.96f, 0.1f}, {1.8f, 0.86f, 0.06f}, {1.78f, 0.92f, 0.06f}, {1.44f, 1.06f, 0.13f}}),
             p.main);
    bike.Add(ArcBandShape(l.frontWheelRadius + 0.04f, 0.12f, 0.02f, 40, 130, 6), kBlack, l.frontAxle);
    bike.Add(Loft({{1.36f, 0.98f, 0.17f}, {1.62f, 1.0f, 0.15f}, {1.6f, 1.24f, 0.12f}, {1.36f, 1.27f, 0.15f}}),
             p.main);
    // The screen starts at about 1.22 to 1.24, slightly below the top of the nose panel, so its
    // foot is hidden inside the nose.
    bike.Add(Loft({{1.42f, 1.24f, 0.16f}, {1.6f, 1.22f, 0.15f}, {1.5f, 1.58f, 0.15f}, {1.4f, 1.58f, 0.16f}}),
             kScreen);
    // tank with its side panels, and the engine with its heads sticking out sideways
    bike.Add(Loft({{0.7f, 0.96f, 0.22f},
                   {1.3f, 1.0f, 0.2f},
                   {1.3f, 1.18f, 0.18f},
                   {1.06f, 1.3f, 0.16f},
                   {0.74f, 1.24f, 0.18f},
                   {0.62f, 1.1f, 0.21f}}),
             p.main);
    bike.AddMirrored(RoundedBoxShape({0.04f, 0.18f, 0.36f}, 0.015f, 1), p.accent, Vec3{0.21f, 1.06f, 1.04f});
    bike.Add(RoundedBoxShape({0.36f, 0.34f, 0.42f}, 0.05f, 1), kDarkGrey, Vec3{0, 0.6f, 0.95f});
    // Each head spans x 0.18 to 0.34, beginning exactly at the side of the engine block, which is
    // 0.36 wide.
    bike.AddMirrored(RoundedBoxShape({0.16f, 0.13f, 0.18f}, 0.03f, 1), kAluminium, Vec3{0.26f, 0.64f, 1.06f});
    bike.Add(BoxShape({0.3f, 0.04f, 0.56f}), kAluminium, Vec3{0, 0.38f, 0.95f});
    for (auto [a, b] : {std::pair{Vec3{0.22f, 1.06f, 1.26f}, Vec3{0.3f, 0.8f, 1.22f}},
                        {Vec3{0.3f, 0.8f, 1.22f}, Vec3{0.32f, 0.56f, 1.1f}},
                        {Vec3{0.32f, 0.56f, 1.1f}, Vec3{0.22f, 0.45f, 0.84f}}})
        bike.AddMirrored(RodShape(a, b, 0.016f, 5), kBlack, Pose());
    // two-level seat over a painted tail, rack and luggage
    bike.Add(RoundedBoxShape({0.3f, 0.08f, 0.46f}, 0.03f, 1), p.seat, Vec3{0, 0.99f, 0.5f});
    bike.Add(RoundedBoxShape({0.28f, 0.08f, 0.34f}, 0.03f, 1), p.seat, Vec3{0, 1.05f, 0.14f});
    bike.Add(Loft({{0.2f, 0.86f, 0.14f},
                   {0.62f, 0.92f, 0.16f},
                   {0.4f, 1.02f, 0.15f},
                   {-0.12f, 1.04f, 0.1f},
                   {-0.16f, 0.97f, 0.09f},
                   {0.0f, 0.9f, 0.11f}}),
             p.main);
    bike.Add(BoxShape({0.32f, 0.03f, 0.42f}), kBlack, Vec3{0, 1.08f, -0.04f});
    // The case's underside is at 1.26 - 0.16 = 1.10, just clear of the rack's top at 1.095. Change
    // the height of one and the other has to follow.
    bike.Add(RoundedBoxShape({0.42f, 0.32f, 0.4f}, 0.03f, 1), kAluminium, Vec3{0, 1.26f, -0.05f});
    // The band is 0.01 larger than the case in width and depth, so its faces stand proud of it.
    // Equal sizes would put two surfaces in the same plane, and they would flicker.
    bike.Add(BoxShape({0.43f, 0.03f, 0.41f}), kBlack, Vec3{0, 1.3f, -0.05f});
    bike.AddMirrored(RoundedBoxShape({0.18f, 0.38f, 0.52f}, 0.025f, 1), kAluminium, Vec3{0.37f, 0.76f, 0.1f});
    bike.AddMirrored(BoxShape({0.19f, 0.03f, 0.53f}), kBlack, Vec3{0.37f, 0.9f, 0.1f});
    bike.AddMirrored(RodShape({0.16f, 0.62f, 0.3f}, {0.27f, 0.62f, 0.3f}, 0.012f, 4), kBlack, Pose());
    // exhaust high on the right
    bike.Add(RodShape({0.1f, 0.5f, 1.2f}, {0.16f, 0.42f, 0.8f}, 0.025f, 6), kAluminium);
    bike.Add(RodShape({0.16f, 0.42f, 0.8f}, {0.18f, 0.68f, 0.32f}, 0.025f, 6), kAluminium);
    // The silencer's front end comes out near y 0.74, z 0.32, and its 0.065 radius covers the end
    // of the pipe at y 0.68.
    bike.Add(Placed(CylinderShape(0.065f, 0.38f, 10),
                    Pose({0.2f, 0.8f, 0.14f}, FromToRotation(Vec3::Up(), {0, 0.35f, -1}))),
             kAluminium);
    bike.Add(ArcBandShape(l.rearWheelRadius + 0.05f, 0.12f, 0.02f, 40, 100, 5), kBlack, l.rearAxle);
    bike.Add(RodShape({0, 0.94f, -0.12f}, {0, 0.78f, -0.3f}, 0.012f, 4), kBlack);
    AddNumberPlate(bike, {0, 0.74f, -0.32f}, -15);
    AddFootPegs(bike, l);
}

BikePaint ReadPaint(MeshParams& params, BikeStyle style) {
    // each style's own colours unless the file gives others
    static const BikePaint kDefaults[] = {
        {{0.78f, 0.06f, 0.06f, 1}, {0.95f, 0.95f, 0.95f, 1}, kAluminium, kBlack},
        {{0.98f, 0.74f, 0.04f, 1}, {0.1f, 0.1f, 0.11f, 1}, {0.75f, 0.12f, 0.08f, 1}, kBlack},
        {{0.06f, 0.14f, 0.42f, 1}, {0.93f, 0.88f, 0.74f, 1}, kBlack, {0.3f, 0.17f, 0.09f, 1}},
        {{0.95f, 0.42f, 0.05f, 1}, {0.95f, 0.95f, 0.95f, 1}, kBlack, kBlack},
    };
    // The style's number is the row, so the rows must stay in the order of BikeStyle, and a new
    // style needs a row of its own.
    const BikePaint& d = kDefaults[static_cast<int>(style)];
    // All four keys are read for every style, which is what makes RefuseUnread accept them even
    // where a style has little use for one.
    return {params.Colour("color", d.main), params.Colour("accent", d.accent),
            params.Colour("metal", d.metal), params.Colour("seat", d.seat)};
}

// The style is read first because it picks both the default paint and the layout. The chosen
// function then fills the builder, and the parts become one mesh in Build.
Mesh Motorbike(MeshParams& params) {
    const BikeStyle style = ReadBikeStyle(params);
    const BikePaint paint = ReadPaint(params, style);
    const BikeLayout& layout = LayoutOf(style);
    ModelBuilder bike;
    switch (style) {
        case BikeStyle::Sport:
            Sport(bike, layout, paint);
            break;
        case BikeStyle::Naked:
            Naked(bike, layout, paint);
            break;
        case BikeStyle::Cruiser:
            Cruiser(bike, layout, paint);
            break;
        case BikeStyle::Enduro:
            Enduro(bike, layout, paint);
            break;
    }
    return bike.Build();
}

/// The headlamp's glass, centred on the lamp's place and facing +z.
Mesh BikeHeadlamp(MeshParams& params) {
    const BikeStyle style = ReadBikeStyle(params);
    // The same key as the body's paint, but here it tints the glass. The accent, metal and seat
    // keys are not read by the lamps.
    const Color glass = params.Colour("color", {0.92f, 0.94f, 1.0f, 1});
    ModelBuilder lamp;
    auto round = [&](float radius, const Vec3& at) {
        // a flat back and a shallow dome in front
        std::vector<Vec2> lens{{0, -0.01f}, {radius, -0.01f}};
        // Walks from the rim to the tip, so the outline starts and ends on the axis and the lens
        // is closed. With radius 0.085, i = 4 gives (0.085, 0) and i = 0 gives (0, 0.0255).
        for (int i = 4; i >= 0; --i) {
            float a = kPi / 2 * static_cast<float>(i) / 4;
            lens.push_back({radius * std::sin(a), radius * 0.3f * std::cos(a)});
        }
        // The outline is spun about y, and the quarter turn about x then points the dome towards
        // +z.
        lamp.Add(LatheShape(lens, 16), glass, Pose(at, Quat::Euler(90, 0, 0)));
    };
    switch (style) {
        case BikeStyle::Sport:
            // Opposite offsets and opposite rolls make the two units mirror images. Each is 0.11
            // wide and 0.06 off centre, which leaves a narrow gap between them.
            for (float side : {-1.0f, 1.0f})
                lamp.Add(RoundedBoxShape({0.11f, 0.04f, 0.04f}, 0.015f, 1), glass,
                         Pose({side * 0.06f, 0, 0}, Quat::Euler(0, 0, side * -14)));
            break;
        case BikeStyle::Naked:
            // Slightly smaller than the 0.095 headlamp shell that Naked builds, so the shell shows
            // as a rim; Cruiser's 0.11 sits inside its 0.125 shell likewise.
            round(0.085f, {});
            break;
        case BikeStyle::Cruiser:
            round(0.11f, {});
            break;
        case BikeStyle::Enduro:
            // Two lamps one above the other: centres 0.11 apart and radii of 0.05 leave 0.01
            // between them.
            round(0.05f, {0, 0.055f, 0});
            round(0.05f, {0, -0.055f, 0});
            break;
    }
    return lamp.Build();
}

/// The rear lamp's red glass, centred on the lamp's place and facing -z.
Mesh BikeTailLamp(MeshParams& params) {
    const BikeStyle style = ReadBikeStyle(params);
    const Color glass = params.Colour("color", {0.9f, 0.08f, 0.06f, 1});
    ModelBuilder lamp;
    switch (style) {
        case BikeStyle::Sport:
            lamp.Add(RoundedBoxShape({0.14f, 0.03f, 0.05f}, 0.01f, 1), glass,
                     Pose({}, Quat::Euler(15, 0, 0)));
            break;
        case BikeStyle::Naked:
            lamp.Add(RoundedBoxShape({0.1f, 0.04f, 0.04f}, 0.012f, 1), glass);
            break;
        case BikeStyle::Cruiser:
            // Turned a quarter about x so that the flat end of the disc, not its edge, faces
            // backwards.
            lamp.Add(Placed(CylinderShape(0.05f, 0.04f, 12), Pose({}, Quat::Euler(90, 0, 0))), glass);
            break;
        case BikeStyle::Enduro:
            lamp.Add(RoundedBoxShape({0.12f, 0.05f, 0.04f}, 0.012f, 1), glass);
            break;
    }
    return lamp.Build();
}

// Registration happens as this constant is initialised. The && stops at the first call that
// returns false, and the names after it are then not registered.
const bool kRegistered = RegisterMesh("Motorbike", Motorbike) && RegisterMesh("BikeHeadlamp", BikeHeadlamp) &&
                         RegisterMesh("BikeTailLamp", BikeTailLamp);

}  // namespace
}  // namespace ls
