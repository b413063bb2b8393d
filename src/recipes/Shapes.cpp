/*
 * Builds triangle meshes in code and places, paints and joins them into models. Boxes and grids
 * write their vertices directly; cylinder, cone, sphere, capsule and torus only make a profile
 * that LatheShape turns about the y axis, and the wedge is a loft. Rods and beams are made upright
 * along y, then turned and moved by FromToRotation and Placed. Vertices pass through AddVertex,
 * which keeps the per-vertex arrays equally long, and corners that must look sharp get separate
 * vertices with separate normals. ModelBuilder gathers placed copies in one mesh and hands it over
 * at the end.
 */
#include "recipes/Shapes.h"

#include <algorithm>
#include <cmath>

namespace ls {

namespace {

constexpr float kCreaseCos = 0.766f;  // cos 40 degrees: steeper corners stay sharp

// Pushes to all four arrays at once, because one index addresses all of them. The white is a
// default that AddQuad and AddGrid overwrite straight after. The bounds are not touched here, so
// callers grow or recalculate them.
void AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(Color::White());
    m.uvs.push_back(uv);
}

// Has to be read before a face's vertices are added: it is the index the next vertex will get, and
// the face's triangles count from it.
uint32_t NextIndex(const Mesh& m) {
    return static_cast<uint32_t>(m.positions.size());
}

void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

/// One face of a box: centre, half-axes u and v with u x v along the outward normal.
void AddFace(Mesh& m, const Vec3& centre, const Vec3& u, const Vec3& v) {
    Vec3 n = Vec3::Cross(u, v).Normalized();
    uint32_t base = NextIndex(m);
    AddVertex(m, centre - u - v, n, {0, 0});
    AddVertex(m, centre + u - v, n, {1, 0});
    AddVertex(m, centre + u + v, n, {1, 1});
    AddVertex(m, centre - u + v, n, {0, 1});
    AddTriangle(m, base, base + 1, base + 2);
    AddTriangle(m, base, base + 2, base + 3);
}

// Turns the edge direction a quarter turn clockwise, so with x as radius and y up, a profile
// running upwards gets normals pointing away from the axis: direction (0, 1) gives (1, 0). An edge
// without length gives a zero normal.
Vec2 Normal2(const Vec2& from, const Vec2& to) {
    Vec2 d{to.x - from.x, to.y - from.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    return len > 1e-9f ? Vec2{d.y / len, -d.x / len} : Vec2{};
}

/// Per edge of a profile, the normals at its start and end: shared with the neighbouring edge where
/// the corner is gentle, the edge's own where it is sharp.
struct EdgeNormals {
    Vec2 start, end;
};
// Needs at least two points, since the edge count is the point count less one; LatheShape checks
// this first. `closed` says the last point repeats the first, so that the last and first edges
// also meet at a corner.
std::vector<EdgeNormals> ProfileNormals(const std::vector<Vec2>& p, bool closed) {
    const std::size_t edges = p.size() - 1;
    std::vector<Vec2> own(edges);
    for (std::size_t e = 0; e < edges; ++e) own[e] = Normal2(p[e], p[e + 1]);
    // Compares the cosine between two unit normals with the crease limit. A 30 degree corner gives
    // 0.87 and both edges share the normalised sum; a 90 degree corner gives 0 and each keeps its
    // own. A zero normal also gives 0, so it never bends its neighbour's.
    auto blend = [](Vec2 a, Vec2 b) {
        if (a.x * b.x + a.y * b.y < kCreaseCos) return std::pair{a, b};
        Vec2 s{a.x + b.x, a.y + b.y};
        float len = std::sqrt(s.x * s.x + s.y * s.y);
        Vec2 n = len > 1e-9f ? Vec2{s.x / len, s.y / len} : a;
        return std::pair{n, n};
    };
    std::vector<EdgeNormals> out(edges);
    // Starting from the edges' own normals leaves the two free ends of an open profile with a
    // valid value, as the loop below only visits corners between edges.
    for (std::size_t e = 0; e < edges; ++e) out[e] = {own[e], own[e]};
    for (std::size_t e = 0; e + 1 < edges; ++e) {
        auto [a, b] = blend(own[e], own[e + 1]);
        out[e].end = a;
        out[e + 1].start = b;
    }
    if (closed && edges > 1) {
        auto [a, b] = blend(own[edges - 1], own[0]);
        out[edges - 1].end = a;
        out[0].start = b;
    }
    return out;
}

}  // namespace

// ---- shapes ----

Mesh BoxShape(const Vec3& size) {
    Vec3 h = size * 0.5f;
    Mesh m;
    AddFace(m, {h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});
    AddFace(m, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
    AddFace(m, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0});
    AddFace(m, {0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0});
    AddFace(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z});
    AddFace(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z});
    m.RecalculateBounds();
    return m;
}

