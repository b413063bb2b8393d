/*
 * Turns the static meshes and lamps below an object into one light-map picture and keeps that
 * picture in a cache file. Gather reads the hierarchy into an Inputs record, and the key, the
 * bake, the cache check and the placements all work from it. A cached picture is taken only if its
 * stored key equals the one just computed, so anything new that affects the picture must enter
 * KeyOf or change kBakeVersion. Start runs this for the listed pieces, appends each map to the
 * LightmapSettings list and then gives its index and placements to the renderers of the matching
 * bases.
 */
#include "effects/LightmapBaker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "effects/LightmapBase.h"
#include "effects/LightmapPrefab.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OutputFile.h"
#include "platform/core/Reflection.h"
#include "platform/core/SmallFile.h"
#include "platform/render/BakedLightFolder.h"
#include "platform/render/Light.h"
#include "platform/render/LightmapSettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScene.h"
#include "platform/scenes/SceneLibrary.h"

namespace ls {

LS_REGISTER_COMPONENT(LightmapBaker) {
    t.Field("pieces", &LightmapBaker::pieces)
        .Field("lightmapIds", &LightmapBaker::lightmapIds)
        .Field("lampIntensity", &LightmapBaker::lampIntensity, FieldRange{0, 10})
        .Field("texelsPerMetre", &LightmapBaker::texelsPerMetre, FieldRange{0.1, 4});
}

namespace {

// changes whenever what a bake makes of the same inputs changes, so older cache files are baked again
constexpr uint32_t kBakeVersion = 5;
constexpr char kMagic[8] = {'L', 'S', 'L', 'I', 'G', 'H', 'T', '1'};
// Magic, key, width, height and checksum, in that order, so the texels begin at byte 32. ReadCache
// takes the fields at fixed offsets and WriteCache puts them in sequence; the two must change
// together.
constexpr std::size_t kHeaderBytes = 8 + 8 + 4 + 4 + 8;
// texels of room round each renderer's part of the map, filled from its edge, so that filtering and
// the smaller mipmaps do not blend in a neighbour's light
constexpr int kGutter = 3;
// Limits the map's width, along which the parts stand side by side; the height follows from the
// tallest part.
constexpr int kMaxSide = 1024;
// how much of the ambient light the surroundings may take away at most
constexpr float kShadeStrength = 0.6f;
// the ambient shade looks this far (m) for what stands over a point, in these steps
constexpr float kShadeSteps[] = {1, 2, 3, 4, 6, 8, 11, 15, 20, 26, 32};
constexpr float kHeightCell = 1;  // metres per cell of the height field the shade looks over

// ---- the inputs ----

struct Lamp {
    // Position and direction are in the piece's space, and the colour already carries the
    // intensity.
    Vec3 position, direction, color;
    float range = 10, cosOuter = -1;
    bool spot = false;
};

// One renderer's part of the map. The rectangle is in texels, without its gutter, and y0 counts
// from the bottom row.
struct Surface {
    const Mesh* mesh = nullptr;
    Mat4 toPiece;
    int place = -1;  // index among the piece's renderers
    int x0 = 0, y0 = 0, w = 0, h = 0;
};

// The mesh and renderer pointers are borrowed from the hierarchy under the root, so a record must
// not outlive it.
struct Inputs {
    std::vector<MeshRenderer*> renderers;
    std::vector<Surface> surfaces;                     // the baked ones
    std::vector<std::pair<const Mesh*, Mat4>> solids;  // what shades: every static, solid mesh
    std::vector<Lamp> lamps;
    int width = 0, height = 0;
};

bool Bakeable(const MeshRenderer& r) {
    // Positions and second coordinates are read with the same index and no further check, so their
    // counts have to agree. Normals may be short; Bake checks those itself.
    return r.mesh && r.isStatic && !r.material.unlit && !r.material.transparent &&
           !r.mesh.mesh->uvs2.empty() && r.mesh.mesh->uvs2.size() == r.mesh.mesh->positions.size();
}

// metres of surface per unit of the second coordinates, along u and along v: the least over the mesh's
// triangles, which is the extent the projection spread over 0..1 (a slanted face only stretches it)
Vec2 MetresPerUnit(const Mesh& m, const Mat4& toPiece) {
    float mu = std::numeric_limits<float>::max(), mv = mu;
    // Solves each triangle for the change in position per unit of u and of v. An edge 10 m long
    // that spans u from 0 to 1 gives 10, which at one texel per metre becomes ten texels.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        const Vec2 ta = m.uvs2[a], tb = m.uvs2[b], tc = m.uvs2[c];
        const float du1 = tb.x - ta.x, dv1 = tb.y - ta.y, du2 = tc.x - ta.x, dv2 = tc.y - ta.y;
        const float det = du1 * dv2 - du2 * dv1;
        // A triangle without area in the second coordinates has no such rate, and dividing by its
        // determinant would blow up.
        if (std::fabs(det) < 1e-9f) continue;
        const Vec3 pa = toPiece.MultiplyPoint3x4(m.positions[a]);
        const Vec3 e1 = toPiece.MultiplyPoint3x4(m.positions[b]) - pa;
        const Vec3 e2 = toPiece.MultiplyPoint3x4(m.positions[c]) - pa;
        // the surface's change per unit u and per unit v
        const Vec3 dpdu = (e1 * dv2 - e2 * dv1) * (1 / det);
        const Vec3 dpdv = (e2 * du1 - e1 * du2) * (1 / det);
        mu = std::min(mu, dpdu.Length());
        mv = std::min(mv, dpdv.Length());
    }
    // No usable triangle was found; the zeros make Gather leave the renderer out.
    if (mu == std::numeric_limits<float>::max()) return {0, 0};
    return {mu, mv};
}

Inputs Gather(const GameObject& root, const LightBakeOptions& options) {
    Inputs in;
    in.renderers = LightmapPrefab::RenderersInHierarchy(root);
    // Everything is brought into the root's own space, so the bake does not depend on where the
    // piece stands in the world.
    const Mat4 toPiece = root.transform().localToWorldMatrix().Inverse();
    int x = 0, tallest = 0;
    for (std::size_t k = 0; k < in.renderers.size(); ++k) {
        const MeshRenderer& r = *in.renderers[k];
        const Mat4 m = toPiece * r.transform().localToWorldMatrix();
        // Taken before the Bakeable test: a mesh without second coordinates gets no light map but
        // still shades the others. It also means that every baked surface is among the solids,
        // which KeyOf relies on.
        if (r.mesh && r.isStatic && !r.material.transparent) in.solids.emplace_back(r.mesh.mesh.get(), m);
        if (!Bakeable(r)) continue;
        const Vec2 metres = MetresPerUnit(*r.mesh.mesh, m);
        if (!(metres.x > 0 && metres.y > 0)) continue;
        Surface s;
        s.mesh = r.mesh.mesh.get();
        s.toPiece = m;
        s.place = static_cast<int>(k);
        // Rounded up, so 40.2 m at one texel per metre takes 41 texels. The lower limit of 2 keeps
        // tiny surfaces on the map.
        s.w = std::clamp(static_cast<int>(std::ceil(metres.x * options.texelsPerMetre)), 2, 512);
        s.h = std::clamp(static_cast<int>(std::ceil(metres.y * options.texelsPerMetre)), 2, 1024);
        // The parts stand in one row, each with a gutter on both sides: a part 100 texels wide
        // uses 106 columns. The loop ends at the first part that would pass the limit.
        if (x + s.w + 2 * kGutter > kMaxSide) break;
        s.x0 = x + kGutter;
        s.y0 = kGutter;
        x += s.w + 2 * kGutter;
        tallest = std::max(tallest, s.h);
        in.surfaces.push_back(s);
    }
    in.width = x;
    in.height = tallest + 2 * kGutter;
    // Walks the hierarchy with an explicit stack instead of recursion. The order it yields does
    // not follow the children's order, which is why the lamps are sorted afterwards.
    for (const Transform* t : [&] {
             std::vector<const Transform*> all;
             std::vector<const Transform*> open{&root.transform()};
             while (!open.empty()) {
                 const Transform* at = open.back();
                 open.pop_back();
                 all.push_back(at);
                 for (const Transform* c : at->children()) open.push_back(c);
             }
             return all;
         }()) {
        std::vector<Light*> lights;
        t->gameObject().GetComponents(lights);
        for (const Light* l : lights) {
            // Only lamps that belong to the piece are baked; a directional light has no place on
            // it, and dark or disabled lamps add nothing.
            if (l->type == LightType::Directional || !(l->intensity > 0) || !l->enabled()) continue;
            const Mat4 m = toPiece * t->localToWorldMatrix();
            Lamp lamp;
            lamp.position = m.translation();
            lamp.direction = m.MultiplyVector(Vec3::Forward()).Normalized();
            lamp.color = Vec3{l->color.r, l->color.g, l->color.b} * (l->intensity * options.lampIntensity);
            // LampLight divides by the range, so it is kept above zero.
            lamp.range = std::max(l->range, 0.001f);
            lamp.spot = l->type == LightType::Spot;
            // The spot angle is the full cone in degrees, so half of it counts: 60 degrees gives
            // the cosine of 30, about 0.866.
            lamp.cosOuter = std::cos(0.5f * l->spotAngle * kDegToRad);
            in.lamps.push_back(lamp);
        }
    }
    // the lamps in a fixed order, whichever order the hierarchy was walked in
    std::sort(in.lamps.begin(), in.lamps.end(), [](const Lamp& a, const Lamp& b) {
        // Compares x, then y, then z. The hash depends on order, so the same lamps met in another
        // order would otherwise give another key.
        return std::tie(a.position.x, a.position.y, a.position.z) <
               std::tie(b.position.x, b.position.y, b.position.z);
    });
    return in;
}

// ---- the key ----

struct Hash {
    // Each byte is mixed in by xor and then a multiplication, so the order of bytes matters. Both
    // the key and the checksum use this, so changing either number makes existing cache files
    // unusable.
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <typename T>
    void Value(const T& v) {
        // Hashes the raw bytes, so T must have no padding: padding bytes may differ between equal
        // values and would change the key.
        Bytes(&v, sizeof v);
    }
    template <typename T>
    void Values(const std::vector<T>& v) {
        // The length goes in first, so that {1} followed by {2, 3} differs from {1, 2} followed by
        // {3}.
        Value(v.size());
        if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
    }
};

// Covers what Bake reads from the record. The parts' rectangles are not hashed themselves, as they
// follow from the geometry, the second coordinates and the texel density, which are.
uint64_t KeyOf(const Inputs& in, const LightBakeOptions& options) {
    Hash h;
    h.Value(kBakeVersion);
    h.Value(options.lampIntensity);
    h.Value(options.texelsPerMetre);
    h.Value(in.width);
    h.Value(in.height);
    for (const auto& [mesh, m] : in.solids) {
        h.Bytes(m.m, sizeof m.m);
        h.Values(mesh->positions);
        h.Values(mesh->indices);
    }
    for (const Surface& s : in.surfaces) {
        // Positions, indices and matrix of this mesh are already in the hash through the solids;
        // only what the shade does not need is added here.
        h.Value(s.place);
        h.Values(s.mesh->normals);
        h.Values(s.mesh->uvs2);
    }
    for (const Lamp& l : in.lamps) {
        for (const Vec3& v : {l.position, l.direction, l.color}) h.Value(v);
        h.Value(l.range);
        h.Value(l.cosOuter);
        h.Value(l.spot);
    }
    return h.h;
}

uint64_t Checksum(const std::vector<uint8_t>& bytes) {
    Hash h;
    h.Values(bytes);
    return h.h;
}

// ---- the bake ----

/// The highest surface over each metre of the piece's ground, for the ambient shade.
struct HeightField {
    // The field's corner in the piece's space. Cells are stored row by row along z, with x running
    // fastest.
    float x0 = 0, z0 = 0;
    int w = 0, d = 0;
    std::vector<float> top;

