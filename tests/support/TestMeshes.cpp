/*
 * Builds simple meshes from JSON parameters and registers them by name with the mesh library.
 * Boxes and planes are put together from separate quads, while the slab is just two corner points.
 * The slab registers itself during static initialisation; the other two wait for
 * RegisterTestMeshes.
 */
#include "support/TestMeshes.h"

#include "platform/core/Json.h"

namespace ls::test {

namespace {

// one face: corner p, edges u and v with cross(u, v) facing out
void AddQuad(Mesh& m, Vec3 p, Vec3 u, Vec3 v) {
    // Indices count from the vertices already present: the second quad starts at 4 and adds 4, 5,
    // 6, 4, 6, 7.
    const auto base = static_cast<uint32_t>(m.positions.size());
    const Vec3 n = Vec3::Cross(u, v).Normalized();
    const Vec3 corners[4] = {p, p + u, p + u + v, p + v};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        // Quads share no vertices, so each face keeps its own flat normal and edges stay sharp.
        m.normals.push_back(n);
        m.colors.push_back(Color::White());
        m.uvs.push_back(uvs[i]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

Mesh Box(const Json& p) {
    const Json& s = p.at("size");
    const Vec3 h{s[0].get<float>() / 2, s[1].get<float>() / 2, s[2].get<float>() / 2};
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Mesh m;
    AddQuad(m, {h.x, -h.y, -h.z}, y * (2 * h.y), z * (2 * h.z));   // +x
    // Opposite faces swap u and v, since the order decides which way the cross product points: y x
    // z is +x, z x y is -x.
    AddQuad(m, {-h.x, -h.y, -h.z}, z * (2 * h.z), y * (2 * h.y));  // -x
    AddQuad(m, {-h.x, h.y, -h.z}, z * (2 * h.z), x * (2 * h.x));   // +y
    AddQuad(m, {-h.x, -h.y, -h.z}, x * (2 * h.x), z * (2 * h.z));  // -y
    AddQuad(m, {-h.x, -h.y, h.z}, x * (2 * h.x), y * (2 * h.y));   // +z
    AddQuad(m, {-h.x, -h.y, -h.z}, y * (2 * h.y), x * (2 * h.x));  // -z
    return m;
}

Mesh Plane(const Json& p) {
    const Json& s = p.at("size");
    const float sx = s[0].get<float>(), sz = s[1].get<float>();
    const int cells = p.value("cells", 1);
    Mesh m;
    for (int i = 0; i < cells; ++i)
        for (int k = 0; k < cells; ++k) {
            const float cx = sx / cells, cz = sz / cells;
            // Edges run z then x, so the normal points up. With size 10 and 2 cells, the corners
            // start at -5 and 0 on each axis.
            AddQuad(m, {-sx / 2 + cx * i, 0, -sz / 2 + cz * k}, {0, 0, cz}, {cx, 0, 0});
        }
    return m;
}

Vec3 ReadCorner(const Json& params, const char* key) {
    // A missing key or a short array throws here instead of giving a wrong corner.
    const Json& v = params.at(key);
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

// fixtures name it: an empty box from "min" to "max", enough for bounds
Mesh Slab(const Json& params) {
    Mesh mesh;
    mesh.positions = {ReadCorner(params, "min"), ReadCorner(params, "max")};
    mesh.RecalculateBounds();
    return mesh;
}

[[maybe_unused]] const bool kSlab = MeshLibrary::Register("TestSlab", Slab);

}  // namespace

void RegisterTestMeshes() {
    // The static makes repeated calls harmless: registration runs on the first one only.
    static const bool registered =
        MeshLibrary::Register("RenderTestBox", Box) && MeshLibrary::Register("RenderTestPlane", Plane);
    (void)registered;
}

}  // namespace ls::test