Mesh RoundedBoxShape(const Vec3& size, float radius, int segments) {
    Vec3 h = size * 0.5f;
    // Limiting the radius to the smallest half-size keeps `inner` from going negative, which the
    // clamp to -inner..inner further down depends on.
    radius = std::min({radius, h.x, h.y, h.z});
    // no rounding to speak of: a plain box, whose faces have normals of their own
    if (radius < 1e-4f) return BoxShape(size);
    // Half-size of the core box that remains when the rounding is taken off. The finished surface
    // is the set of points `radius` away from it. `segments` must be at least 1, as the grid steps
    // divide by it.
    Vec3 inner = h - Vec3::One() * radius;
    // grid coordinates along one axis: the rounding, the flat middle, the rounding again
    auto axis = [&](float half) {
        std::vector<float> t;
        for (int i = 0; i <= segments; ++i) t.push_back(-half + radius * static_cast<float>(i) / segments);
        for (int i = segments; i >= 0; --i) {
            float v = half - radius * static_cast<float>(i) / segments;
            // a rounding as big as the half-size leaves no flat middle: no zero-width row
            if (v - t.back() > 1e-6f) t.push_back(v);
        }
        return t;
    };
    const std::vector<float> xs = axis(h.x), ys = axis(h.y), zs = axis(h.z);
    Mesh m;
    // each face is a grid on the box surface whose points are pulled onto the rounded surface
    auto face = [&](int normalAxis, float sign) {
        // The two in-plane axes follow the normal axis cyclically (x: y, z; y: z, x; z: x, y), so
        // that u x v points along the positive normal axis.
        int ua = (normalAxis + 1) % 3, va = (normalAxis + 2) % 3;
        const std::vector<float>* grids[3] = {&xs, &ys, &zs};
        const std::vector<float>& us = *grids[ua];
        const std::vector<float>& vs = *grids[va];
        const float halves[3] = {h.x, h.y, h.z};
        const float inners[3] = {inner.x, inner.y, inner.z};
        uint32_t base = NextIndex(m);
        for (std::size_t j = 0; j < vs.size(); ++j)
            for (std::size_t i = 0; i < us.size(); ++i) {
                float c[3];
                c[normalAxis] = sign * halves[normalAxis];
                c[ua] = us[i];
                c[va] = vs[j];
                float in[3];
                // The nearest point of the core box. Over the flat middle it differs from the grid
                // point only along the face's axis, so the normal is straight; near an edge or
                // corner it differs along two or three axes and the normal leans. The difference
                // is never zero, because the face's own axis always contributes `radius`.
                for (int k = 0; k < 3; ++k) in[k] = std::clamp(c[k], -inners[k], inners[k]);
                Vec3 cube{c[0], c[1], c[2]}, core{in[0], in[1], in[2]};
                Vec3 n = (cube - core).Normalized();
                // Neighbouring faces start from the same box points along their common edge, so
                // they reach the same position and normal there and no crease shows, although each
                // face has its own vertices.
                AddVertex(m, core + n * radius, n,
                          {(us[i] + halves[ua]) / (2 * halves[ua]), (vs[j] + halves[va]) / (2 * halves[va])});
            }
        const auto w = static_cast<uint32_t>(us.size());
        for (uint32_t j = 0; j + 1 < vs.size(); ++j)
            for (uint32_t i = 0; i + 1 < w; ++i) {
                uint32_t a = base + j * w + i, b = a + 1, c = a + w + 1, d = a + w;
                // u x v points along +axis for the cyclic axis order; flip for the negative faces
                if (sign > 0) {
                    AddTriangle(m, a, b, c);
                    AddTriangle(m, a, c, d);
                } else {
                    AddTriangle(m, a, c, b);
                    AddTriangle(m, a, d, c);
                }
            }
    };
    for (int a = 0; a < 3; ++a) {
        face(a, 1);
        face(a, -1);
    }
    m.RecalculateBounds();
    return m;
}