    float At(float x, float z) const {
        // Rounds down, not towards zero: a point 0.3 m before the corner must give cell -1, which
        // is outside, and not cell 0.
        const int i = static_cast<int>(std::floor((x - x0) / kHeightCell));
        const int k = static_cast<int>(std::floor((z - z0) / kHeightCell));
        // Outside the field, and in cells no triangle reached, the height is minus infinity, so
        // any rise computed from it is negative and casts no shade.
        if (i < 0 || k < 0 || i >= w || k >= d) return -std::numeric_limits<float>::infinity();
        return top[static_cast<std::size_t>(k) * w + i];
    }
};

// Draws every solid triangle from above onto the grid and keeps the greatest height at each cell's
// centre. A triangle that covers no centre leaves no trace.
HeightField MakeHeightField(const Inputs& in) {
    Bounds all;
    for (const auto& [mesh, m] : in.solids) all.Encapsulate(TransformBounds(mesh->bounds, m));
    HeightField f;
    // With nothing solid the field has no cells, and At answers minus infinity everywhere.
    if (all.empty()) return f;
    f.x0 = std::floor(all.min.x);
    f.z0 = std::floor(all.min.z);
    // The extra cell holds geometry that ends exactly on a cell border: an extent of 10 m gets 11
    // cells, as a point at 10 falls into cell 10.
    f.w = std::clamp(static_cast<int>(std::ceil((all.max.x - f.x0) / kHeightCell)) + 1, 1, 4096);
    f.d = std::clamp(static_cast<int>(std::ceil((all.max.z - f.z0) / kHeightCell)) + 1, 1, 4096);
    f.top.assign(static_cast<std::size_t>(f.w) * f.d, -std::numeric_limits<float>::infinity());
    for (const auto& [mesh, m] : in.solids) {
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const Vec3 a = m.MultiplyPoint3x4(mesh->positions[mesh->indices[i]]);
            const Vec3 b = m.MultiplyPoint3x4(mesh->positions[mesh->indices[i + 1]]);
            const Vec3 c = m.MultiplyPoint3x4(mesh->positions[mesh->indices[i + 2]]);
            // Twice the signed area seen from above. The sign depends on the winding, but it
            // cancels when the weights below are divided by it, so faces turned either way are
            // drawn.
            const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (std::fabs(area) < 1e-6f) continue;  // a wall: its roof and ground say how high it is
            const int i0 =
                std::max(0, static_cast<int>(std::floor((std::min({a.x, b.x, c.x}) - f.x0) / kHeightCell)));
            const int i1 = std::min(
                f.w - 1, static_cast<int>(std::floor((std::max({a.x, b.x, c.x}) - f.x0) / kHeightCell)));
            const int k0 =
                std::max(0, static_cast<int>(std::floor((std::min({a.z, b.z, c.z}) - f.z0) / kHeightCell)));
            const int k1 = std::min(
                f.d - 1, static_cast<int>(std::floor((std::max({a.z, b.z, c.z}) - f.z0) / kHeightCell)));
            for (int k = k0; k <= k1; ++k)
                for (int ii = i0; ii <= i1; ++ii) {
                    const float px = f.x0 + (ii + 0.5f) * kHeightCell, pz = f.z0 + (k + 0.5f) * kHeightCell;
                    // Barycentric weights of the cell's centre: inside the triangle all three are
                    // between 0 and 1, and they blend the corners' heights.
                    const float wa = ((b.x - px) * (c.z - pz) - (c.x - px) * (b.z - pz)) / area;
                    const float wb = ((c.x - px) * (a.z - pz) - (a.x - px) * (c.z - pz)) / area;
                    const float wc = 1 - wa - wb;
                    // The small slack keeps a centre on an edge shared by two triangles from being
                    // missed by both through rounding.
                    if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) continue;
                    float& top = f.top[static_cast<std::size_t>(k) * f.w + ii];
                    top = std::max(top, wa * a.y + wb * b.y + wc * c.y);
                }
        }
    }
    return f;
}

