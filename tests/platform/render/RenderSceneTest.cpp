/*
 * Checks how a RenderScene sorts renderers, lights and cameras into draw lists, by looking at the
 * lists and not at drawn pixels. The fixture hands one RenderScene to a small test scene as a
 * service, and the components that the helpers create are the ones it is asked about. Tests place
 * boxes along +z, ahead of the camera, adjust them through the returned references and then call
 * Draws, which prepares the frame before collecting from it. Batches and camera order follow a
 * change only at the next preparation, so tests prepare again before they check.
 */
#include <gtest/gtest.h>

#include "platform/core/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderSettings.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// a unit cube around the origin
Mesh Cube(const Json&) {
    Mesh m;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the sign on each axis: i = 5 (binary 101) gives (0.5, -0.5, 0.5).
        // Vertex 0 is the lowest corner on every axis, which the shadow caster test relies on.
        m.positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        m.normals.push_back(Vec3::Up());
    }
    // Two triangles over vertices 0 to 3, the face at z = -0.5. The tests read counts, bounds and
    // order, so the other faces are left out; each box adds 8 vertices and 6 indices to a batch.
    m.indices = {0, 1, 2, 1, 3, 2};
    return m;
}
// The variable exists for its initializer, which registers the mesh before a test body asks for it
// by name.
const bool kCube = MeshLibrary::Register("RenderSceneCube", Cube);

struct RenderSceneTest : ::testing::Test {
    // Must stay above scene: members are initialized in the order they are declared, and scene's
    // initializer copies this pointer.
    std::shared_ptr<RenderScene> render = std::make_shared<RenderScene>();
    TestScene scene{FixtureDir(), 1, {render}};
    Camera* camera = nullptr;

    void SetUp() override {
        // The level is global, not part of the scene, so TearDown puts it back to 0 to keep it
        // from leaking into other tests.
        QualitySettings::SetLevel(2);
        GameObject& eye = scene->CreateObject("Eye");
        camera = &eye.AddComponent<Camera>();
        // Beyond the boxes the tests place at fixed distances, so that the fog or the quality's
        // draw distance ends the view first.
        camera->farClip = 1000;
    }
    void TearDown() override { QualitySettings::SetLevel(0); }

    // Changes to the returned renderer made before the first Draws count from its first merge;
    // later ones need another Draws to show.
    MeshRenderer& Box(const char* name, Vec3 position, Color color = Color::White(), bool isStatic = false) {
        GameObject& go = scene->CreateObject(name);
        go.transform().SetPosition(position);
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh.mesh = MeshLibrary::Get(Json("RenderSceneCube"));
        r.material.color = color;
        r.isStatic = isStatic;
        return r;
    }
    Light& PointLight(Vec3 position, float range) {
        GameObject& go = scene->CreateObject("Lamp");
        go.transform().SetPosition(position);
        auto& l = go.AddComponent<Light>();
        l.type = LightType::Point;
        l.range = range;
        return l;
    }
    // PrepareFrame has to come first, since it updates the batches and lights that Collect reads.
    // Some tests call this only for that update and drop the list.
    DrawList Draws() {
        render->PrepareFrame();
        DrawList list;
        render->Collect(render->MakeView(*camera, 16.0f / 9.0f), list);
        return list;
    }
    // A call without an item stands for a merged batch, so its members' names don't appear, only
    // "batch".
    static std::vector<std::string> Names(const std::vector<DrawCall>& calls) {
        std::vector<std::string> names;
        for (const DrawCall& c : calls)
            names.push_back(c.item ? c.item->renderer->gameObject().name() : "batch");
        return names;
    }
};