Mesh WedgeShape(const Vec3& size) {
    Vec3 h = size * 0.5f;
    std::vector<LoftPoint> profile = {{-h.z, -h.y, h.x}, {h.z, -h.y, h.x}, {-h.z, h.y, h.x}};
    // counter-clockwise with z to the right: rear bottom, front bottom, rear top
    return LoftShape(profile, false);
}

Mesh PlaneShape(float width, float length, float cell) {
    Mesh m;
    float hx = width / 2, hz = length / 2;
    // The first side runs along z and the second along x because z x x is +y; swapping them would
    // turn the plane face down. That is also why the texture range is (length, width).
    AddGrid(m, {-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, -hz}, Color::White(), {0, 0}, {length, width}, cell);
    m.RecalculateBounds();
    return m;
}

Mesh SlabShape(const Vec3& min, const Vec3& max) {
    const float x0 = min.x, y0 = min.y, z0 = min.z, x1 = max.x, y1 = max.y, z1 = max.z;
    const Color c = Color::White();
    Mesh m;
    // On each face the texture coordinates equal the two in-plane position coordinates, even where
    // a side runs backwards (z1 to z0). A pattern therefore continues without a jump between slabs
    // that touch in the same plane. The side order of each face is chosen so that u x v points
    // outwards.
    AddGrid(m, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z0}, c, {z0, x0}, {z1, x1});
    AddGrid(m, {x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, c, {x0, z0}, {x1, z1});
    AddGrid(m, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z1}, c, {z1, y0}, {z0, y1});
    AddGrid(m, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z0}, c, {z0, y0}, {z1, y1});
    AddGrid(m, {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, c, {x0, y0}, {x1, y1});
    AddGrid(m, {x1, y0, z0}, {x0, y0, z0}, {x1, y1, z0}, c, {x1, y0}, {x0, y1});
    m.RecalculateBounds();
    return m;
}