/// The share of the sky a point sees past what stands round it: 1 in the open, less beside walls and
/// under bridges. Looks along eight directions (those in front of the surface) for the steepest rise.
float AmbientShare(const HeightField& field, Vec3 p, const Vec3& n) {
    // The second component of each direction runs along z, matching the facing vector below.
    static const Vec2 kDirections[] = {{1, 0},  {0.7071f, 0.7071f},   {0, 1},  {-0.7071f, 0.7071f},
                                       {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
    const Vec2 facing{n.x, n.z};
    // off a wall a little, so its own roof does not shade it
    p = p + Vec3{n.x, 0, n.z} * 0.75f;
    float occluded = 0;
    int count = 0;
    for (const Vec2& d : kDirections) {
        // Skips directions that lead into the surface. A wall facing +x keeps five of the eight:
        // straight ahead, the two diagonals before it and the two along it. Level ground has a
        // zero facing and keeps all eight.
        if (d.x * facing.x + d.y * facing.y < -0.3f) continue;
        float steepest = 0;
        for (float s : kShadeSteps) {
            // The 5 cm taken off keep a surface level with the point from counting as an obstacle.
            const float rise = field.At(p.x + d.x * s, p.z + d.y * s) - p.y - 0.05f;
            // The sine of the angle up to the obstacle: a net rise of 6 m at 8 m away gives 6 / 10
            // = 0.6. Only the steepest one counts per direction, as it hides what is lower behind
            // it.
            if (rise > 0) steepest = std::max(steepest, rise / std::sqrt(rise * rise + s * s));
        }
        occluded += steepest;
        ++count;
    }
    // overhead: a bridge or a roof right above
    const float above = field.At(p.x, p.z) - p.y - 0.5f;
    const float roofed = above > 0 ? 1.0f : 0.0f;
    const float share = count ? occluded / count : 0;
    // The larger of the two shades is used, not their sum. A roof alone leaves 1 - 0.6 * 0.7 =
    // 0.58 of the ambient light, and even full occlusion would leave 0.4.
    return std::clamp(1 - kShadeStrength * std::max(share, roofed * 0.7f), 0.0f, 1.0f);
}

/// The lamps' light at a point facing `n`, as the renderer's per-pixel lights would give it, but for a
/// point light's reflector (below).
Vec3 LampLight(const std::vector<Lamp>& lamps, const Vec3& p, const Vec3& n) {
    Vec3 light;
    for (const Lamp& l : lamps) {
        const Vec3 offset = l.position - p;
        const float distance = offset.Length();
        // Besides saving work, this keeps the fade below above zero; without it, squaring would
        // make the light grow again past the range.
        if (distance >= l.range) continue;
        // The lower limit avoids dividing by zero at a point that lies on the lamp itself.
        const Vec3 toLight = offset * (1 / std::max(distance, 0.0001f));
        const float facing = std::max(Vec3::Dot(n, toLight), 0.0f);
        const float fade = 1 - distance / l.range;
        // Squared falloff: at half the range a quarter of the light is left, and it reaches zero
        // smoothly at the range.
        float reach = fade * fade;
        // a street lamp's reflector sends its light down: a point light falls off with the angle from
        // straight below it, so its pool lies on the road and the fronts beside it stay darker
        const float below = std::max(toLight.y, 0.0f);
        // The height component of the direction to the lamp, squared: full straight below, half at
        // 45 degrees, and nothing for points level with the lamp or above it.
        if (!l.spot) reach *= below * below;
        if (l.spot) {
            const float cosAngle = Vec3::Dot(-toLight, l.direction);
            // Full strength begins a quarter of the way from the cone's edge to its axis, measured
            // in cosines: an edge at 0.6 gives 0.7. Between the two the smooth step below blends.
            const float inner = l.cosOuter + (1 - l.cosOuter) * 0.25f;
            const float t =
                std::clamp((cosAngle - l.cosOuter) / std::max(inner - l.cosOuter, 1e-4f), 0.0f, 1.0f);
            reach *= t * t * (3 - 2 * t);
        }
        light = light + l.color * (facing * reach);
    }
    return light;
}

struct Sample {
    // Minus infinity marks a texel that no triangle covers: any real priority beats it, and Bake
    // tests for it before lighting.
    float priority = -std::numeric_limits<float>::infinity();
    Vec3 position, normal;
};

uint8_t Byte(float v) {
    // Rounds to the nearest step, so 0.5 gives 128; clamping first keeps bright values from
    // wrapping round in the narrow type.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Works in four stages: find the surface point behind each texel, light those points, spread the
// light into uncovered texels, and pack the result into bytes. It expects at least one surface.
std::vector<uint8_t> Bake(const Inputs& in) {
    const int W = in.width, H = in.height;
    std::vector<Sample> samples(static_cast<std::size_t>(W) * H);
    // each surface's triangles laid on its part of the map; where two overlap, the one facing up or
    // towards the road (the middle of the piece, x = 0) keeps the texel
    for (const Surface& s : in.surfaces) {
        const Mesh& m = *s.mesh;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const uint32_t v[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
            Vec2 t[3];
            Vec3 p[3], nn[3];
            for (int k = 0; k < 3; ++k) {
                // Places second coordinates from 0 to 1 inside the part's rectangle: with x0 at 3
                // and a width of 10, u = 0.5 lands at 8.
                t[k] = {s.x0 + m.uvs2[v[k]].x * s.w, s.y0 + m.uvs2[v[k]].y * s.h};
                p[k] = s.toPiece.MultiplyPoint3x4(m.positions[v[k]]);
                nn[k] = v[k] < m.normals.size() ? s.toPiece.MultiplyVector(m.normals[v[k]]).Normalized()
                                                : Vec3::Up();
            }
            const float area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
            if (std::fabs(area) < 1e-8f) continue;
            // The bounds are cut to the part's own rectangle, so coordinates outside 0..1 cannot
            // write into a neighbour's part or beyond the map.
            const int i0 = std::max(s.x0, static_cast<int>(std::floor(std::min({t[0].x, t[1].x, t[2].x}))));
            const int i1 =
                std::min(s.x0 + s.w - 1, static_cast<int>(std::ceil(std::max({t[0].x, t[1].x, t[2].x}))));
            const int j0 = std::max(s.y0, static_cast<int>(std::floor(std::min({t[0].y, t[1].y, t[2].y}))));
            const int j1 =
                std::min(s.y0 + s.h - 1, static_cast<int>(std::ceil(std::max({t[0].y, t[1].y, t[2].y}))));
            for (int j = j0; j <= j1; ++j)
                for (int ii = i0; ii <= i1; ++ii) {
                    // The texel's centre is tested, as in the height field, and the weights then
                    // blend position and normal.
                    const float px = ii + 0.5f, py = j + 0.5f;
                    const float wa = ((t[1].x - px) * (t[2].y - py) - (t[2].x - px) * (t[1].y - py)) / area;
                    const float wb = ((t[2].x - px) * (t[0].y - py) - (t[0].x - px) * (t[2].y - py)) / area;
                    const float wc = 1 - wa - wb;
                    if (wa < -1e-4f || wb < -1e-4f || wc < -1e-4f) continue;
                    const Vec3 at = p[0] * wa + p[1] * wb + p[2] * wc;
                    const Vec3 n = (nn[0] * wa + nn[1] * wb + nn[2] * wc).Normalized();
                    // Positive if the face looks at x = 0 from its side. A wall at x = 5 with
                    // normal -x scores 1 and its back face -1.
                    const float towardsRoad = at.x > 0 ? -n.x : at.x < 0 ? n.x : 0;
                    // The last term only settles near ties, in favour of the point closer to the
                    // middle: at x = 5 it takes off 0.0005.
                    const float priority = n.y + towardsRoad - std::fabs(at.x) * 1e-4f;
                    Sample& sample = samples[static_cast<std::size_t>(j) * W + ii];
                    // On an exact tie the triangle drawn first stays, so the result follows from
                    // the order of the inputs alone.
                    if (priority > sample.priority) sample = Sample{priority, at, n};
                }
        }
    }
    const HeightField field = MakeHeightField(in);
    // texels from the bottom row up; the picture's rows run from the top
    std::vector<float> light(static_cast<std::size_t>(W) * H * 4, 0.0f);
    // Kept apart from the light values, because a covered texel may be quite black.
    std::vector<uint8_t> known(static_cast<std::size_t>(W) * H, 0);
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            const Sample& s = samples[static_cast<std::size_t>(j) * W + i];
            if (s.priority == -std::numeric_limits<float>::infinity()) continue;
            const Vec3 lamps = LampLight(in.lamps, s.position, s.normal);
            float* out = &light[(static_cast<std::size_t>(j) * W + i) * 4];
            // Stored unclamped, so the spreading below averages the real light and only the
            // packing cuts it off.
            out[0] = lamps.x, out[1] = lamps.y, out[2] = lamps.z;
            out[3] = AmbientShare(field, s.position, s.normal);
            known[static_cast<std::size_t>(j) * W + i] = 1;
        }
    // the texels no face covers (gutters, gaps) take their neighbours' light, ring by ring
    for (int pass = 0; pass < kGutter + 2; ++pass) {
        // Texels filled in this pass are marked in a copy, so that they serve as sources only from
        // the next pass on. Marking them at once would smear light along the scan direction
        // instead of growing one even ring per pass.
        std::vector<uint8_t> next = known;
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i) {
                const std::size_t at = static_cast<std::size_t>(j) * W + i;
                if (known[at]) continue;
                float sum[4] = {};
                int n = 0;
                for (auto [di, dj] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int x = i + di, y = j + dj;
                    if (x < 0 || y < 0 || x >= W || y >= H || !known[static_cast<std::size_t>(y) * W + x])
                        continue;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += light[(static_cast<std::size_t>(y) * W + x) * 4 + c];
                    ++n;
                }
                if (!n) continue;
                // The mean of the known direct neighbours, one to four of them.
                for (int c = 0; c < 4; ++c) light[at * 4 + c] = sum[c] / static_cast<float>(n);
                next[at] = 1;
            }
        known.swap(next);
    }
    std::vector<uint8_t> rgba(static_cast<std::size_t>(W) * H * 4);
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
            const std::size_t from = static_cast<std::size_t>(j) * W + i;
            // Turns the rows over: the bottom row, j = 0, becomes the last row of the picture.
            const std::size_t to = (static_cast<std::size_t>(H - 1 - j) * W + i) * 4;
            // the colour at a quarter of its strength: the renderer multiplies it by four, so a pool may be
            // brighter than white
            for (int c = 0; c < 3; ++c) rgba[to + c] = Byte(light[from * 4 + c] * 0.25f);
            // Texels still unreached after the passes count as open sky. The alpha is not scaled
            // down like the colour, as the shade never exceeds 1.
            rgba[to + 3] = known[from] ? Byte(light[from * 4 + 3]) : 255;
        }
    return rgba;
}

