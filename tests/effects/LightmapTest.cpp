#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "effects/LightmapBaker.h"
#include "effects/LightmapBase.h"
#include "effects/LightmapPrefab.h"
#include "platform/core/Log.h"
#include "platform/render/LightmapSettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScene.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// ---- the hand-over ----

struct Baked {
    int index;
    float scale, offset;
};

/// An object with one renderer per entry, each on its own object: the first on `root`, the others on
/// children of it, the third a grandchild below the second (made last, so creation order and hierarchy
/// order differ).
std::vector<MeshRenderer*> Piece(Engine& engine, GameObject& root, const std::vector<Baked>& renderers) {
    std::vector<GameObject*> objects{&root};
    for (std::size_t k = 1; k < renderers.size(); ++k)
        if (k != 2) objects.push_back(&engine.CreateObject("Part" + std::to_string(k), &root.transform()));
    if (renderers.size() > 2)
        objects.insert(objects.begin() + 2, &engine.CreateObject("Part2", &objects[1]->transform()));
    std::vector<MeshRenderer*> out;
    for (std::size_t k = 0; k < renderers.size(); ++k) {
        auto& r = objects[k]->AddComponent<MeshRenderer>();
        r.lightmapIndex = renderers[k].index;
        r.lightmapScale = {renderers[k].scale, renderers[k].scale};
        r.lightmapOffset = {renderers[k].offset, 0};
        out.push_back(&r);
    }
    return out;
}

TEST(LightmapPrefab, ACopyTakesItsBasesLightMapsRendererByRendererInHierarchyOrder) {
    const std::vector<Baked> base{{3, 0.5f, 0.1f}, {4, 0.25f, 0.2f}, {5, 0.125f, 0.3f}, {6, 0.0625f, 0.4f}};
    const Baked unbaked{-1, 1, 0};
    struct Case {
        const char* name;
        int copyId;
        std::size_t copyRenderers;
        std::size_t taken;  // how many of the copy's renderers take the base's
    };
    const Case cases[] = {
        {"matching, as many renderers", 7, 4, 4},
        {"no base with its identifier: it keeps its own", 8, 4, 0},
        {"fewer renderers than the base: as many as it has", 7, 2, 2},
        {"more renderers than the base: the rest keep their own", 7, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& baseRoot = scene->CreateObject("Base");
        baseRoot.AddComponent<LightmapBase>().lightmapId = 7;
        Piece(*scene, baseRoot, base);
        // another base of another identifier, with other values, that no copy here takes
        GameObject& other = scene->CreateObject("Other");
        other.AddComponent<LightmapBase>().lightmapId = 9;
        Piece(*scene, other, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}});

        GameObject& copyRoot = scene->CreateObject("Copy");
        copyRoot.AddComponent<LightmapPrefab>().lightmapID = c.copyId;
        const std::vector<MeshRenderer*> copy =
            Piece(*scene, copyRoot, std::vector<Baked>(c.copyRenderers, unbaked));
        scene.Run(1);
        ASSERT_EQ(LightmapPrefab::RenderersInHierarchy(copyRoot), copy) << "not in hierarchy order";
        for (std::size_t k = 0; k < copy.size(); ++k) {
            const Baked want = k < c.taken ? base[k] : unbaked;
            EXPECT_EQ(copy[k]->lightmapIndex, want.index) << k;
            EXPECT_EQ(copy[k]->lightmapScale, (Vec2{want.scale, want.scale})) << k;
            EXPECT_EQ(copy[k]->lightmapOffset, (Vec2{want.offset, 0})) << k;
        }
    }
}

// ---- the baker ----

struct LitPiece : ::testing::Test {
    TestScene scene;
    const GameObject& piece = scene.content->GetTemplate("TestLitPiece")->prototype();
    LightBakeOptions options;

