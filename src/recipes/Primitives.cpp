// The plain shapes, for anything a scene wants to place without a model of its own:
//   {"generator": "Box", "size": [2, 1, 4], "color": [1, 0, 0]}

#include "recipes/MeshParams.h"
#include "recipes/Shapes.h"

namespace ls {
namespace {

// Upper limit for the counts round a shape, since they come from scene data; RoundedBox keeps a
// lower one of its own, 16.
constexpr int kMaxSegments = 128;

// Shared by all the generators here, so "color" has the same key and the same white default in
// each.
Color ReadColour(MeshParams& p) {
    return p.Colour("color", Color::White());
}

Mesh Box(MeshParams& p) {
    Vec3 size = p.Size("size", Vec3::One());
    return Painted(BoxShape(size), ReadColour(p));
}

// The radius may be 0, unlike that of the round shapes, whose range starts at 1e-4.
Mesh RoundedBox(MeshParams& p) {
    Vec3 size = p.Size("size", Vec3::One());
    float radius = p.Number("radius", 0.1f, 0, 1e3f);
    int segments = p.Integer("segments", 3, 1, 16);
    return Painted(RoundedBoxShape(size, radius, segments), ReadColour(p));
}

Mesh Wedge(MeshParams& p) {
    Vec3 size = p.Size("size", Vec3::One());
    return Painted(WedgeShape(size), ReadColour(p));
}

// kMaxCell is just the default for "cell"; its range is 1 to 1e5, whatever the width and length.
Mesh Plane(MeshParams& p) {
    float width = p.Number("width", 10, 1e-3f, 1e5f);
    float length = p.Number("length", 10, 1e-3f, 1e5f);
    float cell = p.Number("cell", kMaxCell, 1, 1e5f);
    return Painted(PlaneShape(width, length, cell), ReadColour(p));
}

// Three is the fewest sides a closed outline can have, hence the lower limit on segments.
Mesh Cylinder(MeshParams& p) {
    float radius = p.Number("radius", 0.5f, 1e-4f, 1e4f);
    float height = p.Number("height", 1, 1e-4f, 1e4f);
    int segments = p.Integer("segments", 16, 3, kMaxSegments);
    return Painted(CylinderShape(radius, height, segments), ReadColour(p));
}

// The default topRadius of 0 gives a point, a value equal to radius gives straight sides, and a
// larger one widens upwards.
Mesh Cone(MeshParams& p) {
    float radius = p.Number("radius", 0.5f, 1e-4f, 1e4f);
    float topRadius = p.Number("topRadius", 0, 0, 1e4f);
    float height = p.Number("height", 1, 1e-4f, 1e4f);
    int segments = p.Integer("segments", 16, 3, kMaxSegments);
    return Painted(ConeShape(radius, topRadius, height, segments), ReadColour(p));
}

Mesh Sphere(MeshParams& p) {
    float radius = p.Number("radius", 0.5f, 1e-4f, 1e4f);
    int segments = p.Integer("segments", 16, 3, kMaxSegments);
    int rings = p.Integer("rings", 8, 2, kMaxSegments);
    return Painted(SphereShape(radius, segments, rings), ReadColour(p));
}

// Segments start at 4 here, not 3, and the ranges of radius and height are independent of each
// other.
Mesh Capsule(MeshParams& p) {
    float radius = p.Number("radius", 0.5f, 1e-4f, 1e4f);
    float height = p.Number("height", 2, 1e-4f, 1e4f);
    int segments = p.Integer("segments", 16, 4, kMaxSegments);
    return Painted(CapsuleShape(radius, height, segments), ReadColour(p));
}

// The two counts multiply: the defaults make 24 by 8, or 192 cells, and both at the limit make
// 16384.
Mesh Torus(MeshParams& p) {
    float radius = p.Number("radius", 0.5f, 1e-4f, 1e4f);
    float tube = p.Number("tube", 0.1f, 1e-4f, 1e4f);
    int segments = p.Integer("segments", 24, 3, kMaxSegments);
    int sides = p.Integer("sides", 8, 3, kMaxSegments);
    return Painted(TorusShape(radius, tube, segments, sides), ReadColour(p));
}

// Initialising this constant does the registering, so no function has to be called for it. The
// names are what a scene writes as "generator". The && chain runs left to right and stops at the
// first false, leaving later shapes unregistered.
const bool kRegistered =
    RegisterMesh("Box", Box) && RegisterMesh("RoundedBox", RoundedBox) && RegisterMesh("Wedge", Wedge) &&
    RegisterMesh("Plane", Plane) && RegisterMesh("Cylinder", Cylinder) && RegisterMesh("Cone", Cone) &&
    RegisterMesh("Sphere", Sphere) && RegisterMesh("Capsule", Capsule) && RegisterMesh("Torus", Torus);

}  // namespace
}  // namespace ls