TEST_F(RenderSceneTest, DrawsWhatIsAheadAndWithinTheFogNearestFirst) {
    auto& settings = scene->CreateObject("Settings").AddComponent<RenderSettings>();
    settings.fog = true;
    settings.fogEnd = 300;
    Box("Far", {0, 0, 100});
    Box("Near", {0, 0, 10});
    Box("Behind", {0, 0, -10});
    Box("PastTheFog", {0, 0, 400});
    // At x = 200 and z = 10 it lies about 87 degrees off the view's axis, well outside the frustum
    // though its depth is in range.
    Box("OffToTheSide", {200, 0, 10});
    EXPECT_EQ(Names(Draws().opaque), (std::vector<std::string>{"Near", "Far"}));
    // without fog the quality's draw distance ends the view
    settings.fog = false;
    EXPECT_EQ(Names(Draws().opaque), (std::vector<std::string>{"Near", "Far", "PastTheFog"}));
    QualitySettings::SetLevel(0);
    // Its nearest face is still 19.5 past the lowest level's draw distance. The box at 400 drops
    // out of the list as well, though fog is still off.
    Box("PastDrawDistance", {0, 0, QualityLevelAt(0).drawDistance + 20});
    EXPECT_EQ(Names(Draws().opaque), (std::vector<std::string>{"Near", "Far"}));
}

TEST_F(RenderSceneTest, TransparentSurfacesComeLastFarthestFirst) {
    Box("Solid", {0, 0, 30});
    Box("GlassNear", {0, 0, 10}).material.transparent = true;
    Box("GlassFar", {0, 0, 50}).material.transparent = true;
    DrawList list = Draws();
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Solid"}));
    // Blending needs what lies behind to be there already, so the box at 50 comes before the one
    // at 10, the reverse of the opaque order.
    EXPECT_EQ(Names(list.transparent), (std::vector<std::string>{"GlassFar", "GlassNear"}));
}

TEST_F(RenderSceneTest, HiddenDisabledAndMaskedOutRenderersAreNotDrawn) {
    Box("Shown", {0, 0, 10});
    Box("Hidden", {1, 0, 10}).gameObject().SetActive(false);
    Box("Disabled", {2, 0, 10}).SetEnabled(false);
    Box("OtherLayer", {3, 0, 10}).gameObject().SetLayer(5);
    Box("Removed", {4, 0, 10});
    scene->Destroy(scene->Find("Removed"));
    scene.Run(1);
    // Clears bit 5 alone, so every other layer stays visible.
    camera->cullingMask = ~(1 << 5);
    EXPECT_EQ(Names(Draws().opaque), (std::vector<std::string>{"Shown"}));
    // Shown and OtherLayer: inactive, disabled and destroyed renderers leave the count, while a
    // camera's mask only filters its own view.
    EXPECT_EQ(render->rendererCount(), 2u);
    camera->cullingMask = -1;
    EXPECT_EQ(Names(Draws().opaque), (std::vector<std::string>{"Shown", "OtherLayer"}));
}

TEST_F(RenderSceneTest, StaticRenderersOfOneLookMergeIntoOneBatchInWorldSpace) {
    Box("A", {0, 0, 20}, Color::Red(), true);
    Box("B", {2, 0, 20}, Color::Red(), true);
    Box("C", {4, 0, 20}, Color::Green(), true);
    Box("Moving", {6, 0, 20}, Color::Red());
    DrawList list = Draws();
    ASSERT_EQ(render->batches().size(), 2u);
    const StaticBatch& red = *render->batches()[0];
    EXPECT_EQ(red.members.size(), 2u);
    EXPECT_EQ(red.mesh.vertexCount(), 16u);
    EXPECT_FLOAT_EQ(red.bounds.min.x, -0.5f);
    // B's centre at 2 plus half a cube. The merged vertices hold world positions, so the bounds
    // run from A's left side to B's right side.
    EXPECT_FLOAT_EQ(red.bounds.max.x, 2.5f);
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"batch", "batch", "Moving"}));

    // removing a member rebuilds its batch without it
    const int version = red.version;
    scene->Destroy(scene->Find("B"));
    scene.Run(1);
    // The rebuild happens in here. The batch object itself is kept, which is why the red reference
    // can still be read below.
    Draws();
    EXPECT_EQ(red.members.size(), 1u);
    EXPECT_EQ(red.mesh.vertexCount(), 8u);
    EXPECT_GT(red.version, version);
}

