// A plain box mesh for content that has no model of its own yet: traffic stand-in bodies, lamps,
// wheels and road slabs. In files: {"generator": "StandInBox", "size": [2, 1, 4], "center": [0, 0.5, 0],
// "color": [1, 0, 0, 1]}; every key may be left out (a unit white box about the origin).

#include "platform/render/Mesh.h"

namespace ls {
namespace {

Vec3 ReadVec3(const Json& params, const char* key, Vec3 fallback) {
    if (!params.contains(key)) return fallback;
    const Json& v = params[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw ValueError(std::string("\"") + key + "\" must be three numbers, got " + Describe(v));
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Color ReadColor(const Json& params) {
    if (!params.contains("color")) return Color::White();
    const Json& v = params["color"];
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        throw ValueError("\"color\" must be three or four numbers, got " + Describe(v));
    for (const Json& c : v)
        if (!c.is_number()) throw ValueError("\"color\" must be three or four numbers, got " + Describe(v));
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
            v.size() == 4 ? v[3].get<float>() : 1.0f};
}

Mesh StandInBox(const Json& params) {
    Vec3 size = ReadVec3(params, "size", Vec3::One());
    if (size.x <= 0 || size.y <= 0 || size.z <= 0)
        throw ValueError("\"size\" must be positive, got " + Describe(params["size"]));
    Vec3 center = ReadVec3(params, "center", Vec3());
    Color color = ReadColor(params);
    Vec3 h = size * 0.5f;
    // one quad per face, four corners each, so every face keeps its own normal
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    Mesh mesh;
    for (const Vec3& n : normals) {
        // two axes across the face, chosen so the corners wind counter-clockwise seen from outside
        Vec3 u = n.x != 0 ? Vec3{0, 0, -n.x} : n.y != 0 ? Vec3{1, 0, 0} : Vec3{n.z, 0, 0};
        Vec3 v = Vec3::Cross(n, u);
        auto base = static_cast<uint32_t>(mesh.positions.size());
        for (auto [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            Vec3 corner = n + u * a + v * b;
            mesh.positions.push_back(center + Vec3::Scale(corner, h));
            mesh.normals.push_back(n);
            mesh.colors.push_back(color);
            mesh.uvs.push_back({(a + 1) * 0.5f, (b + 1) * 0.5f});
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + i);
    }
    mesh.RecalculateBounds();
    return mesh;
}

[[maybe_unused]] const bool kStandInBox = MeshLibrary::Register("StandInBox", StandInBox);

}  // namespace
}  // namespace ls