Mesh LatheShape(const std::vector<Vec2>& profile, int segments) {
    Mesh m;
    if (profile.size() < 2) return m;
    // A closed profile repeats its first point at the end. Without this test the seam of a ring
    // would keep two separate normals even where the corner is gentle.
    const bool closed = std::fabs(profile.front().x - profile.back().x) < 1e-6f &&
                        std::fabs(profile.front().y - profile.back().y) < 1e-6f;
    std::vector<EdgeNormals> normals = ProfileNormals(profile, closed);
    float total = 0;
    // Running length along the profile, one entry per point. Divided by the total it gives a v
    // that advances with distance and not with the point count.
    std::vector<float> along{0};
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        float dx = profile[i + 1].x - profile[i].x, dy = profile[i + 1].y - profile[i].y;
        total += std::sqrt(dx * dx + dy * dy);
        along.push_back(total);
    }
    for (std::size_t e = 0; e + 1 < profile.size(); ++e) {
        const Vec2 p0 = profile[e], p1 = profile[e + 1];
        // A zero-length edge has no normal and would add only triangles without area. One arises
        // where the two halves of a capsule without a straight part meet, or at the base of a cone
        // with bottom radius 0.
        if (std::fabs(p0.x - p1.x) < 1e-9f && std::fabs(p0.y - p1.y) < 1e-9f) continue;
        uint32_t base = NextIndex(m);
        // One column more than there are segments: the last lies on the first but carries u = 1
        // instead of 0, so the texture does not run backwards across the last quad. Each edge adds
        // 2 * (segments + 1) vertices of its own, which lets a sharp corner hold two normals.
        for (int k = 0; k <= segments; ++k) {
            float angle = 2 * kPi * static_cast<float>(k) / segments;
            float c = std::cos(angle), s = std::sin(angle);
            float u = static_cast<float>(k) / segments;
            const Vec2 n0 = normals[e].start, n1 = normals[e].end;
            AddVertex(m, {p0.x * c, p0.y, p0.x * s}, Vec3{n0.x * c, n0.y, n0.x * s}.Normalized(),
                      {u, along[e] / total});
            AddVertex(m, {p1.x * c, p1.y, p1.x * s}, Vec3{n1.x * c, n1.y, n1.x * s}.Normalized(),
                      {u, along[e + 1] / total});
        }
        // at a pole (radius 0) one of the two triangles of each quad has no area: leave it out
        for (int k = 0; k < segments; ++k) {
            // Vertices alternate between p0 and p1, so a and b lie on the p0 ring at columns k and
            // k + 1, with d and c above them on the p1 ring.
            uint32_t a = base + 2 * k, d = a + 1, b = a + 2, c = a + 3;
            if (p1.x > 0) AddTriangle(m, a, d, c);
            if (p0.x > 0) AddTriangle(m, a, c, b);
        }
    }
    m.RecalculateBounds();
    return m;
}

Mesh CylinderShape(float radius, float height, int segments) {
    float h = height / 2;
    // The profile starts and ends on the axis, which closes both ends with discs. Their 90 degree
    // corners exceed the crease limit, so the rims stay sharp.
    return LatheShape({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments);
}

Mesh ConeShape(float bottomRadius, float topRadius, float height, int segments) {
    float h = height / 2;
    std::vector<Vec2> profile{{0, -h}, {bottomRadius, -h}, {topRadius, h}};
    // With a top radius of 0 the slope already ends on the axis, and another point there would
    // only repeat the tip.
    if (topRadius > 0) profile.push_back({0, h});
    return LatheShape(profile, segments);
}

// The profile climbs from the bottom pole to the top one, turning 180 / rings degrees at each
// point. From 5 rings (36 degrees) it shades smooth from pole to pole; 4 rings (45 degrees) leave
// visible bands.
Mesh SphereShape(float radius, int segments, int rings) {
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float a = kPi * static_cast<float>(i) / rings;
        profile.push_back({radius * std::sin(a), -radius * std::cos(a)});
    }
    return LatheShape(profile, segments);
}

Mesh CapsuleShape(float radius, float height, int segments) {
    // A height below twice the radius leaves no straight part, and the result is then a
    // sphere-like shape 2 * radius high, taller than asked for.
    float straight = std::max(0.0f, height / 2 - radius);
    // The caps cover a quarter turn each, so a quarter of the segments gives steps of about the
    // same angle as around the axis. With 6 segments a cap is one step, a 45 degree cone, whose
    // corner to the side (cosine 0.71) stays sharp.
    int rings = std::max(1, segments / 4);
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float a = kPi / 2 * static_cast<float>(i) / rings;
        profile.push_back({radius * std::sin(a), -straight - radius * std::cos(a)});
    }
    for (int i = 0; i <= rings; ++i) {
        float a = kPi / 2 + kPi / 2 * static_cast<float>(i) / rings;
        profile.push_back({radius * std::sin(a), straight - radius * std::cos(a)});
    }
    return LatheShape(profile, segments);
}

Mesh TorusShape(float radius, float tube, int segments, int sides) {
    std::vector<Vec2> profile;
    for (int i = 0; i <= sides; ++i) {
        // The remainder makes the last point exactly the first again, so LatheShape sees a closed
        // profile and blends the seam. The tube turns 360 / sides degrees per point: 8 sides look
        // faceted, 10 look round.
        float a = 2 * kPi * static_cast<float>(i % sides) / sides;
        profile.push_back({radius + tube * std::cos(a), tube * std::sin(a)});
    }
    return LatheShape(profile, segments);
}

