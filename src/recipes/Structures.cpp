// The big pieces a road passes over or under, along +z from z = 0:
//   Bridge    the structure of a cable-stayed bridge "length" long under and over a road deck of
//             "width": edge girders, piers down to the water "depth" below the deck, "towers" pylons
//             "height" tall spanning the road, and their stays
//   Overpass  a cross street over the road: a deck "span" wide across x and "width" along z whose
//             underside is "height" above the road, with parapets
//   SignGantry a frame across the road "height" above it carrying "signs" direction boards whose
//             faces look towards -z, at the oncoming rider
//   Embankment the end faces where the ground beside the road changes level at a segment's start and
//             end: raised ground "height" high from x = "inner" to "outer" on both sides (an
//             underpass), or with "below" a quay wall dropping "height" to the water across the whole
//             width (a bridge)

#include <cmath>

#include "platform/core/FieldValues.h"
#include "platform/core/Json.h"
#include "platform/core/Random.h"
#include "recipes/MeshParams.h"
#include "recipes/Shapes.h"

namespace ls {
namespace {

const Color kConcrete{0.7f, 0.69f, 0.66f, 1};

void AddBlock(ModelBuilder& m, const Vec3& min, const Vec3& max, const Color& c) {
    m.Add(SlabShape(min, max), c);
}

Mesh Bridge(MeshParams& p) {
    const float length = p.Number("length", 300, 20, 5000);
    const float width = p.Number("width", 40, 4, 200);
    const int towers = p.Integer("towers", 2, 0, 10);
    const float height = p.Number("height", 42, 5, 300);
    const float depth = p.Number("depth", 14, 1, 200);
    const Color concrete = p.Colour("color", kConcrete);
    const Color stays = p.Colour("stayColor", {0.92f, 0.92f, 0.9f, 1});
    const float hw = width / 2, edge = hw + 2.4f, girder = 2.2f;
    ModelBuilder m;
    for (float s : {-1.0f, 1.0f}) {
        AddBlock(m, {s > 0 ? hw : -edge, -girder, 0}, {s > 0 ? edge : -hw, 0.1f, length}, concrete);
        // a coloured stripe along the girder's face
        AddBlock(m, {s > 0 ? edge : -edge - 0.02f, -0.9f, 0}, {s > 0 ? edge + 0.02f : -edge, -0.5f, length},
                 Color{0.72f, 0.28f, 0.16f, 1});
    }
    AddBlock(m, {-hw, -girder, 0}, {hw, -0.5f, length}, Shade(concrete, 0.8f));
    for (int t = 0; t < towers; ++t) {
        const float z = length * (t + 0.5f) / towers;
        // a pier under the deck and a portal pylon whose legs stand beside it
        AddBlock(m, {-edge + 1, -depth - 1, z - 3}, {edge - 1, -girder, z + 3}, Shade(concrete, 0.9f));
        const float legX = edge + 1.2f;
        for (float s : {-1.0f, 1.0f}) {
            Vec3 foot{s * legX, -depth - 1, z}, top{s * (legX - 2.5f), height, z};
            m.Add(BeamShape(foot, top, {2.4f, 2.8f}), concrete);
            // stays fanning from the pylon's head to the girder, forwards and backwards
            for (int k = 1; k <= 6; ++k)
                for (float dir : {-1.0f, 1.0f}) {
                    Vec3 anchor{s * (hw + 1.2f), 0.2f, z + dir * 11.0f * k};
                    if (anchor.z < 0 || anchor.z > length) continue;
                    Vec3 head{s * (legX - 2.4f), height - 1.5f - 1.6f * k, z};
                    m.Add(BeamShape(anchor, head, {0.12f, 0.12f}), stays);
                }
        }
        AddBlock(m, {-legX + 2.2f, height - 7, z - 1.2f}, {legX - 2.2f, height - 4.5f, z + 1.2f}, concrete);
        AddBlock(m, {-legX + 0.4f, height - 0.6f, z - 1.4f}, {legX - 0.4f, height + 0.4f, z + 1.4f},
                 Shade(concrete, 0.92f));
    }
    return m.Build();
}

Mesh Overpass(MeshParams& p) {
    const float span = p.Number("span", 84, 4, 1000);
    const float width = p.Number("width", 24, 2, 500);
    const float height = p.Number("height", 6.5f, 1, 100);
    const float thickness = p.Number("thickness", 1.4f, 0.2f, 20);
    const Color concrete = p.Colour("color", kConcrete);
    const Color fascia = p.Colour("accent", {0.25f, 0.4f, 0.55f, 1});
    const float h = span / 2;
    ModelBuilder m;
    AddBlock(m, {-h, height, 0}, {h, height + thickness, width}, concrete);
    // beams under the deck, a painted fascia on both faces, parapets on top
    for (float z = 2; z < width - 1; z += 5)
        AddBlock(m, {-h, height - 0.6f, z - 0.4f}, {h, height, z + 0.4f}, Shade(concrete, 0.85f));
    for (float z : {-0.05f, width})
        AddBlock(m, {-h, height + 0.3f, z}, {h, height + thickness - 0.2f, z + 0.05f}, fascia);
    for (float z : {0.0f, width - 0.4f})
        AddBlock(m, {-h, height + thickness, z}, {h, height + thickness + 1.1f, z + 0.4f}, concrete);
    return m.Build();
}

Mesh SignGantry(MeshParams& p) {
    const float width = p.Number("width", 44, 4, 200);
    const float height = p.Number("height", 7, 2, 50);
    const int signs = p.Integer("signs", 3, 1, 6);
    // each board at least 0.5 m wide, with a metre between boards and 4 m at each leg
    if (const float least = 8 + 1.5f * static_cast<float>(signs); width < least)
        throw ValueError("parameter 'width': " + std::to_string(signs) + " boards need a width of at least " +
                         Describe(Json(least)) + ", got " + Describe(Json(width)));
    const Color steel = p.Colour("color", {0.55f, 0.57f, 0.6f, 1});
    const Color board = p.Colour("board", {0.08f, 0.36f, 0.2f, 1});
    Random random(p.Seed("seed"));
    const Color white{0.94f, 0.94f, 0.92f, 1};
    const float hw = width / 2;
    ModelBuilder m;
    for (float s : {-1.0f, 1.0f})
        AddBlock(m, {s * hw - 0.3f, 0, -0.3f}, {s * hw + 0.3f, height + 1.4f, 0.3f}, steel);
    // a truss: two chords and the diagonals between them
    AddBlock(m, {-hw, height, -0.15f}, {hw, height + 0.2f, 0.15f}, steel);
    AddBlock(m, {-hw, height + 1.2f, -0.15f}, {hw, height + 1.4f, 0.15f}, steel);
    for (float x = -hw; x < hw - 1; x += 2.0f)
        m.Add(RodShape({x, height + 0.1f, 0}, {x + 2.0f, height + 1.3f, 0}, 0.05f, 4), steel);
    const float span = width - 8;
    for (int i = 0; i < signs; ++i) {
        const float cx = -span / 2 + span * (i + 0.5f) / signs;
        const float w = std::min(8.0f, span / signs - 1), h = 2.6f, top = height + 1.6f;
        const float z = -0.25f;
        AddBlock(m, {cx - w / 2, top - h, z - 0.1f}, {cx + w / 2, top, z}, board);
        // a white border, lines of lettering and an arrow pointing down at the lane
        AddBlock(m, {cx - w / 2 + 0.12f, top - 0.22f, z - 0.12f}, {cx + w / 2 - 0.12f, top - 0.14f, z - 0.1f},
                 white);
        AddBlock(m, {cx - w / 2 + 0.12f, top - h + 0.14f, z - 0.12f},
                 {cx + w / 2 - 0.12f, top - h + 0.22f, z - 0.1f}, white);
        for (int line = 0; line < 2; ++line) {
            const float length = random.Range(0.35f, 0.7f) * w;
            const float y = top - 0.7f - 0.65f * line;
            AddBlock(m, {cx - w / 2 + 0.6f, y - 0.18f, z - 0.12f},
                     {cx - w / 2 + 0.6f + length, y + 0.18f, z - 0.1f}, white);
        }
        m.Add(Placed(ConeShape(0.45f, 0, 0.7f, 3),
                     Pose({cx + w / 2 - 1.0f, top - h + 0.75f, z - 0.14f}, Quat::Euler(0, 0, 180))),
              white);
    }
    return m.Build();
}

Mesh Embankment(MeshParams& p) {
    const float length = p.Number("length", 100, 1, 5000);
    const float height = p.Number("height", 8, 0.1f, 200);
    const float inner = p.Number("inner", 21, 0, 5000);
    const float outer = p.Number("outer", 200, 0.1f, 5000);
    const bool below = p.Flag("below", false);
    const Color concrete = p.Colour("color", Shade(kConcrete, 0.85f));
    if (outer <= inner)
        throw ValueError("parameter 'outer': must be beyond 'inner' (" + Describe(Json(inner)) + "), got " +
                         Describe(Json(outer)));
    Mesh m;
    // u along the wall, v up, in metres
    auto wall = [&](float x0, float x1, float y0, float y1, float z, bool facingForward) {
        if (facingForward)
            AddGrid(m, {x0, y0, z}, {x1, y0, z}, {x0, y1, z}, concrete, {x0, y0}, {x1, y1});
        else
            AddGrid(m, {x1, y0, z}, {x0, y0, z}, {x1, y1, z}, concrete, {x1, y0}, {x0, y1});
    };
    for (float z : {0.0f, length}) {
        // above: the raised ground's ends face out of the segment; below: the quays face the water inside it
        const bool forward = below ? z == 0 : z > 0;
        if (below) {
            wall(-outer, outer, -height, 0, z, forward);
        } else {
            wall(inner, outer, 0, height, z, forward);
            wall(-outer, -inner, 0, height, z, forward);
        }
    }
    m.RecalculateBounds();
    return m;
}

const bool kRegistered = RegisterMesh("Bridge", Bridge) && RegisterMesh("Overpass", Overpass) &&
                         RegisterMesh("Embankment", Embankment) && RegisterMesh("SignGantry", SignGantry);

}  // namespace
}  // namespace ls
