#pragma once

// The shapes that every model of the game is built from, and the few operations that place and paint
// them. Every shape is white, has unit normals and texture coordinates, and winds its triangles so
// that for a triangle (a, b, c) the cross product (b - a) x (c - a) points out of the surface.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace ls {

/// Where a part sits inside a model: scaled, then rotated, then moved.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();

    Pose() = default;
    Pose(const Vec3& p) : position(p) {}  // NOLINT: a position alone is the common case
    Pose(const Vec3& p, const Quat& r, const Vec3& s = Vec3::One()) : position(p), rotation(r), scale(s) {}
    Vec3 Apply(const Vec3& p) const { return position + rotation * Vec3::Scale(scale, p); }
};

/// A point of a loft's side profile: z along the model, y up, and the half-width across x there.
struct LoftPoint {
    float z, y, halfWidth;
};

// ---- shapes ----

/// A box centred on the origin.
Mesh BoxShape(const Vec3& size);
/// A box with its edges and corners rounded by `radius`, `segments` steps per rounding.
Mesh RoundedBoxShape(const Vec3& size, float radius, int segments);
/// A ramp: full height at -z falling to nothing at +z, centred on the origin.
Mesh WedgeShape(const Vec3& size);
/// Long faces are cut into cells at most this many metres across, so that what is worked out per vertex
/// (fog, the light of lamps) stays smooth over them.
constexpr float kMaxCell = 20;
/// The most cells a grid face is cut into along each side.
constexpr int kMaxGridCells = 512;

/// A rectangle in the xz plane facing +y, centred on the origin, in cells at most `cell` across;
/// texture coordinates in metres.
Mesh PlaneShape(float width, float length, float cell = kMaxCell);
/// A box from `min` to `max` with texture coordinates in metres on every face, its long faces in cells.
Mesh SlabShape(const Vec3& min, const Vec3& max);
/// A surface of revolution about the y axis through `profile` points (radius, height) from the bottom
/// up; corners sharper than 40 degrees stay sharp, the rest is shaded smooth. Closed profiles (first
/// point equal to the last) make rings such as tyres.
Mesh LatheShape(const std::vector<Vec2>& profile, int segments);
/// About the y axis, centred on the origin.
Mesh CylinderShape(float radius, float height, int segments);
Mesh ConeShape(float bottomRadius, float topRadius, float height, int segments);
Mesh SphereShape(float radius, int segments, int rings);
/// Along y, `height` from end to end.
Mesh CapsuleShape(float radius, float height, int segments);
/// About the y axis: a ring of `radius` with a tube of `tube`.
Mesh TorusShape(float radius, float tube, int segments, int sides);
/// A solid from a side profile, counter-clockwise when drawn with z to the right and y up (front face
/// going up, roof going back), each point widened to its half-width across x. The profile must be
/// convex. Smooth shading rounds the faces around the profile, flat keeps them faceted.
Mesh LoftShape(const std::vector<LoftPoint>& profile, bool smooth);
/// A capsule from `a` to `b`: a limb, a tube, a rail.
Mesh RodShape(const Vec3& a, const Vec3& b, float radius, int segments = 6);
/// A box from `a` to `b`: a leg, a stay, a panel. `section` is its size across x and z before it is
/// turned from pointing up to pointing from `a` to `b`.
Mesh BeamShape(const Vec3& a, const Vec3& b, const Vec2& section);

// ---- operations ----

/// The rotation that turns direction `from` onto direction `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
/// The mesh moved by `pose`; a mirroring scale keeps the faces facing outwards.
Mesh Placed(Mesh mesh, const Pose& pose);
/// Sets every vertex colour.
Mesh Painted(Mesh mesh, const Color& color);
/// Sets every texture coordinate to one point: parts that should show one plain spot of a picture.
void FlattenUvs(Mesh& mesh, Vec2 uv);
/// How a road piece's second texture coordinates (its place on a light map, 0 to 1 both ways) are
/// projected from its bounds: looking down (u across x, v along z: a deck, a pavement) or looking across
/// the road at a row of fronts (u up y, v along z). Faces the projection sees edge-on get the
/// coordinates of their edges; where two faces overlap (a slab's top and bottom), the light baker keeps
/// the one that faces up or towards the road.
/// Looking across, only the first `reach` metres up are spread over the map (0: all of it); what stands
/// higher, out of the lamps' reach, shares the top edge.
enum class LightmapProjection { Down, Across };
void AddLightmapUvs(Mesh& mesh, LightmapProjection projection, float reach = 0);
/// Scales a colour's red, green and blue.
Color Shade(const Color& c, float factor);
/// A colour between two others.
Color Mix(const Color& a, const Color& b, float t);

/// A quad (a, b, c, d) in that order around the face, with its normal, texture coordinates per corner.
void AddQuad(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color,
             const Vec2& uvA = {0, 0}, const Vec2& uvC = {1, 1});

/// The parallelogram a, b, b + d - a, d (in that order around the face, as AddQuad) in cells at most
/// `maxCell` across, texture coordinates running from `uvA` at a to `uvC` at the far corner.
void AddGrid(Mesh& mesh, const Vec3& a, const Vec3& b, const Vec3& d, const Color& color, const Vec2& uvA,
             const Vec2& uvC, float maxCell = kMaxCell);

/// A model made of painted, placed shapes.
class ModelBuilder {
  public:
    void Add(Mesh shape, const Color& color, const Pose& pose = {});
    /// A part that keeps its own vertex colours.
    void AddPart(Mesh part, const Pose& pose = {});
    /// The same shape at x and at -x (a pair of parts on both sides of the model).
    void AddMirrored(const Mesh& shape, const Color& color, const Pose& pose);
    Mesh& mesh() { return mesh_; }
    Mesh Build();

  private:
    Mesh mesh_;
};

}  // namespace ls