Mesh LoftShape(const std::vector<LoftPoint>& profile, bool smooth) {
    Mesh m;
    const std::size_t n = profile.size();
    if (n < 3) return m;
    auto right = [&](std::size_t i) { return Vec3{profile[i].halfWidth, profile[i].y, profile[i].z}; };
    auto left = [&](std::size_t i) { return Vec3{-profile[i].halfWidth, profile[i].y, profile[i].z}; };
    // around the profile: one quad per edge, faceted or with normals shared at gentle corners
    std::vector<Vec3> quadNormal(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n;
        Vec3 c = Vec3::Cross(right(i) - left(i), right(j) - left(i));
        // When point i has no width, its left and right coincide and the first product is zero.
        // The triangle made with the two points at j then gives the same direction.
        if (c.SquaredLength() < 1e-12f) c = Vec3::Cross(right(j) - left(i), left(j) - left(i));
        quadNormal[i] = c.Normalized();
    }
    // `corner` is one of the two ends of `edge`. At the start the neighbour is the edge before, at
    // the end it is the edge that starts there: with 4 points, edge 0 pairs with edge 3 at corner
    // 0 and with edge 1 at corner 1.
    auto cornerNormal = [&](std::size_t edge, std::size_t corner) {
        if (!smooth) return quadNormal[edge];
        std::size_t other = corner == edge ? (edge + n - 1) % n : corner;
        if (Vec3::Dot(quadNormal[edge], quadNormal[other]) < kCreaseCos) return quadNormal[edge];
        return (quadNormal[edge] + quadNormal[other]).Normalized();
    };
    float along = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n;
        float len = (right(j) - right(i)).Length();
        if (len < 1e-6f) continue;
        // a quad spans both halves symmetrically, so its normal has no part across x
        Vec3 ni = cornerNormal(i, i), nj = cornerNormal(i, j);
        uint32_t base = NextIndex(m);
        AddVertex(m, left(i), ni, {0, along});
        AddVertex(m, right(i), ni, {1, along});
        AddVertex(m, right(j), nj, {1, along + len});
        AddVertex(m, left(j), nj, {0, along + len});
        AddTriangle(m, base, base + 1, base + 2);
        AddTriangle(m, base, base + 2, base + 3);
        along += len;
    }
    // the two sides: fans from the profile's centre
    Vec3 centre;
    // The average of the points on the right lies inside a convex profile, so the fan's triangles
    // neither overlap nor turn over.
    for (std::size_t i = 0; i < n; ++i) centre += right(i);
    centre = centre / static_cast<float>(n);
    for (int side = 0; side < 2; ++side) {
        const float mirror = side == 0 ? 1.0f : -1.0f;
        const Vec3 c{centre.x * mirror, centre.y, centre.z};
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t j = (i + 1) % n;
            // (centre, next, this) faces +x for a counter-clockwise profile; its mirror image the other way
            Vec3 p1 = side == 0 ? right(j) : left(i), p2 = side == 0 ? right(i) : left(j);
            // Each triangle gets its own normal, because half-widths that vary along the profile
            // make the side a set of differently tilted facets.
            Vec3 normal = Vec3::Cross(p1 - c, p2 - c);
            if (normal.SquaredLength() < 1e-14f) continue;
            normal = normal.Normalized();
            uint32_t base = NextIndex(m);
            for (const Vec3& p : {c, p1, p2}) AddVertex(m, p, normal, {p.z, p.y});
            AddTriangle(m, base, base + 1, base + 2);
        }
    }
    m.RecalculateBounds();
    return m;
}

