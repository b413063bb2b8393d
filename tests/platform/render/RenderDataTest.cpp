/*
 * Checks how meshes, textures and materials are made from JSON and looked up by name. A small quad
 * generator and a one-pixel texture are registered under test names before main runs, and the
 * tests reach them through the same libraries and JSON keys as other assets. Wrong input must end
 * in a ValueError, in places with a message that names the culprit.
 */
#include <gtest/gtest.h>

#include "platform/core/FieldValues.h"
#include "platform/core/Json.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace ls {
namespace {

// The generator leaves bounds alone, so a test can tell that the library makes them. The throw
// comes before anything is built and covers zero as well as negative sizes.
Mesh Quad(const Json& params) {
    float size = params.value("size", 1.0f);
    if (size <= 0) throw ValueError("size must be above 0");
    Mesh m;
    m.positions = {{0, 0, 0}, {size, 0, 0}, {size, 0, size}, {0, 0, size}};
    m.normals.assign(4, Vec3::Up());
    m.colors.assign(4, Color::White());
    m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles share the diagonal from corner 0 to corner 2. For both, the cross product of
    // the edges in this order points along +Y, in agreement with the normals.
    m.indices = {0, 2, 1, 0, 3, 2};
    return m;
}
// The constant exists so that the registration runs during static initialization, before a test
// asks for the name.
const bool kQuad = MeshLibrary::Register("TestQuad", Quad);

Texture BakedLight() {
    Texture t;
    t.width = t.height = 1;
    // One pixel of four bytes; the length has to match width times height times four.
    t.rgba = {255, 200, 100, 255};
    return t;
}
const bool kBakedLight = Textures::Register("TestBakedLight", BakedLight);

TEST(MeshLibrary, EqualSpecsShareOneMeshAndBoundsAreMade) {
    MeshPtr a = MeshLibrary::Get(Json::parse(R"({"generator": "TestQuad", "size": 2})"));
    MeshPtr b = MeshLibrary::Get(Json::parse(R"({"generator": "TestQuad", "size": 2})"));
    // A bare name asks for the generator with its default parameters, here size 1, so it is a
    // different mesh from the one of size 2.
    MeshPtr c = MeshLibrary::Get(Json("TestQuad"));
    // Compares pointers: equal specs must give the same object, not two equal meshes.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->bounds.size().z, 2.0f);
}

TEST(MeshLibrary, RefusesUnknownGeneratorsAndBadParameters) {
    EXPECT_THROW(MeshLibrary::Get(Json("NoSuchMesh")), ValueError);
    // The generator's own exception has to come through the library to the caller.
    EXPECT_THROW(MeshLibrary::Get(Json::parse(R"({"generator": "TestQuad", "size": -1})")), ValueError);
    EXPECT_THROW(MeshLibrary::Get(Json(3)), ValueError);
}

TEST(Material, ReadsItsKeysAndNamesAnUnknownOne) {
    LoadContext ctx(nullptr, "test.json");
    Material m;
    ReadValue(m, Json::parse(R"({"color": [1, 0, 0, 1], "emission": [1, 1, 0, 1], "unlit": true})"), ctx);
    EXPECT_EQ(m.color, Color::Red());
    EXPECT_TRUE(m.unlit);
    // A try block instead of EXPECT_THROW, because the message is checked too: it has to contain
    // the misspelt key.
    try {
        ReadValue(m, Json::parse(R"({"colour": [1, 0, 0, 1]})"), ctx);
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("colour"), std::string::npos);
    }
    EXPECT_THROW(ReadValue(m, Json::parse(R"({"texture": "NoSuchPicture"})"), ctx), ValueError);
}

