/*
 * Feeds wrong or extreme parameters to the mesh generators and checks how they are refused. Asked
 * directly, MeshLibrary throws a ValueError that names the parameter; when the recipe sits in a
 * template file, SceneLibrary throws a ContentError that also says which file, object and field it
 * came from. Values that are extreme but allowed must still give a usable mesh.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/scenes/SceneLibrary.h"
#include "support/TempDir.h"

namespace ls {
namespace {

TEST(MeshParams, BadParametersAreRefusedNamingTheParameter) {
    // A recipe to refuse and a piece of text its error must contain. The quotes belong to that
    // text, so the name has to appear as a quoted parameter.
    struct Case {
        const char* recipe;
        const char* named;
    };
    // Besides values out of range or of the wrong type, the table holds keys a generator does not
    // know, such as 'sise' for Box or 'side' for Trees. These must be refused and not ignored, or
    // a misspelt parameter would silently leave the default in place.
    const Case cases[] = {
        {R"({"generator": "Box", "size": [1, -2, 3]})", "'size'"},
        {R"({"generator": "Box", "size": [1, 2]})", "'size'"},
        {R"({"generator": "Box", "sise": [1, 2, 3]})", "'sise'"},
        {R"({"generator": "Cylinder", "segments": 2})", "'segments'"},
        {R"({"generator": "Sphere", "radius": "big"})", "'radius'"},
        {R"({"generator": "Capsule", "segments": 4.5})", "'segments'"},
        {R"({"generator": "RoundedBox", "color": "#12"})", "'color'"},
        {R"({"generator": "RoundedBox", "color": "#12345g"})", "'color'"},
        {R"({"generator": "Torus", "color": [1, 0, 2]})", "'color'"},
        {R"({"generator": "Motorbike", "style": "scooter"})", "'style'"},
        {R"({"generator": "Rider", "helmet": true})", "'helmet'"},
        {R"({"generator": "CarBody", "kind": "tank"})", "'kind'"},
        {R"({"generator": "CarLamp", "lamp": "fog"})", "'lamp'"},
        {R"({"generator": "RoadDeck", "length": 0})", "'length'"},
        {R"({"generator": "RoadDeck", "length": 1e9})", "'length'"},
        {R"({"generator": "CityBlock", "part": "roof"})", "'part'"},
        {R"({"generator": "CityBlock", "seed": "seven"})", "'seed'"},
        {R"({"generator": "StreetLight", "count": 0})", "'count'"},
        {R"({"generator": "Trees", "side": "left"})", "'side'"},
        {R"({"generator": "Embankment", "inner": 30, "outer": 20})", "'outer': must be beyond 'inner' (30"},
        {R"({"generator": "SignGantry", "width": 10, "signs": 3})",
         "'width': 3 boards need a width of at least"},
        {R"({"generator": "Bridge", "towers": -1})", "'towers'"},
    };
    for (const Case& c : cases) {
        // A ValueError is the expected way out. An exception of another type is not caught here
        // and fails the whole test.
        try {
            MeshLibrary::Get(Json::parse(c.recipe));
            // Records the failure without leaving the loop, so the remaining recipes are still
            // tried.
            ADD_FAILURE() << "accepted " << c.recipe;
        } catch (const ValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.recipe << ": " << e.what();
        }
    }
}

// Covers two edges of the allowed range: a plane with far too many cells for its size, and a
// rounded box with nothing to round.
TEST(MeshParams, AnySizeOfPlaneOrRoundingMakesASoundMesh) {
    // the largest plane at the finest cells stays a bounded grid; a rounding of 0 is a plain box
    MeshPtr plane =
        MeshLibrary::Get(Json::parse(R"({"generator": "Plane", "width": 1e5, "length": 1e5, "cell": 1})"));
    // A cell of 1 over a side of 100000 would mean ten billion cells. The grid is held to 513
    // points a side instead, at most 263169 vertices.
    EXPECT_LE(plane->positions.size(), 513u * 513u);
    MeshPtr box = MeshLibrary::Get(Json::parse(R"({"generator": "RoundedBox", "radius": 0})"));
    // A normal that came out as zero or not a number would fail here, which is the risk when a
    // radius of 0 is used to work out directions.
    for (const Vec3& n : box->normals) EXPECT_NEAR(n.Length(), 1.0f, 1e-4f);
}

// Whoever edits content sees nothing but the message, so it has to lead from the file down to the
// wrong value.
TEST(MeshParams, AFileWithABadMeshIsRefusedWithFileObjectFieldAndParameter) {
    test::TempDir dir;
    dir.Write("templates/BadBike.json", R"({"name": "BadBike", "children": [{"name": "Frame",
        "components": [{"type": "MeshRenderer", "mesh": {"generator": "Motorbike", "style": "tricycle"}}]}]})");
    SceneLibrary content(dir.path());
    try {
        content.GetTemplate("BadBike");
        // Reached when the template loads in spite of its unknown style.
        FAIL();
    } catch (const ContentError& e) {
        const std::string message = e.what();
        for (const char* part : {"BadBike.json", "Frame", "mesh", "'style'", "tricycle"})
            EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    }
}

}  // namespace
}  // namespace ls