Mesh RodShape(const Vec3& a, const Vec3& b, float radius, int segments) {
    Vec3 d = b - a;
    float length = d.Length();
    // The extra 2 * radius puts the centres of the round ends on `a` and `b`, so the rod reaches
    // one radius beyond each point. BeamShape, by contrast, ends flat at them.
    Mesh rod = CapsuleShape(radius, length + 2 * radius, segments);
    return Placed(std::move(rod), Pose((a + b) * 0.5f, FromToRotation(Vec3::Up(), d)));
}

Mesh BeamShape(const Vec3& a, const Vec3& b, const Vec2& section) {
    return Placed(BoxShape({section.x, (b - a).Length(), section.y}),
                  Pose((a + b) * 0.5f, FromToRotation(Vec3::Up(), b - a)));
}

// ---- operations ----

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 f = from.Normalized(), t = to.Normalized();
    float dot = Vec3::Dot(f, t);
    if (dot > 0.999999f) return Quat::Identity();
    // Opposite directions leave both the cross product and 1 + dot near zero, so the formula below
    // has nothing to normalise. Half a turn about any perpendicular axis does instead; the second
    // choice covers `from` lying along x, where the first product vanishes.
    if (dot < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), f);
        if (axis.SquaredLength() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), f);
        return Quat::AngleAxis(180, axis);
    }
    Vec3 c = Vec3::Cross(f, t);
    // The vector part has length sin(angle) and the scalar part is 1 + cos(angle), which once
    // normalised is the rotation by that angle without any trigonometry. For 90 degrees it is 1
    // and 1, giving 0.707 each, the sine and cosine of 45 degrees.
    return Quat{c.x, c.y, c.z, 1 + dot}.Normalized();
}

Mesh Placed(Mesh mesh, const Pose& pose) {
    // Normals take the inverse scale, or they would tilt off a stretched surface: with x scaled by
    // 2, a normal of (0.71, 0.71, 0) becomes (0.45, 0.89, 0), as the slope gets flatter. No scale
    // component may be 0.
    const Vec3 inv{1 / pose.scale.x, 1 / pose.scale.y, 1 / pose.scale.z};
    for (Vec3& p : mesh.positions) p = pose.Apply(p);
    for (Vec3& n : mesh.normals) n = (pose.rotation * Vec3::Scale(inv, n)).Normalized();
    // An odd number of negative scales mirrors the mesh and reverses its winding, so two corners
    // of each triangle are swapped back. Two negative scales amount to a rotation and need no
    // swap.
    if (pose.scale.x * pose.scale.y * pose.scale.z < 0)
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    mesh.RecalculateBounds();
    return mesh;
}

// Rebuilds the second coordinates from the current positions and bounds, so it belongs after the
// last change to the geometry. With a reach of 8 and looking across, a point 4 above the lowest
// gets u = 0.5, and one 12 above is clamped to 1.
void AddLightmapUvs(Mesh& mesh, LightmapProjection projection, float reach) {
    mesh.RecalculateBounds();
    const Vec3 lo = mesh.bounds.min;
    Vec3 size = mesh.bounds.max - mesh.bounds.min;
    if (projection == LightmapProjection::Across && reach > 0) size.y = std::min(size.y, reach);
    auto share = [](float v, float from, float extent) {
        // A mesh that is flat along an axis has no extent to divide by, and takes the middle of
        // the map.
        return extent > 0 ? std::clamp((v - from) / extent, 0.0f, 1.0f) : 0.5f;
    };
    mesh.uvs2.clear();
    mesh.uvs2.reserve(mesh.positions.size());
    for (const Vec3& p : mesh.positions) {
        const float u =
            projection == LightmapProjection::Down ? share(p.x, lo.x, size.x) : share(p.y, lo.y, size.y);
        mesh.uvs2.push_back({u, share(p.z, lo.z, size.z)});
    }
}

Mesh Painted(Mesh mesh, const Color& color) {
    mesh.colors.assign(mesh.positions.size(), color);
    return mesh;
}

void FlattenUvs(Mesh& mesh, Vec2 uv) {
    mesh.uvs.assign(mesh.positions.size(), uv);
}

