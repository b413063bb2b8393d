// The road and what lines it, each piece running along +z from z = 0 to its "length":
//   RoadDeck     the carriageway: x from -width/2 to width/2, its top at y = 0, with lane markings
//   Pavement     kerb and footway from x = 0 outwards ("side" right: towards +x, left: towards -x)
//   Barrier      guard rail, concrete barrier, railing, bridge parapet or retaining wall at x = 0
//   StreetLight  a row of "count" lamp posts "spacing" apart from z = "offset"; "part" pole or lamp
//   Trees        a row of trees, each a little different ("seed")
// Pieces for the right-hand side face the road at -x; "side": "left" mirrors them.

#include <cmath>

#include "platform/core/Random.h"
#include "recipes/MeshParams.h"
#include "recipes/Parts.h"

namespace ls {
namespace {

constexpr float kMaxLength = 5000;

/// Mirrors a right-hand piece to the left when asked.
Mesh ForSide(Mesh piece, MeshParams& params) {
    if (params.Choice("side", {"right", "left"}) == "left")
        return Placed(std::move(piece), Pose({}, Quat::Identity(), {-1, 1, 1}));
    return piece;
}

// ---- the deck ----

/// Dashes of a lane line along z, clipped to the deck.
void AddLine(Mesh& deck, float x, float width, float length, float dash, float gap, const Color& c) {
    const float y = 0.012f, step = gap > 0 ? dash + gap : length;
    for (float z = 0; z < length; z += step) {
        float end = std::min(length, gap > 0 ? z + dash : length);
        AddGrid(deck, {x - width / 2, y, z}, {x - width / 2, y, end}, {x + width / 2, y, z}, c,
                {z, x - width / 2}, {end, x + width / 2});
    }
}

Mesh RoadDeck(MeshParams& p) {
    const float length = p.Number("length", 100, 1, kMaxLength);
    const float width = p.Number("width", 40, 2, 200);
    const int lanes = p.Integer("lanes", 4, 1, 12);
    const std::string centre = p.Choice("centre", {"dashed", "solid", "double"});
    const float thickness = p.Number("thickness", 0.5f, 0.01f, 20);
    const Color asphalt = p.Colour("color", {0.24f, 0.24f, 0.26f, 1});
    const Color paint = p.Colour("lineColor", {0.9f, 0.9f, 0.86f, 1});
    const float hw = width / 2;
    Mesh deck = Painted(SlabShape({-hw, -thickness, 0}, {hw, 0, length}), asphalt);
    // worn, darker strips where the wheels run, in the middle of each lane
    const float lane = width / lanes;
    for (int i = 0; i < lanes; ++i) {
        const float cx = -hw + lane * (i + 0.5f);
        for (float offset : {-0.22f, 0.22f}) {
            const float x0 = cx + offset * lane - 0.6f, x1 = x0 + 1.2f;
            AddGrid(deck, {x0, 0.004f, 0}, {x0, 0.004f, length}, {x1, 0.004f, 0}, Shade(asphalt, 0.92f),
                    {0, x0}, {length, x1});
        }
    }
    // dashes 4 m long every 10 m: every segment's length is a whole number of them, so they run on
    for (int i = 1; i < lanes; ++i) {
        float x = -hw + lane * i;
        bool middle = lanes % 2 == 0 && i == lanes / 2;
        if (!middle || centre == "dashed") {
            AddLine(deck, x, 0.25f, length, 4, 6, paint);
        } else if (centre == "solid") {
            AddLine(deck, x, 0.25f, length, 0, 0, paint);
        } else {
            AddLine(deck, x - 0.25f, 0.2f, length, 0, 0, paint);
            AddLine(deck, x + 0.25f, 0.2f, length, 0, 0, paint);
        }
    }
    for (float x : {-hw + 0.6f, hw - 0.6f}) AddLine(deck, x, 0.3f, length, 0, 0, paint);
    AddLightmapUvs(deck, LightmapProjection::Down);
    return deck;
}

// ---- the sides ----

Mesh Pavement(MeshParams& p) {
    const float length = p.Number("length", 100, 1, kMaxLength);
    const float width = p.Number("width", 7, 0.5f, 100);
    const float height = p.Number("height", 0.15f, 0.01f, 10);
    const Color slabs = p.Colour("color", {0.56f, 0.55f, 0.53f, 1});
    const Color kerb = p.Colour("kerbColor", {0.7f, 0.7f, 0.68f, 1});
    Mesh m = Painted(SlabShape({0.35f, -0.3f, 0}, {width, height, length}), slabs);
    Mesh stones = Painted(SlabShape({0, -0.3f, 0}, {0.35f, height + 0.01f, length}), kerb);
    FlattenUvs(stones, {0.5f, 0.5f});
    m.Append(stones);
    Mesh placed = ForSide(std::move(m), p);
    AddLightmapUvs(placed, LightmapProjection::Down);
    return placed;
}

/// Posts every `spacing` metres from z = 0 to `length`.
template <typename AddPost>
void ForPosts(float length, float spacing, AddPost add) {
    const int posts = std::max(1, static_cast<int>(std::round(length / spacing)));
    for (int i = 0; i <= posts; ++i) add(length * static_cast<float>(i) / posts);
}

Mesh Barrier(MeshParams& p) {
    const float length = p.Number("length", 100, 1, kMaxLength);
    const std::string style = p.Choice("style", {"guardrail", "jersey", "railing", "parapet", "wall"});
    ModelBuilder m;
    if (style == "guardrail") {
        const Color steel = p.Colour("color", {0.7f, 0.72f, 0.75f, 1});
        // a W-beam on short posts, its face towards the road
        m.Add(SlabShape({-0.06f, 0.5f, 0}, {0.02f, 0.82f, length}), steel);
        m.Add(SlabShape({-0.09f, 0.6f, 0}, {-0.06f, 0.72f, length}), Shade(steel, 0.8f));
        ForPosts(length, 6, [&](float z) {
            m.Add(BoxShape({0.12f, 0.8f, 0.12f}), Shade(steel, 0.7f), Vec3{0.1f, 0.4f, z});
        });
    } else if (style == "jersey") {
        const Color concrete = p.Colour("color", {0.72f, 0.71f, 0.68f, 1});
        std::vector<LoftPoint> profile{{-0.3f, 0, 0},     {0.3f, 0, 0},      {0.3f, 0.25f, 0},
                                       {0.1f, 0.35f, 0},  {0.08f, 0.85f, 0}, {-0.08f, 0.85f, 0},
                                       {-0.1f, 0.35f, 0}, {-0.3f, 0.25f, 0}};
        // the loft's profile is drawn across x here: turn it so that it runs along z
        for (LoftPoint& q : profile) q.halfWidth = length / 2;
        Mesh body = LoftShape(profile, false);
        m.Add(Placed(std::move(body), Pose({0, 0, length / 2}, Quat::AngleAxis(90, Vec3::Up()))), concrete);
        m.Add(SlabShape({-0.3f, 0.0f, 0}, {-0.29f, 0.12f, length}), Color{0.85f, 0.75f, 0.15f, 1});
    } else if (style == "railing") {
        const Color paint = p.Colour("color", {0.12f, 0.2f, 0.16f, 1});
        m.Add(SlabShape({-0.03f, 0.95f, 0}, {0.03f, 1.02f, length}), paint);
        m.Add(SlabShape({-0.015f, 0.45f, 0}, {0.015f, 0.5f, length}), paint);
        ForPosts(length, 2.5f, [&](float z) {
            m.Add(BoxShape({0.05f, 1.0f, 0.05f}), paint, Vec3{0, 0.5f, z});
        });
    } else if (style == "parapet") {
        const Color concrete = p.Colour("color", {0.68f, 0.67f, 0.64f, 1});
        m.Add(SlabShape({-0.1f, 0, 0}, {0.35f, 0.9f, length}), concrete);
        m.Add(SlabShape({-0.14f, 0.9f, 0}, {0.39f, 1.0f, length}), Shade(concrete, 1.1f));
        const Color steel{0.55f, 0.58f, 0.62f, 1};
        m.Add(SlabShape({0.08f, 1.38f, 0}, {0.16f, 1.45f, length}), steel);
        ForPosts(length, 3, [&](float z) {
            m.Add(BoxShape({0.05f, 0.45f, 0.05f}), steel, Vec3{0.12f, 1.2f, z});
        });
    } else {
        const float height = p.Number("height", 5, 0.5f, 50);
        const Color concrete = p.Colour("color", {0.62f, 0.61f, 0.58f, 1});
        m.Add(SlabShape({0, 0, 0}, {0.6f, height, length}), concrete);
        m.Add(SlabShape({-0.05f, height, 0}, {0.7f, height + 0.25f, length}), Shade(concrete, 1.12f));
        // panel joints and a darker plinth
        ForPosts(length, 6, [&](float z) {
            m.Add(SlabShape({-0.02f, 0.4f, z - 0.05f}, {0.0f, height, z + 0.05f}), Shade(concrete, 0.75f));
        });
        m.Add(SlabShape({-0.04f, 0, 0}, {0.0f, 0.4f, length}), Shade(concrete, 0.6f));
    }
    return ForSide(m.Build(), p);
}

// ---- lamps and trees ----

Mesh StreetLight(MeshParams& p) {
    const int count = p.Integer("count", 1, 1, 200);
    const float spacing = p.Number("spacing", 40, 1, 1000);
    const float offset = p.Number("offset", 0, 0, kMaxLength);
    const std::string style = p.Choice("style", {"modern", "classic", "wall"});
    const std::string part = p.Choice("part", {"pole", "lamp"});
    const float height = p.Number("height", style == "classic" ? 5 : 9, 1, 40);
    const Color paint =
        p.Colour("color", style == "classic" ? Color{0.1f, 0.12f, 0.11f, 1} : Color{0.5f, 0.52f, 0.55f, 1});
    const Color glass = p.Colour("glass", {1.0f, 0.9f, 0.7f, 1});
    ModelBuilder m;
    for (int i = 0; i < count; ++i) {
        const float z = offset + spacing * static_cast<float>(i);
        if (style == "modern") {
            // a tall pole whose arm reaches 2.5 m over the road; the lamp hangs at its end
            if (part == "pole") {
                m.Add(ConeShape(0.14f, 0.08f, height, 8), paint, Vec3{0, height / 2, z});
                m.Add(RodShape({0, height - 0.2f, z}, {-2.0f, height + 0.15f, z}, 0.06f, 6), paint);
                m.Add(SlabShape({-2.75f, height + 0.05f, z - 0.2f}, {-1.85f, height + 0.25f, z + 0.2f}),
                      paint);
                m.Add(CylinderShape(0.22f, 0.3f, 8), Shade(paint, 0.7f), Vec3{0, 0.15f, z});
            } else {
                m.Add(SlabShape({-2.7f, height - 0.02f, z - 0.16f}, {-1.9f, height + 0.06f, z + 0.16f}),
                      glass);
            }
        } else if (style == "classic") {
            // a lantern on a fluted post
            if (part == "pole") {
                m.Add(CylinderShape(0.2f, 0.6f, 10), paint, Vec3{0, 0.3f, z});
                m.Add(CylinderShape(0.08f, height - 0.6f, 8), paint, Vec3{0, 0.6f + (height - 0.6f) / 2, z});
                m.Add(ConeShape(0.3f, 0.05f, 0.35f, 8), paint, Vec3{0, height + 0.82f, z});
                m.Add(ConeShape(0.12f, 0.25f, 0.12f, 8), paint, Vec3{0, height + 0.06f, z});
            } else {
                m.Add(ConeShape(0.18f, 0.26f, 0.55f, 8), glass, Vec3{0, height + 0.38f, z});
            }
        } else {
            // a lamp on a wall, under a hood
            if (part == "pole") {
                m.Add(SlabShape({-0.5f, height, z - 0.5f}, {0.0f, height + 0.12f, z + 0.5f}), paint);
            } else {
                m.Add(SlabShape({-0.42f, height - 0.05f, z - 0.4f}, {-0.06f, height, z + 0.4f}), glass);
            }
        }
    }
    return ForSide(m.Build(), p);
}

Mesh Trees(MeshParams& p) {
    const int count = p.Integer("count", 1, 1, 200);
    const float spacing = p.Number("spacing", 20, 1, 1000);
    const float offset = p.Number("offset", 0, 0, kMaxLength);
    const std::string style = p.Choice("style", {"round", "cone"});
    const float size = p.Number("size", 1, 0.2f, 5);
    Random random(p.Seed("seed"));
    const Color bark{0.3f, 0.22f, 0.16f, 1};
    const Color greens[] = {
        {0.22f, 0.42f, 0.18f, 1}, {0.3f, 0.48f, 0.2f, 1}, {0.18f, 0.36f, 0.2f, 1}, {0.36f, 0.5f, 0.22f, 1}};
    const Mesh blob = SphereShape(1, 6, 4);
    ModelBuilder m;
    for (int i = 0; i < count; ++i) {
        const float z = offset + spacing * static_cast<float>(i) + random.Range(-1.0f, 1.0f);
        const float s = size * random.Range(0.8f, 1.2f);
        const Color leaf = Shade(greens[random.Range(0, 3)], random.Range(0.85f, 1.1f));
        const Vec3 base{random.Range(-0.3f, 0.3f), 0, z};
        if (style == "round") {
            m.Add(ConeShape(0.16f * s, 0.1f * s, 3.2f * s, 6), bark, base + Vec3{0, 1.6f * s, 0});
            m.Add(blob, leaf,
                  Pose(base + Vec3{0, 4.3f * s, 0}, Quat::Euler(0, random.Range(0.0f, 90.0f), 0),
                       Vec3{2.0f, 1.7f, 2.0f} * s));
            m.Add(blob, Shade(leaf, 1.08f),
                  Pose(base + Vec3{0.7f * s, 5.2f * s, 0.3f * s}, Quat(), Vec3{1.3f, 1.2f, 1.3f} * s));
            m.Add(blob, Shade(leaf, 0.92f),
                  Pose(base + Vec3{-0.6f * s, 4.9f * s, -0.5f * s}, Quat(), Vec3{1.2f, 1.1f, 1.2f} * s));
        } else {
            m.Add(CylinderShape(0.14f * s, 1.6f * s, 6), bark, base + Vec3{0, 0.8f * s, 0});
            for (int k = 0; k < 3; ++k)
                m.Add(ConeShape((1.8f - 0.45f * k) * s, 0, 2.6f * s, 8), Shade(leaf, 0.9f + 0.06f * k),
                      base + Vec3{0, (2.6f + 1.4f * k) * s, 0});
        }
    }
    return m.Build();
}

const bool kRegistered = RegisterMesh("RoadDeck", RoadDeck) && RegisterMesh("Pavement", Pavement) &&
                         RegisterMesh("Barrier", Barrier) && RegisterMesh("StreetLight", StreetLight) &&
                         RegisterMesh("Trees", Trees);

}  // namespace
}  // namespace ls
