/*
 * Builds meshes and pictures by generator or name and checks that they could be drawn. The mesh
 * tests ask MeshLibrary for a JSON recipe and pass the result to one checker, which returns a
 * description of the first thing wrong or an empty string. Further tests compare bounds, to show
 * that parts made separately fit together and that a seed decides a block's shape. Recipes are
 * cached by the library, which matters where a test wants the same mesh made twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace ls {
namespace {

/// Why a mesh could not be drawn, or empty: every attribute per vertex, unit normals, indices in
/// range, bounds round every point, triangles facing the way their normals say.
std::string Fault(const Mesh& m) {
    // The order of the checks matters: counts are compared before the vertex loop reads normals by
    // position index, and indices are checked before the triangle loop looks positions up with
    // them.
    const std::size_t n = m.positions.size();
    if (n == 0 || m.indices.empty()) return "no triangles";
    if (m.normals.size() != n || m.colors.size() != n || m.uvs.size() != n) return "attribute counts differ";
    // With a multiple of 3 the triangle loop can read t + 1 and t + 2 without running past the
    // end.
    if (m.indices.size() % 3) return "index count not a multiple of 3";
    if (m.bounds.empty()) return "no bounds";
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(m.normals[i].Length() - 1) > 1e-3f)
            return "normal " + std::to_string(i) + " not unit length";
        const Vec3 p = m.positions[i];
        // The box is widened by 0.0001 on each side, so that a vertex lying on the bounds is not
        // refused over float rounding.
        const Vec3 lo = m.bounds.min - Vec3::One() * 1e-4f, hi = m.bounds.max + Vec3::One() * 1e-4f;
        if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z)
            return "vertex " + std::to_string(i) + " outside the bounds";
    }
    for (uint32_t index : m.indices)
        if (index >= n) return "index " + std::to_string(index) + " out of range";
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const Vec3 ab = m.positions[b] - m.positions[a], ac = m.positions[c] - m.positions[a];
        // The cross product's length is |ab| * |ac| * sin of the angle between them, and its
        // direction is the side the winding makes the front.
        const Vec3 face = Vec3::Cross(ab, ac);
        // The limit scales with the edges, so a tiny but well-shaped triangle passes and a long
        // sliver does not. A triangle that uses one point twice gives 0 <= 0 and is caught as
        // well.
        if (face.Length() <= 1e-6f * ab.Length() * ac.Length())
            return "triangle " + std::to_string(t / 3) + " has no area";
        // The sum of the corner normals stands for their average direction, since a smooth mesh
        // has a different normal at each corner.
        const Vec3 normal = m.normals[a] + m.normals[b] + m.normals[c];
        // A cosine of -0.05 is about 93 degrees, so normals bent along a rounded edge are accepted
        // and a triangle wound the wrong way is not.
        if (Vec3::Dot(face.Normalized(), normal.Normalized()) < -0.05f)
            return "triangle " + std::to_string(t / 3) + " faces against its normals";
    }
    return "";
}

// the generators of src/recipes (other tests register their own)
const char* const kGenerators[] = {"Box",          "RoundedBox",   "Wedge",    "Plane",       "Cylinder",
                                   "Cone",         "Sphere",       "Capsule",  "Torus",       "Motorbike",
                                   "BikeHeadlamp", "BikeTailLamp", "Rider",    "Handlebar",   "Glove",
                                   "Speedometer",  "SpeedoNeedle", "CarBody",  "CarWheel",    "CarLamp",
                                   "RoadDeck",     "Pavement",     "Barrier",  "StreetLight", "Trees",
                                   "CityBlock",    "Bridge",       "Overpass", "Embankment"};

// A recipe that names nothing but its generator takes every parameter from the defaults, so this
// covers the defaults themselves.
TEST(GeneratedMeshes, EveryGeneratorMakesADrawableMeshFromItsDefaults) {
    for (const char* name : kGenerators) {
        // Checked first, so that an unregistered name is reported as such and not as an error from
        // Get.
        ASSERT_TRUE(MeshLibrary::Has(name)) << name;
        MeshPtr mesh = MeshLibrary::Get(Json{{"generator", name}});
        ASSERT_TRUE(mesh) << name;
        EXPECT_EQ(Fault(*mesh), "") << name;
    }
}

// Collects the recipes first and checks them in one loop: 20 for the bikes, 48 for the cars, 16
// blocks, 10 barriers, 6 street lights, 3 road decks and 4 single ones, 107 in all.
TEST(GeneratedMeshes, EveryStyleKindAndPartIsDrawable) {
    std::vector<Json> recipes;
    for (const char* style : {"sport", "naked", "cruiser", "enduro"})
        for (const char* generator : {"Motorbike", "Rider", "Handlebar", "BikeHeadlamp", "BikeTailLamp"})
            recipes.push_back({{"generator", generator}, {"style", style}});
    // Each kind adds six recipes: one body, two wheels and three lamps. A new kind of car has to
    // be added to this list to be covered.
    for (const char* kind : {"hatchback", "saloon", "estate", "taxi", "van", "pickup", "bus", "lorry"}) {
        recipes.push_back({{"generator", "CarBody"}, {"kind", kind}, {"color", "#336699"}});
        for (const char* side : {"left", "right"})
            recipes.push_back({{"generator", "CarWheel"}, {"kind", kind}, {"side", side}});
        for (const char* lamp : {"head", "brake", "indicator"})
            recipes.push_back({{"generator", "CarLamp"}, {"kind", kind}, {"lamp", lamp}});
    }
    for (const char* style : {"downtown", "shops", "residential", "industrial"})
        for (const char* part : {"body", "lights"})
            for (const char* side : {"left", "right"})
                recipes.push_back({{"generator", "CityBlock"},
                                   {"style", style},
                                   {"part", part},
                                   {"side", side},
                                   {"seed", 5}});
    for (const char* style : {"guardrail", "jersey", "railing", "parapet", "wall"})
        for (const char* side : {"left", "right"})
            recipes.push_back({{"generator", "Barrier"}, {"style", style}, {"side", side}, {"length", 30}});
    for (const char* style : {"modern", "classic", "wall"})
        for (const char* part : {"pole", "lamp"})
            recipes.push_back({{"generator", "StreetLight"},
                               {"style", style},
                               {"part", part},
                               {"count", 3},
                               {"side", "left"}});
    for (const char* centre : {"dashed", "solid", "double"})
        recipes.push_back({{"generator", "RoadDeck"}, {"centre", centre}});
    recipes.push_back({{"generator", "Trees"}, {"style", "cone"}, {"count", 4}});
    recipes.push_back({{"generator", "Glove"}, {"side", "left"}});
    recipes.push_back({{"generator", "Pavement"}, {"side", "left"}});
    recipes.push_back({{"generator", "Embankment"}, {"below", true}});
    // The failure message carries the whole recipe, which is enough to make the faulty mesh again
    // on its own.
    for (const Json& recipe : recipes) {
        MeshPtr mesh = MeshLibrary::Get(recipe);
        EXPECT_EQ(Fault(*mesh), "") << recipe.dump();
    }
}

TEST(GeneratedMeshes, ACityBlocksLitWindowsSitOnItsBuildings) {
    // both parts come from one layout of buildings, whichever part is asked for first
    for (const char* style : {"downtown", "shops", "residential"})
        for (const char* side : {"left", "right"}) {
            // The recipe names no part, so it gives the block's default one, which is taken as the
            // body; the copy below asks for the lights of the same block.
            Json recipe{
                {"generator", "CityBlock"}, {"style", style}, {"side", side}, {"seed", 42}, {"length", 180}};
            Json lights = recipe;
            lights["part"] = "lights";
            // The lights are asked for before the body, the order in which a layout made just for
            // the body would not exist yet.
            const Bounds lit = MeshLibrary::Get(lights)->bounds;
            const Bounds body = MeshLibrary::Get(recipe)->bounds;
            // Windows may stand out from the walls by up to 0.2 along x and z. Upwards there is no
            // such slack: nothing lit may be higher than the tallest building.
            EXPECT_GE(lit.min.x, body.min.x - 0.2f) << recipe.dump();
            EXPECT_LE(lit.max.x, body.max.x + 0.2f) << recipe.dump();
            EXPECT_LE(lit.max.y, body.max.y) << recipe.dump();
            EXPECT_GE(lit.min.z, body.min.z - 0.2f) << recipe.dump();
            EXPECT_LE(lit.max.z, body.max.z + 0.2f) << recipe.dump();
        }
}

TEST(GeneratedMeshes, ABlockIsTheSameForTheSameSeedAndDiffersForAnother) {
    auto block = [](int seed) {
        return MeshLibrary::Get(Json{{"generator", "CityBlock"}, {"seed", seed}, {"length", 120}});
    };
    MeshPtr a = block(1), b = block(2);
    // The height of the highest point stands for the block's shape; seeds 1 and 2 must give
    // different ones.
    EXPECT_NE(a->bounds.max.y, b->bounds.max.y);
    // 120.0 is a recipe the library has not seen, so the same block is made again
    MeshPtr again =
        MeshLibrary::Get(Json::parse(R"({"generator": "CityBlock", "length": 120.0, "seed": 1})"));
    // Shows that the library did not hand back its cached mesh. Without this the next two checks
    // could compare a mesh with itself and prove nothing.
    EXPECT_NE(again, a);
    EXPECT_EQ(again->positions.size(), a->positions.size());
    EXPECT_EQ(again->bounds.max.y, a->bounds.max.y);
}

TEST(GeneratedMeshes, ARoadDeckIsExactlyItsLengthAndWidth) {
    MeshPtr deck = MeshLibrary::Get(Json{{"generator", "RoadDeck"}, {"length", 240}});
    // The deck runs from its pivot forwards, from z 0 to 240 for this recipe, and is not centred
    // on it.
    EXPECT_FLOAT_EQ(deck->bounds.min.z, 0);
    EXPECT_FLOAT_EQ(deck->bounds.size().z, 240);
    EXPECT_FLOAT_EQ(deck->bounds.size().x, 40);
    EXPECT_NEAR(deck->bounds.max.y, 0.012f, 1e-4f);
}

// Pictures are looked up by name and must be marked as repeating, since they are laid over
// surfaces in tiles.
TEST(Pictures, EveryPictureIsFilledAndTiles) {
    for (const char* name : {"Asphalt", "Pavement", "Concrete", "Facade", "Water", "Grass"}) {
        TexturePtr t = Textures::Find(name);
        ASSERT_TRUE(t) << name;
        EXPECT_GT(t->width, 0) << name;
        // Four values for each pixel, so a picture of 64 by 64 would need 16384 of them.
        EXPECT_EQ(t->rgba.size(), static_cast<std::size_t>(t->width * t->height * 4)) << name;
        EXPECT_TRUE(t->repeat) << name;
        EXPECT_EQ(Textures::Find(name), t) << name;  // made once
    }
}

}  // namespace
}  // namespace ls