    /// The texel of the deck's part of the map at a point of the deck: its colour and alpha.
    static std::array<int, 4> DeckTexel(const PieceLightmap& baked, float x, float z) {
        const PieceLightmap::Place& deck = baked.places.at(0);
        const Texture& map = *baked.map;
        const Vec2 uv{(x + 5) / 10, z / 20};
        const int i =
            std::clamp(static_cast<int>((deck.offset.x + uv.x * deck.scale.x) * map.width), 0, map.width - 1);
        const int j = std::clamp(static_cast<int>((deck.offset.y + uv.y * deck.scale.y) * map.height), 0,
                                 map.height - 1);
        const uint8_t* p = &map.rgba[(static_cast<std::size_t>(map.height - 1 - j) * map.width + i) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(LitPiece, TheLampsPoolIsBrightestUnderItFallsOffAndTheShadeNeverGoesBelowItsFloor) {
    const PieceLightmap baked = BakePieceLightmap(piece, options);
    ASSERT_TRUE(baked.map);
    ASSERT_EQ(baked.places.size(), 2u) << "the deck and the wall";
    EXPECT_TRUE(baked.places[0].baked) << "the deck has second coordinates";
    EXPECT_FALSE(baked.places[1].baked) << "the wall has none";
    // the brightest texel of the deck lies under the lamp
    float bestX = 0, bestZ = 0;
    int best = -1;
    for (float z = 0.5f; z < 20; z += 1)
        for (float x = -4.5f; x < 5; x += 1)
            if (const int red = DeckTexel(baked, x, z)[0]; red > best) best = red, bestX = x, bestZ = z;
    EXPECT_LE(std::fabs(bestX - 2), 1.0f);
    EXPECT_LE(std::fabs(bestZ - 6), 1.0f);
    EXPECT_GT(best, 100);
    // warm white light, falling off along the deck away from the lamp, and none out of its reach
    const std::array<int, 4> under = DeckTexel(baked, 2.5f, 6.5f);
    EXPECT_EQ(under[0], under[1]);
    int previous = under[0];
    for (float z = 7.5f; z < 20; z += 1) {
        const int red = DeckTexel(baked, 2.5f, z)[0];
        EXPECT_LE(red, previous) << "at z = " << z;
        previous = red;
    }
    EXPECT_EQ(DeckTexel(baked, 2.5f, 19.5f)[0], 0) << "out of the lamp's reach";
    // the ambient share: all of it in the open, less beside the wall, never below the floor
    EXPECT_EQ(DeckTexel(baked, 4.5f, 10.5f)[3], 255);
    EXPECT_LT(DeckTexel(baked, -4.5f, 10.5f)[3], 230);
    for (float z = 0.5f; z < 20; z += 1)
        for (float x = -4.5f; x < 5; x += 1) EXPECT_GE(DeckTexel(baked, x, z)[3], 100) << x << " " << z;
    // no lamp light by day, the same shade
    const PieceLightmap day = BakePieceLightmap(piece, LightBakeOptions{0, 1});
    EXPECT_EQ(DeckTexel(day, 2.5f, 6.5f)[0], 0);
    EXPECT_EQ(DeckTexel(day, -4.5f, 10.5f)[3], DeckTexel(baked, -4.5f, 10.5f)[3]);
    EXPECT_NE(day.key, baked.key);
}

TEST_F(LitPiece, TheSameInputsBakeTheSameBytes) {
    const PieceLightmap a = BakePieceLightmap(piece, options), b = BakePieceLightmap(piece, options);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.map->rgba, b.map->rgba);
    EXPECT_EQ(a.map->width, b.map->width);
}

TEST_F(LitPiece, TheSecondRunReadsTheCacheAndADamagedFileIsRefusedWithOneLineAndBakedAgain) {
    TempDir dir;
    const PieceLightmap first = LoadOrBakePieceLightmap(piece, "TestLitPiece", options, dir.path());
    EXPECT_EQ(first.source, PieceLightmap::Source::Baked);
    const PieceLightmap second = LoadOrBakePieceLightmap(piece, "TestLitPiece", options, dir.path());
    EXPECT_EQ(second.source, PieceLightmap::Source::Cache);
    EXPECT_EQ(second.map->rgba, first.map->rgba);
    EXPECT_EQ(second.places[0].offset, first.places[0].offset);

    const std::filesystem::path file = LightmapCacheFile(dir.path(), "TestLitPiece");
    const auto size = std::filesystem::file_size(file);
    struct Damage {
        const char* name;
        std::function<void()> apply;
        const char* said;
    };
    const Damage damages[] = {
        {"a texel changed",
         [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(size - 7));
             f.put('\x5a');
         },
         "checksum"},
        {"cut short", [&] { std::filesystem::resize_file(file, size - 100); }, "bytes, not"},
        {"not ours", [&] { std::ofstream(file, std::ios::binary) << "hello"; }, "not a light-map cache file"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        d.apply();
        Log::StartCapture();
        const PieceLightmap again = LoadOrBakePieceLightmap(piece, "TestLitPiece", options, dir.path());
        const std::string said = Log::StopCapture();
        EXPECT_EQ(again.source, PieceLightmap::Source::Rebaked);
        EXPECT_EQ(again.map->rgba, first.map->rgba);
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(file.string()), std::string::npos) << said;
        EXPECT_NE(said.find(d.said), std::string::npos) << said;
        // and the file written again is read next time
        EXPECT_EQ(LoadOrBakePieceLightmap(piece, "TestLitPiece", options, dir.path()).source,
                  PieceLightmap::Source::Cache);
    }
    // a name that would reach out of the folder stays in it
    EXPECT_EQ(LightmapCacheFile(dir.path(), "../x/y").parent_path(), dir.path());
}

// ---- a ride's road ----

// A ride scene's baker and a road template copied during the ride, as a segment's trigger lays it: the
// copy's renderers take the places of the base's, the deck its part of the scene's map.
TEST(LightmapBaker, ARoadTemplateCopiedDuringTheRideTakesItsBasesLightMap) {
    auto render = std::make_shared<RenderScene>();
    TestScene scene(FixtureDir(), 1, {render});
    GameObject& lightmaps =
        scene->Instantiate(*scene.content->GetTemplate("LevelLightmaps"), {}, Quat::Identity());
    lightmaps.GetComponent<LightmapBaker>()->lampIntensity = 6;
    scene.Run(1);
    const auto* settings = lightmaps.GetComponent<LightmapSettings>();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->lightmaps.size(), 4u) << "one map per piece";
    struct Case {
        const char* name;
        int mapped;  // renderers on the map: the deck, and the pavements and fronts where it has them
    };
    for (const Case& c : {Case{"Segment_ShopStreet", 5}, Case{"Segment_Bridge", 1}}) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        GameObject& copy =
            scene->Instantiate(*scene.content->GetTemplate(name), {0, 0, 235}, Quat::Identity());
        // laid in the middle of a frame, it is drawn (and its static parts merged) before it starts
        render->PrepareFrame();
        scene.Run(2);
        render->PrepareFrame();
        const int id = copy.GetComponent<LightmapPrefab>()->lightmapID;
        GameObject* base = nullptr;
        for (LightmapBase* b : scene->FindObjectsOfType<LightmapBase>())
            if (b->lightmapId == id) base = &b->gameObject();
        ASSERT_NE(base, nullptr);
        const std::vector<MeshRenderer*> baked = LightmapPrefab::RenderersInHierarchy(*base);
        const std::vector<MeshRenderer*> own = LightmapPrefab::RenderersInHierarchy(copy);
        ASSERT_FALSE(own.empty());
        // the deck, on the copy's root, lies on the piece's map
        EXPECT_GE(own[0]->lightmapIndex, 0);
        EXPECT_LT(own[0]->lightmapIndex, 4);
        EXPECT_LT(own[0]->lightmapScale.x, 1.0f);
        for (std::size_t k = 0; k < std::min(own.size(), baked.size()); ++k) {
            EXPECT_EQ(own[k]->lightmapIndex, baked[k]->lightmapIndex) << k;
            EXPECT_EQ(own[k]->lightmapOffset, baked[k]->lightmapOffset) << k;
        }
        // and is drawn on it: the deck's merged batch lies on the deck's map
        bool deckDrawnOnItsMap = false;
        for (const auto& batch : render->batches())
            for (const MeshRenderer* member : batch->members)
                if (member == own[0]) deckDrawnOnItsMap = batch->lightmapIndex == own[0]->lightmapIndex;
        EXPECT_TRUE(deckDrawnOnItsMap);
        // what its trigger did on the way (the group of cars set free) left the road's renderers alone
        int mapped = 0;
        for (const MeshRenderer* r : own) mapped += r->lightmapIndex >= 0 ? 1 : 0;
        EXPECT_EQ(mapped, c.mapped);
    }
}

// A run that draws nothing (a headless ride) bakes nothing and writes no cache: what it does stays a
// function of its inputs.
TEST(LightmapBaker, BakesNothingWhereNothingIsDrawn) {
    TestScene scene;
    GameObject& lightmaps =
        scene->Instantiate(*scene.content->GetTemplate("LevelLightmaps"), {}, Quat::Identity());
    scene.Run(1);
    EXPECT_TRUE(lightmaps.GetComponent<LightmapSettings>()->lightmaps.empty());
}

}  // namespace
}  // namespace ls::test