Color Shade(const Color& c, float factor) {
    return {Clamp01(c.r * factor), Clamp01(c.g * factor), Clamp01(c.b * factor), c.a};
}

Color Mix(const Color& a, const Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

void AddQuad(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color,
             const Vec2& uvA, const Vec2& uvC) {
    // One normal, taken from a, b and c, serves all four corners, so d should lie in their plane.
    Vec3 n = Vec3::Cross(b - a, c - a).Normalized();
    uint32_t base = NextIndex(mesh);
    AddVertex(mesh, a, n, uvA);
    AddVertex(mesh, b, n, {uvC.x, uvA.y});
    AddVertex(mesh, c, n, uvC);
    AddVertex(mesh, d, n, {uvA.x, uvC.y});
    for (std::size_t i = mesh.colors.size() - 4; i < mesh.colors.size(); ++i) mesh.colors[i] = color;
    AddTriangle(mesh, base, base + 1, base + 2);
    AddTriangle(mesh, base, base + 2, base + 3);
    for (const Vec3& p : {a, b, c, d}) mesh.bounds.Encapsulate(p);
}

void AddGrid(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& d, const Color& color, const Vec2& uvA,
             const Vec2& uvC, float maxCell) {
    const Vec3 u = b - a, v = d - a;
    // a face of any size stays a bounded grid: past the cap its cells grow instead
    auto cells = [&](float length) {
        // The limit of 1e9 comes before the conversion because a float too large for an int has no
        // defined result. At 20 per cell, a length of 50 gives 3 cells of about 16.7, and 20000
        // would need 1000 but gets 512 of about 39.
        return std::clamp(static_cast<int>(std::ceil(std::min(length / maxCell, 1e9f))), 1, kMaxGridCells);
    };
    const int nu = cells(u.Length()), nv = cells(v.Length());
    const Vec3 n = Vec3::Cross(u, v).Normalized();
    const uint32_t base = NextIndex(mesh);
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i) {
            const float s = static_cast<float>(i) / nu, t = static_cast<float>(j) / nv;
            const Vec3 p = a + u * s + v * t;
            AddVertex(mesh, p, n, {Lerp(uvA.x, uvC.x, s), Lerp(uvA.y, uvC.y, t)});
            mesh.colors.back() = color;
            mesh.bounds.Encapsulate(p);
        }
    const auto row = static_cast<uint32_t>(nu + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(nv); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(nu); ++i) {
            const uint32_t p0 = base + j * row + i, p1 = p0 + 1, p2 = p0 + row + 1, p3 = p0 + row;
            AddTriangle(mesh, p0, p1, p2);
            AddTriangle(mesh, p0, p2, p3);
        }
}

void ModelBuilder::Add(Mesh shape, const Color& color, const Pose& pose) {
    // Painting replaces the shape's own vertex colours; AddPart is the way to keep them.
    mesh_.Append(Painted(Placed(std::move(shape), pose), color));
}

void ModelBuilder::AddPart(Mesh part, const Pose& pose) {
    mesh_.Append(Placed(std::move(part), pose));
}

// The second pose equals reflecting the whole placed part across x = 0. Position, rotation and
// scale must change together for that, and the negative x scale makes Placed restore the outward
// winding.
void ModelBuilder::AddMirrored(const Mesh& shape, const Color& color, const Pose& pose) {
    Add(shape, color, pose);
    Pose mirrored = pose;
    mirrored.position.x = -mirrored.position.x;
    // mirror the part itself too: reflect its rotation across the x = 0 plane
    mirrored.rotation = {pose.rotation.x, -pose.rotation.y, -pose.rotation.z, pose.rotation.w};
    mirrored.scale.x = -mirrored.scale.x;
    Add(shape, color, mirrored);
}

Mesh ModelBuilder::Build() {
    mesh_.RecalculateBounds();
    // Moves the mesh out, so this is the last call on a builder: its contents are not to be relied
    // on afterwards.
    return std::move(mesh_);
}

}  // namespace ls