// Wraps the texels, baked or cached, as a texture and works out the placements. These are not in
// the cache file; they are derived again from the inputs each time.
PieceLightmap Finish(const Inputs& in, uint64_t key, std::vector<uint8_t> rgba, const std::string& name) {
    PieceLightmap out;
    out.key = key;
    auto map = std::make_shared<Texture>();
    map->name = "Lightmap " + name;
    map->width = in.width;
    map->height = in.height;
    map->rgba = std::move(rgba);
    map->repeat = false;
    map->mipmaps = true;
    out.map = std::move(map);
    // One entry per renderer in hierarchy order, including those left off the map, since HandOver
    // pairs entries and renderers by position.
    out.places.resize(in.renderers.size());
    for (const Surface& s : in.surfaces) {
        PieceLightmap::Place& place = out.places[s.place];
        place.baked = true;
        // A renderer's coordinate times the scale plus the offset gives the place on the map,
        // without the gutter. With w = 10, x0 = 3 and a map 16 wide, the scale is 0.625 and the
        // offset 0.1875, so 0..1 covers texels 3 to 13.
        place.scale = {static_cast<float>(s.w) / in.width, static_cast<float>(s.h) / in.height};
        place.offset = {static_cast<float>(s.x0) / in.width, static_cast<float>(s.y0) / in.height};
    }
    return out;
}