TEST_F(RenderSceneTest, StaticRenderersWithSecondTextureCoordinatesMergeApartAndKeepThem) {
    // of one look, but only one mesh says where a light map lies on it: merging the two would place the
    // other on the map at (0, 0)
    auto mapped = std::make_shared<Mesh>(*MeshLibrary::Get(Json("RenderSceneCube")));
    for (std::size_t v = 0; v < mapped->vertexCount(); ++v) mapped->uvs2.push_back({0.25f, 0.75f});
    Box("Plain", {0, 0, 20}, Color::Red(), true);
    Box("Mapped", {2, 0, 20}, Color::Red(), true).mesh.mesh = mapped;
    Box("MappedToo", {4, 0, 20}, Color::Red(), true).mesh.mesh = mapped;
    Draws();
    ASSERT_EQ(render->batches().size(), 2u);
    const StaticBatch& plain = *render->batches()[0];
    const StaticBatch& withUvs2 = *render->batches()[1];
    EXPECT_FALSE(plain.uvs2);
    EXPECT_TRUE(plain.mesh.uvs2.empty());
    EXPECT_TRUE(withUvs2.uvs2);
    EXPECT_EQ(withUvs2.members.size(), 2u);
    // Two members of 8 vertices each. These renderers have no place on a scene light map, so the
    // coordinates pass through unchanged.
    EXPECT_EQ(withUvs2.mesh.uvs2, std::vector<Vec2>(16, Vec2{0.25f, 0.75f}));
}

TEST_F(RenderSceneTest, StaticRenderersMergeByTheirPlaceOnTheScenesLightMapsAndAgainWhenItChanges) {
    auto mapped = std::make_shared<Mesh>(*MeshLibrary::Get(Json("RenderSceneCube")));
    // With (1, 1) at each vertex, the merged coordinate is simply scale plus offset, which makes
    // each renderer's place easy to tell.
    for (std::size_t v = 0; v < mapped->vertexCount(); ++v) mapped->uvs2.push_back({1, 1});
    MeshRenderer& a = Box("A", {0, 0, 20}, Color::Red(), true);
    MeshRenderer& b = Box("B", {2, 0, 20}, Color::Red(), true);
    a.mesh.mesh = b.mesh.mesh = mapped;
    // both merged as they were first drawn, on no light map
    Draws();
    ASSERT_EQ(render->batches().size(), 1u);
    EXPECT_EQ(render->batches()[0]->lightmapIndex, -1);
    // then handed their places on map 0 (a copy taking its base's light maps): merged again, each
    // one's place in the merged coordinates
    a.lightmapIndex = b.lightmapIndex = 0;
    a.lightmapScale = b.lightmapScale = {0.5f, 0.25f};
    a.lightmapOffset = {0, 0};
    b.lightmapOffset = {0.5f, 0.5f};
    Draws();
    // A batch that lost its members may remain in the list empty, so the batch in use is searched
    // for instead of taken by index.
    const StaticBatch* onMap = nullptr;
    for (const auto& batch : render->batches())
        if (!batch->members.empty()) {
            EXPECT_EQ(onMap, nullptr) << "one batch holds both";
            onMap = batch.get();
        }
    ASSERT_NE(onMap, nullptr);
    EXPECT_EQ(onMap->lightmapIndex, 0);
    ASSERT_EQ(onMap->members.size(), 2u);
    const std::size_t half = mapped->vertexCount();
    // A lands at (0.5, 0.25) and B at (0.5 + 0.5, 0.25 + 0.5) = (1, 0.75). Either may be the first
    // member, so the expected pair follows the order found; the second member's vertices start at
    // index 8.
    const Vec2 first = onMap->members[0] == &a ? Vec2{0.5f, 0.25f} : Vec2{1, 0.75f};
    const Vec2 second = onMap->members[0] == &a ? Vec2{1, 0.75f} : Vec2{0.5f, 0.25f};
    EXPECT_EQ(onMap->mesh.uvs2[0], first);
    EXPECT_EQ(onMap->mesh.uvs2[half], second);
    // a place on a map apart from another's keeps them apart
    b.lightmapIndex = 1;
    Draws();
    int live = 0;
    for (const auto& batch : render->batches()) live += batch->members.empty() ? 0 : 1;
    EXPECT_EQ(live, 2);
}