TEST(Material, HasNoLightMapUnlessItNamesOneWithItsPlacement) {
    LoadContext ctx(nullptr, "test.json");
    Material m;
    EXPECT_EQ(m.lightMap, nullptr);
    // Scale and offset are given beside the name; here they select a part half as wide and a
    // quarter as high, starting halfway across.
    ReadValue(m, Json::parse(R"({"lightMap": "TestBakedLight", "lightMapScale": [0.5, 0.25],
                                 "lightMapOffset": [0.5, 0]})"),
              ctx);
    EXPECT_EQ(m.lightMap, Textures::Find("TestBakedLight"));
    EXPECT_EQ(m.lightMapScale, (Vec2{0.5f, 0.25f}));
    EXPECT_EQ(m.lightMapOffset, (Vec2{0.5f, 0}));
    ReadValue(m, Json::parse(R"({"lightMap": ""})"), ctx);
    EXPECT_EQ(m.lightMap, nullptr);
    try {
        ReadValue(m, Json::parse(R"({"lightMap": "NoSuchPicture"})"), ctx);
        FAIL();
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("lightMap: unknown texture 'NoSuchPicture'"), std::string::npos)
            << e.what();
    }
    // The scale is a pair, so a single number is refused instead of being used for both axes.
    EXPECT_THROW(ReadValue(m, Json::parse(R"({"lightMapScale": 2})"), ctx), ValueError);
}

TEST(Material, AReflectiveOneTakesItsReflectionByPropertyAndAStandardOneHasNone) {
    LoadContext ctx(nullptr, "test.json");
    Material m;
    ReadValue(m, Json::parse(R"({"shader": "Reflective", "reflectionStrength": 0.25})"), ctx);
    EXPECT_EQ(m.shader, Material::Shader::Reflective);
    EXPECT_EQ(m.reflectionStrength, 0.25f);
    const auto tex = Material::PropertyToID("_ReflectionTex");
    const auto proj = Material::PropertyToID("_ProjMatrix");
    // Names without a settable property share the kNoProperty id.
    EXPECT_EQ(Material::PropertyToID("_MainTex"), Material::kNoProperty);
    ASSERT_TRUE(m.HasProperty(tex) && m.HasProperty(proj));
    auto picture = std::make_shared<RenderTexture>(8, 8);
    m.SetTexture(tex, picture);
    m.SetMatrix(proj, Mat4::Scale({2, 2, 2}));
    EXPECT_EQ(m.reflectionTexture, picture);
    EXPECT_EQ(m.projMatrix, Mat4::Scale({2, 2, 2}));

    Material standard;
    EXPECT_FALSE(standard.HasProperty(tex));
    // Setting a property the material lacks is ignored without an exception, so calling code need
    // not ask HasProperty first.
    standard.SetTexture(tex, picture);
    EXPECT_EQ(standard.reflectionTexture, nullptr);
    // An unknown shader name and a strength above the allowed range are both refused.
    for (const char* bad : {R"({"shader": "Mirror"})", R"({"reflectionStrength": 1.5})"})
        EXPECT_THROW(ReadValue(m, Json::parse(bad), ctx), ValueError) << bad;
}

// The second coordinates are optional, but once a joined mesh has them there must be one per
// vertex, or they would slip against the positions.
TEST(Mesh, SecondTextureCoordinatesStayOnePerVertexWhenMeshesAreJoined) {
    const MeshPtr quad = MeshLibrary::Get(Json("TestQuad"));
    // A copy, because the library's quad is shared with whoever asks for the same spec.
    Mesh mapped = *quad;
    mapped.uvs2 = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
    // The meshes are held by reference, so quad and mapped must outlive the table.
    struct Case {
        const char* name;
        const Mesh& first;
        const Mesh& second;
        std::vector<Vec2> uvs2;
    };
    // The side without coordinates is filled with four default pairs, before or after the real
    // ones depending on which mesh comes first.
    const Case cases[] = {
        {"neither has any", *quad, *quad, {}},
        {"the second has them", *quad, mapped, {{}, {}, {}, {}, {0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}},
        {"the first has them", mapped, *quad, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}, {}, {}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Append changes its target, so it works on a copy and the later cases still see the
        // original meshes.
        Mesh joined = c.first;
        joined.Append(c.second);
        EXPECT_EQ(joined.positions.size(), 8u);
        EXPECT_EQ(joined.uvs2, c.uvs2);
    }
}

}  // namespace
}  // namespace ls