// ---- the cache file ----

template <typename T>
void Put(std::string& out, const T& v) {
    // Writes the value's bytes as they lie in memory, so the file follows the machine's byte
    // order.
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// Copies the bytes instead of casting the pointer, as the offset need not be aligned for T. The
// caller must have checked that the text is long enough.
template <typename T>
T Take(const std::string& in, std::size_t at) {
    T v;
    std::memcpy(&v, in.data() + at, sizeof v);
    return v;
}

/// The cached picture, or empty with `problem` set (empty too when there is simply none, or it was baked
/// from other inputs).
std::vector<uint8_t> ReadCache(const std::filesystem::path& file, const Inputs& in, uint64_t key,
                               std::string& problem) {
    const std::size_t expected = kHeaderBytes + static_cast<std::size_t>(in.width) * in.height * 4;
    const SmallFile f = ReadSmallFile(file, expected + 1);
    // The first run for a piece ends here, without a problem and so without a warning.
    if (f.missing) return {};
    if (!f.problem.empty()) {
        problem = f.problem;
        return {};
    }
    const std::string& d = f.text;
    // The length is checked first; the fixed offsets read below all lie within the header.
    if (d.size() < kHeaderBytes || std::memcmp(d.data(), kMagic, sizeof kMagic) != 0) {
        problem = "not a light-map cache file";
        return {};
    }
    // another bake's file (the piece or the baker changed): not damaged, just out of date
    if (Take<uint64_t>(d, 8) != key) return {};
    const auto width = Take<uint32_t>(d, 16), height = Take<uint32_t>(d, 20);
    // The size is part of the key as well, so with a matching key a difference here means a
    // damaged header.
    if (static_cast<int>(width) != in.width || static_cast<int>(height) != in.height) {
        problem = "its size " + std::to_string(width) + "x" + std::to_string(height) +
                  " is not the piece's " + std::to_string(in.width) + "x" + std::to_string(in.height);
        return {};
    }
    if (d.size() != expected) {
        problem = "it holds " + std::to_string(d.size()) + " bytes, not " + std::to_string(expected);
        return {};
    }
    std::vector<uint8_t> rgba(d.begin() + kHeaderBytes, d.end());
    if (Checksum(rgba) != Take<uint64_t>(d, 24)) {
        problem = "its texels do not match their checksum";
        return {};
    }
    // Never empty here, as a map with a surface is at least 8 by 8 texels; the caller can
    // therefore take an empty result as no usable cache.
    return rgba;
}

void WriteCache(const std::filesystem::path& file, const Inputs& in, uint64_t key,
                const std::vector<uint8_t>& rgba) {
    std::error_code ec;
    // The error code keeps a failure here from throwing, so that it cannot stop the scene's start.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string bytes(kMagic, sizeof kMagic);
    Put(bytes, key);
    Put(bytes, static_cast<uint32_t>(in.width));
    Put(bytes, static_cast<uint32_t>(in.height));
    Put(bytes, Checksum(rgba));
    bytes.append(reinterpret_cast<const char*>(rgba.data()), rgba.size());
    OutputFile out;
    // The file is committed only after every byte was written. A failure costs just the cache: the
    // caller goes on with the picture it has baked.
    if (!out.Open(file) || std::fwrite(bytes.data(), 1, bytes.size(), out.stream()) != bytes.size() ||
        !out.Commit())
        Log::Warn("light-map cache ", file.string(), ": not written (",
                  out.error().empty() ? "write failed" : out.error(),
                  "); the piece is baked again next time");
}

}  // namespace