TEST_F(RenderSceneTest, ShadowCastersAreTheSolidCastersInsideTheBoxStaticOnesFirstInTheirBatch) {
    Box("Caster", {0, 0, 10});
    Box("NoCaster", {1, 0, 10}).castShadows = false;
    Box("Glass", {2, 0, 10}).material.transparent = true;
    Box("OutOfTheBox", {0, 0, 60});
    Box("OtherLayer", {3, 0, 10}).gameObject().SetLayer(5);
    // a static pair of one look stays one batch: the caster's indices come first, whatever the order
    Box("StaticNoCaster", {4, 0, 10}, Color::Red(), true).castShadows = false;
    Box("StaticCaster", {5, 0, 10}, Color::Red(), true);
    Box("StaticNoCasterAlone", {6, 0, 10}, Color::Green(), true).castShadows = false;
    // a box 20 m across around (0, 0, 10)
    const Mat4 box = OrthographicMatrix(10, 1, -10, 10) * Mat4::Translate({0, 0, -10});
    std::vector<DrawCall> casters;
    camera->cullingMask = ~(1 << 5);
    render->PrepareFrame();
    render->CollectCasters(Frustum::FromMatrix(box), camera->cullingMask, casters);
    // The green batch is missing because its only member casts nothing, yet it still counts among
    // the two batches below.
    EXPECT_EQ(Names(casters), (std::vector<std::string>{"batch", "Caster"}));
    ASSERT_EQ(render->batches().size(), 2u);
    const StaticBatch& red = *render->batches()[0];
    EXPECT_EQ(red.members.size(), 2u);
    // One cube's indices out of the batch's 12. With the casters in front, a shadow pass can draw
    // this leading part alone.
    EXPECT_EQ(red.casterIndexCount, 6);
    // The caster's centre at 5 minus 0.5. In order of creation the other box would lead, with 3.5
    // here.
    EXPECT_FLOAT_EQ(red.mesh.positions[0].x, 4.5f) << "the caster's vertices first";
    // The two batches, Caster, NoCaster and OutOfTheBox; the glass goes to the transparent list
    // and the mask still hides layer 5.
    EXPECT_EQ(Names(Draws().opaque).size(), 5u) << "the view still draws them all";
}

TEST_F(RenderSceneTest, ALampGlowsWithItsLightAndIsDrawnOnItsOwn) {
    MeshRenderer& lamp = Box("Lamp", {0, 0, 10}, Color::White(), true);
    lamp.material.emission = {1, 0.8f, 0.2f, 1};
    Light& light = PointLight({0, 1, 10}, 5);
    light.glowMesh = MakeRef(&lamp);
    light.glowIntensity = 2;
    light.cullingMask = 0;  // glows but lights nothing
    light.intensity = 1;
    DrawList list = Draws();
    // The light's intensity over glowIntensity, 1 / 2. At intensity 4 the ratio would be 2, and
    // the factor stops at 1.
    EXPECT_FLOAT_EQ(lamp.emissionFactor, 0.5f);
    // The lamp is static but stays unmerged, as its glow varies by itself. An empty batch is
    // accepted as well as none.
    EXPECT_TRUE(render->batches().empty() || render->batches()[0]->members.empty());
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Lamp"}));
    EXPECT_TRUE(render->lights().empty());
    light.intensity = 4;
    Draws();
    EXPECT_FLOAT_EQ(lamp.emissionFactor, 1);
    light.SetEnabled(false);
    // No Draws comes between, so disabling the light must darken the lamp at once and not at the
    // next frame.
    EXPECT_FLOAT_EQ(lamp.emissionFactor, 0);
}

