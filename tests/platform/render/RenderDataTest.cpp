/*
 * Checks how meshes and materials are made from JSON. A small quad generator is registered under a
 * name, MeshLibrary::Get runs it from a spec and shares the result between equal specs, and
 * ReadValue fills a Material, refusing what it doesn't know with a ValueError.
 */
#include <gtest/gtest.h>

#include "platform/core/FieldValues.h"
#include "platform/core/Json.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace ls {
namespace {

Mesh Quad(const Json& params) {
    float size = params.value("size", 1.0f);
    if (size <= 0) throw ValueError("size must be above 0");
    Mesh m;
    m.positions = {{0, 0, 0}, {size, 0, 0}, {size, 0, size}, {0, 0, size}};
    m.normals.assign(4, Vec3::Up());
    m.colors.assign(4, Color::White());
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Edge 0 to 2 crossed with edge 0 to 1 points to +y, so the winding agrees with the upward
    // normals.
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}
// Initialising this constant registers the generator before the tests run.
const bool kQuad = MeshLibrary::Register("TestQuad", Quad);

TEST(MeshLibrary, EqualSpecsShareOneMeshAndBoundsAreMade) {
    MeshPtr a = MeshLibrary::Get(Json::parse(R"({"generator": "TestQuad", "size": 2})"));
    MeshPtr b = MeshLibrary::Get(Json::parse(R"({"generator": "TestQuad", "size": 2})"));
    // A bare name passes no size, so Quad falls back to 1 and the mesh differs from the size 2
    // one.
    MeshPtr c = MeshLibrary::Get(Json("TestQuad"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Quad sets no bounds itself, so this depth of 2 has to be worked out from its positions.
    EXPECT_EQ(a->bounds.size().z, 2.0f);
}

TEST(MeshLibrary, RefusesUnknownGeneratorsAndBadParameters) {
    EXPECT_THROW(MeshLibrary::Get(Json("NoSuchMesh")), ValueError);
    EXPECT_THROW(MeshLibrary::Get(Json::parse(R"({"generator": "TestQuad", "size": -1})")), ValueError);
    EXPECT_THROW(MeshLibrary::Get(Json(3)), ValueError);
}

TEST(Material, ReadsItsKeysAndNamesAnUnknownOne) {
    LoadContext ctx(nullptr, "test.json");
    Material m;
    ReadValue(m, Json::parse(R"({"color": [1, 0, 0, 1], "emission": [1, 1, 0, 1], "unlit": true})"), ctx);
    EXPECT_EQ(m.color, Color::Red());
    EXPECT_TRUE(m.unlit);
    try {
        // The misspelt key must turn up in the message, so that a bad data file is easy to mend.
        ReadValue(m, Json::parse(R"({"colour": [1, 0, 0, 1]})"), ctx);
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("colour"), std::string::npos);
    }
    EXPECT_THROW(ReadValue(m, Json::parse(R"({"texture": "NoSuchPicture"})"), ctx), ValueError);
}

}  // namespace
}  // namespace ls