std::filesystem::path LightmapCacheFile(const std::filesystem::path& folder, const std::string& name) {
    // the piece's name as a file name: letters, digits, '-' and '_' only, so no name reaches outside
    std::string file;
    // The cast is needed because isalnum is undefined for negative char values, which bytes beyond
    // ASCII can be. A name such as "Road 12/a" becomes "Road_12_a".
    for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return folder / ("lightmap-" + file + ".bin");
}

PieceLightmap BakePieceLightmap(const GameObject& root, const LightBakeOptions& options) {
    const Inputs in = Gather(root, options);
    // Without surfaces the map has no width, so the bake is skipped and every place stays unbaked.
    if (in.surfaces.empty()) return Finish(in, KeyOf(in, options), {}, root.name());
    return Finish(in, KeyOf(in, options), Bake(in), root.name());
}

// Gathers and hashes even when a cached file exists, since only the fresh key can tell whether
// that file still fits the piece.
PieceLightmap LoadOrBakePieceLightmap(const GameObject& root, const std::string& name,
                                      const LightBakeOptions& options, const std::filesystem::path& folder) {
    const Inputs in = Gather(root, options);
    const uint64_t key = KeyOf(in, options);
    if (in.surfaces.empty()) return Finish(in, key, {}, name);
    if (folder.empty()) return Finish(in, key, Bake(in), name);
    const std::filesystem::path file = LightmapCacheFile(folder, name);
    std::string problem;
    std::vector<uint8_t> cached = ReadCache(file, in, key, problem);
    if (!cached.empty()) {
        PieceLightmap out = Finish(in, key, std::move(cached), name);
        out.source = PieceLightmap::Source::Cache;
        return out;
    }
    if (!problem.empty())
        Log::Warn("light-map cache ", file.string(), ": refused, ", problem, "; baked again");
    std::vector<uint8_t> rgba = Bake(in);
    WriteCache(file, in, key, rgba);
    PieceLightmap out = Finish(in, key, std::move(rgba), name);
    // Rebaked is kept for a file that was refused; a missing or outdated one leaves the problem
    // empty and counts as an ordinary bake.
    out.source = problem.empty() ? PieceLightmap::Source::Baked : PieceLightmap::Source::Rebaked;
    return out;
}

