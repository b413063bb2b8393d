// Meshes that fixtures name: "TestSlab" is an empty box from "min" to "max", enough for bounds.

#include "platform/render/Mesh.h"

namespace ls::test {
namespace {

Vec3 ReadCorner(const Json& params, const char* key) {
    const Json& v = params.at(key);
    return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
}

Mesh Slab(const Json& params) {
    Mesh mesh;
    mesh.positions = {ReadCorner(params, "min"), ReadCorner(params, "max")};
    mesh.RecalculateBounds();
    return mesh;
}

[[maybe_unused]] const bool kSlab = MeshLibrary::Register("TestSlab", Slab);

}  // namespace
}  // namespace ls::test