TEST_F(RenderSceneTest, EachDrawGetsTheLightsThatReachItAndLightItsLayer) {
    Box("Lit", {0, 0, 10});
    Box("Unreached", {50, 0, 60});
    Box("OtherLayer", {1, 0, 10}).gameObject().SetLayer(3);
    // OtherLayer is about 2.2 from the lamp, within its range of 6, so only this mask keeps the
    // light off it.
    PointLight({0, 2, 10}, 6).cullingMask = 1 << 0;
    GameObject& sunObject = scene->CreateObject("Sun");
    auto& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.cullingMask = 1 << 0;
    DrawList list = Draws();
    ASSERT_EQ(list.opaque.size(), 3u);
    ASSERT_NE(render->sun(), nullptr);
    EXPECT_EQ(render->lights().size(), 1u) << "the sun is not one of the per-draw lights";
    for (const DrawCall& c : list.opaque) {
        const std::string& name = c.item->renderer->gameObject().name();
        EXPECT_EQ(c.lights.count, name == "Lit" ? 1 : 0) << name;
        // Unreached is sunlit too: a directional light has no range, so only the layer decides.
        EXPECT_EQ(c.sunLit, name != "OtherLayer") << name;
    }
}

TEST_F(RenderSceneTest, CamerasDrawIntoTexturesFirstThenByDepth) {
    auto& overlay = scene->CreateObject("Overlay").AddComponent<Camera>();
    overlay.depth = 5;
    auto& mirror = scene->CreateObject("Mirror").AddComponent<Camera>();
    mirror.depth = 10;
    mirror.targetTexture = std::make_shared<RenderTexture>(64, 64);
    auto& background = scene->CreateObject("Background").AddComponent<Camera>();
    background.depth = -1;
    render->PrepareFrame();
    std::vector<Camera*> order(render->cameras().begin(), render->cameras().end());
    // The mirror leads despite having the highest depth, because its picture must be ready before
    // a camera on the screen shows it. The fixture's camera keeps its default depth, which falls
    // between -1 and 5.
    EXPECT_EQ(order, (std::vector<Camera*>{&mirror, &background, camera, &overlay}));
    mirror.SetEnabled(false);
    render->PrepareFrame();
    EXPECT_EQ(render->cameras().size(), 3u);
}

// hears which camera is about to draw its renderer
struct Observer : RenderObserver {
    std::vector<const Camera*> told;
    void OnWillRenderObject(const Camera& camera, const CameraView&) override { told.push_back(&camera); }
};

TEST_F(RenderSceneTest, ARendererWithAnObserverIsToldOfEachViewThatDrawsItAndIsNeverMerged) {
    MeshRenderer& seen = Box("Seen", {0, 0, 10}, Color::White(), true);
    MeshRenderer& behind = Box("Behind", {0, 0, -10}, Color::White(), true);
    Box("Plain", {2, 0, 10}, Color::White(), true);
    Observer observer;
    seen.AddRenderObserver(observer);
    // One observer listens to both renderers, so a wrong call for the one behind the camera would
    // show up as an extra entry in told.
    behind.AddRenderObserver(observer);
    DrawList list = Draws();
    EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"Seen", "batch"}))
        << "the observed one on its own";
    ASSERT_EQ(list.observed.size(), 1u) << "only what the view draws";
    // Collecting a view tells nobody; observers hear of it only through this call, which goes by
    // the list's observed entries.
    render->NotifyWillRender(list, *camera, render->MakeView(*camera, 1));
    EXPECT_EQ(observer.told, (std::vector<const Camera*>{camera}));

    // an observer added once the renderer was merged takes it out of its batch
    MeshRenderer& late = Box("Late", {-2, 0, 10}, Color::White(), true);
    // Merges Late first, so that the observer added next has a batch to take it out of.
    Draws();
    Observer other;
    late.AddRenderObserver(other);
    // Seen and Late; once Late's observer is removed, Seen is the only one left.
    EXPECT_EQ(Draws().observed.size(), 2u);
    late.RemoveRenderObserver(other);
    EXPECT_EQ(Draws().observed.size(), 1u);
}

}  // namespace
}  // namespace ls::test