// ---- the component ----

void LightmapBaker::Start() {
    // nothing is drawn (a headless ride): nothing to bake, and the ride is the same either way
    if (!RenderScene::Of(engine())) return;
    if (lightmapIds.size() != pieces.size())
        Log::Error("light-map baker '", gameObject().Path(), "': ", pieces.size(), " pieces but ",
                   lightmapIds.size(), " identifiers; only the pieces with one are baked");
    // Reuses settings already on the object, so maps listed there keep their indices.
    LightmapSettings* settings = gameObject().GetComponent<LightmapSettings>();
    if (!settings) settings = &gameObject().AddComponent<LightmapSettings>();
    // The service is optional: without it the path is empty, and the pieces are baked without a
    // cache.
    const BakedLightFolder* cache = engine().FindService<BakedLightFolder>();
    const LightBakeOptions options{lampIntensity, texelsPerMetre};
    const std::size_t count = std::min(pieces.size(), lightmapIds.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!pieces[i]) continue;
        const ObjectTemplate& piece = *pieces[i].tmpl;
        const PieceLightmap baked = LoadOrBakePieceLightmap(
            piece.prototype(), piece.name(), options, cache ? cache->folder() : std::filesystem::path());
        if (!baked.map) continue;
        settings->lightmaps.push_back(baked.map);
        // The index is that of the map just appended, so the push has to come first. It can differ
        // from i, because empty pieces are skipped and the list may have held maps before.
        HandOver(baked, lightmapIds[i], static_cast<int>(settings->lightmaps.size()) - 1);
    }
}

// Gives the placements to every base with this identifier, matching by position in the hierarchy.
// That works only if the base's renderers come in the same order as those of the template.
void LightmapBaker::HandOver(const PieceLightmap& baked, int lightmapId, int index) {
    for (LightmapBase* base : engine().FindObjectsOfType<LightmapBase>()) {
        if (base->lightmapId != lightmapId) continue;
        std::vector<MeshRenderer*> renderers = LightmapPrefab::RenderersInHierarchy(base->gameObject());
        if (renderers.empty()) {
            // a base that stands for a piece the scene does not place: it holds the places, draws nothing
            for (std::size_t k = 0; k < baked.places.size(); ++k) {
                MeshRenderer& holder = base->gameObject().AddComponent<MeshRenderer>();
                // Disabled at once, so the holder carries a placement without being drawn.
                holder.SetEnabled(false);
                renderers.push_back(&holder);
            }
        }
        // A base with more or fewer renderers than the template gets only the pairs that exist on
        // both sides.
        const std::size_t count = std::min(renderers.size(), baked.places.size());
        for (std::size_t k = 0; k < count; ++k) {
            const PieceLightmap::Place& place = baked.places[k];
            // Renderers that are not on the map keep their light-map settings untouched.
            if (!place.baked) continue;
            renderers[k]->lightmapIndex = index;
            renderers[k]->lightmapScale = place.scale;
            renderers[k]->lightmapOffset = place.offset;
        }
    }
}

}  // namespace ls
