#include "effects/PlanarRealtimeReflection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraMath.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderScene.h"
#include "platform/render/RenderSettings.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// a flat 20 m square facing up, its first vertex at (3, 0, 4): 5 m from the object's origin
Mesh MirrorQuad(const Json&) {
    Mesh m;
    m.positions = {{3, 0, 4}, {-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}};
    m.normals.assign(m.positions.size(), Vec3::Up());
    m.indices = {1, 3, 2, 2, 3, 4, 0, 4, 2};
    m.bounds.Encapsulate(Vec3{-10, 0, -10});
    m.bounds.Encapsulate(Vec3{10, 0.01f, 10});
    return m;
}
const bool kQuad = MeshLibrary::Register("ReflectionTestQuad", MirrorQuad);

constexpr float kHalf = 0.70710678f;

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectMatrix(const Mat4& m, const std::vector<std::vector<float>>& rows) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m.at(r, c), rows[r][c], 1e-4f) << "row " << r << " column " << c;
}

/// What a reflection camera looked like when it rendered.
struct Rendered {
    std::string name;
    bool invertCulling;
    Vec3 position;
    Quat rotation;
    int pixelLights;
    int cullingMask;
    bool insideRendering;
    int nesting;
    Mat4 view, projection;
};

/// Stands in for the GL renderer: a camera asked to render collects its view and tells the observers
/// of what it sees, as the renderer does, and what it rendered is written down.
struct RecordingDrawer : CameraDrawer {
    RenderScene* scene = nullptr;
    std::vector<Rendered> rendered;
    int nesting = 0;

    void Draw(const Camera& camera, float aspect) {
        const CameraView view = scene->MakeView(camera, aspect);
        DrawList list;
        scene->Collect(view, list);
        ++nesting;
        scene->NotifyWillRender(list, camera, view);
        --nesting;
    }
    void RenderCameraNow(Camera& camera) override {
        rendered.push_back({camera.gameObject().name(), camera.invertCulling, camera.transform().position(),
                            camera.transform().rotation(), QualitySettings::current().pixelLightCount,
                            camera.cullingMask, PlanarRealtimeReflection::insideRendering(), nesting,
                            camera.worldToCameraMatrix(), camera.projectionMatrix(1)});
        Draw(camera, 1);
    }
};

struct ReflectionTest : ::testing::Test {
    std::shared_ptr<RenderScene> render = std::make_shared<RenderScene>();
    TestScene scene{FixtureDir(), 1, {render}};
    RecordingDrawer drawer;
    Camera* eye = nullptr;

    void SetUp() override {
        QualitySettings::SetLevel(5);
        drawer.scene = render.get();
        render->SetDrawer(&drawer);
        eye = &Eye("Eye", {0, 2, -10});
    }
    void TearDown() override {
        render->SetDrawer(nullptr);
        QualitySettings::SetLevel(0);
    }

    Camera& Eye(const char* name, Vec3 position, Quat rotation = Quat()) {
        GameObject& go = scene->CreateObject(name);
        go.transform().SetPositionAndRotation(position, rotation);
        Camera& camera = go.AddComponent<Camera>();
        camera.farClip = 500;
        return camera;
    }
    PlanarRealtimeReflection& Mirror(const char* name, Vec3 position, Quat rotation = Quat()) {
        GameObject& go = scene->CreateObject(name);
        go.transform().SetPositionAndRotation(position, rotation);
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh.mesh = MeshLibrary::Get(Json("ReflectionTestQuad"));
        r.material.shader = Material::Shader::Reflective;
        return go.AddComponent<PlanarRealtimeReflection>();
    }
    static Material& MaterialOf(PlanarRealtimeReflection& mirror) {
        return mirror.GetComponent<MeshRenderer>()->material;
    }
    /// One frame's drawing of `camera` (16:9), as the renderer does it.
    void DrawFor(Camera& camera) {
        render->PrepareFrame();
        drawer.Draw(camera, 16.0f / 9.0f);
    }
    CameraView ViewOf(const Camera& camera) const { return render->MakeView(camera, 16.0f / 9.0f); }
};

TEST(ReflectionMath, TheReflectionInAFlatAndATiltedPlaneAndTheObliqueNearPlane) {
    // the plane y = 0.07: heights turn round it
    ExpectMatrix(PlanarRealtimeReflection::CalculateReflectionMatrix({0, 1, 0, -0.07f}),
                 {{1, 0, 0, 0}, {0, -1, 0, 0.14f}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    // the plane y + z = 1, tilted 45°: the origin's mirror image is (0, 1, 1), (0, 2, 0)'s is (0, 1, -1)
    const Mat4 tilted = PlanarRealtimeReflection::CalculateReflectionMatrix({0, kHalf, kHalf, -kHalf});
    ExpectMatrix(tilted, {{1, 0, 0, 0}, {0, 0, -1, 1}, {0, -1, 0, 1}, {0, 0, 0, 1}});
    ExpectNear(tilted.MultiplyPoint3x4({0, 2, 0}), {0, 1, -1});

    // a view 90° wide from 1 m to 3 m, its near plane moved to the plane z = -2 facing away from the eye
    const Mat4 projection = PerspectiveMatrix(90, 1, 1, 3);
    ExpectMatrix(projection, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -2, -3}, {0, 0, -1, 0}});
    const Mat4 oblique = PlanarRealtimeReflection::CalculateObliqueMatrix(projection, {0, 0, -1, -2});
    ExpectMatrix(oblique, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -5, -12}, {0, 0, -1, 0}});
    EXPECT_NEAR(oblique.MultiplyPoint({0, 0, -2}).z, -1, 1e-5f) << "the clip plane is the near plane";
    EXPECT_NEAR(oblique.MultiplyPoint({0, 0, -3}).z, 1, 1e-5f) << "the far plane stays where it was";

    // the clip plane in a camera's space: 2 m below an eye looking down −z, facing up
    const PlanarRealtimeReflection::Plane plane = PlanarRealtimeReflection::CameraSpacePlane(
        Mat4::Translate({0, -2, 0}), {0, 0, 0}, {0, 1, 0}, 1, 0.5f);
    EXPECT_NEAR(plane[1], 1, 1e-6f);
    EXPECT_NEAR(plane[3], 1.5f, 1e-6f);
}

TEST_F(ReflectionTest, AFlatRoadMirrorsTheEyeBelowItWithReversedCullingThroughAnObliqueNearPlane) {
    PlanarRealtimeReflection& road = Mirror("Road", {0, 0, 0});
    eye->transform().SetRotation(Quat::Euler(10, 30, 5));
    DrawFor(*eye);

    ASSERT_EQ(drawer.rendered.size(), 1u);
    const Rendered& r = drawer.rendered[0];
    EXPECT_EQ(r.name, "Surface Refl Camera id" + std::to_string(road.gameObject().instanceId()) + " for " +
                          std::to_string(eye->gameObject().instanceId()));
    EXPECT_TRUE(r.invertCulling) << "culling is reversed while the reflection draws";
    EXPECT_TRUE(r.insideRendering);
    // below the road by the eye's height, plus twice the clip offset; level, with the eye's yaw and roll
    ExpectNear(r.position, {0, -2 + 0.14f, -10});
    EXPECT_NEAR(std::fabs(Quat::Dot(r.rotation, Quat::Euler(0, 30, 5))), 1, 1e-5f);
    EXPECT_EQ(r.pixelLights, 0) << "no per-pixel lights in the reflection";
    EXPECT_EQ(r.cullingMask, ~(1 << PlanarRealtimeReflection::kNeverReflectedLayer));

    // the eye's view of the mirror image: a point above the road is seen where its image below is
    const CameraView view = ViewOf(*eye);
    ExpectNear(r.view.MultiplyPoint3x4({1, 3, 5}), view.view.MultiplyPoint3x4({1, -3 + 0.14f, 5}));
    // the near plane lies on the road 7 cm up: its points are at the near depth
    const Vec3 onPlane = r.projection.MultiplyPoint(r.view.MultiplyPoint3x4({2, 0.07f, 8}));
    EXPECT_NEAR(onPlane.z, -1, 1e-3f);

    Camera* reflectionCamera = road.reflectionCameraFor(*eye);
    ASSERT_NE(reflectionCamera, nullptr);
    EXPECT_FALSE(reflectionCamera->enabled()) << "it renders only on request";
    EXPECT_FALSE(reflectionCamera->invertCulling) << "normal culling after";
    ExpectNear(reflectionCamera->transform().position(), view.position);
    EXPECT_EQ(reflectionCamera->targetTexture, road.reflectionTexture());
    EXPECT_EQ(QualitySettings::current().pixelLightCount, QualityLevelAt(5).pixelLightCount);
    EXPECT_FALSE(PlanarRealtimeReflection::insideRendering());

    // the road's material reads the picture where the eye sees each of its points
    const Material& m = MaterialOf(road);
    EXPECT_EQ(m.reflectionTexture, road.reflectionTexture());
    const Vec3 point{1.5f, 0, 9};
    const Vec3 screen = view.viewProjection.MultiplyPoint(point);
    const Vec3 picture = m.projMatrix.MultiplyPoint(point);
    EXPECT_NEAR(picture.x, screen.x * 0.5f + 0.5f, 1e-4f);
    EXPECT_NEAR(picture.y, screen.y * 0.5f + 0.5f, 1e-4f);
}

TEST_F(ReflectionTest, ATiltedScaledMirrorReflectsInItsOwnPlaneAndProjectsWithoutItsScale) {
    // tilted 45° so its up axis is (0, ½√2, ½√2), through (0, 1, 0): the plane y + z = 1
    PlanarRealtimeReflection& mirror = Mirror("Tilted", {0, 1, 0}, Quat::Euler(45, 0, 0));
    mirror.transform().SetLocalScale({2, 2, 2});
    mirror.m_clipPlaneOffset = 0;
    ExpectNear(mirror.transform().up(), {0, kHalf, kHalf});
    DrawFor(*eye);
    ASSERT_EQ(drawer.rendered.size(), 1u);
    const CameraView view = ViewOf(*eye);
    ExpectNear(drawer.rendered[0].view.MultiplyPoint3x4({0, 0, 0}), view.view.MultiplyPoint3x4({0, 1, 1}));
    // the eye (0, 2, −10) lies (2 − 10 − 1)·½√2 off the plane: its image is 9·(0, 1, 1) further on
    ExpectNear(drawer.rendered[0].position, {0, 11, -1});

    // the shader scales the mesh's points by the object's scale before _ProjMatrix
    const Vec3 local{1, 0, 2};
    const Vec3 world = mirror.transform().TransformPoint(local);
    const Vec3 screen = view.viewProjection.MultiplyPoint(world);
    const Vec3 picture = MaterialOf(mirror).projMatrix.MultiplyPoint(local * 2.0f);
    EXPECT_NEAR(picture.x, screen.x * 0.5f + 0.5f, 1e-4f);
    EXPECT_NEAR(picture.y, screen.y * 0.5f + 0.5f, 1e-4f);
}

TEST_F(ReflectionTest, TheNormalAndTheClipOffsetComeFromTheMeshWhenAsked) {
    struct Case {
        bool fromMesh, inverted;
        float offset;
    };
    // the mesh's first vertex lies 5 m from the object's origin; with both flags only the first counts
    for (const Case c : {Case{false, false, 0.07f}, Case{true, false, 5.07f}, Case{false, true, -4.93f},
                         Case{true, true, 5.07f}}) {
        SCOPED_TRACE(std::to_string(c.fromMesh) + " " + std::to_string(c.inverted));
        PlanarRealtimeReflection& mirror = Mirror("Offset", {0, 0, 0});
        mirror.m_BaseClipOffsetFromMesh = c.fromMesh;
        mirror.m_BaseClipOffsetFromMeshInverted = c.inverted;
        drawer.rendered.clear();
        DrawFor(*eye);
        EXPECT_NEAR(mirror.finalClipPlaneOffset(), c.offset, 1e-5f);
        ASSERT_EQ(drawer.rendered.size(), 1u);
        ExpectNear(drawer.rendered[0].position, {0, -2 + 2 * c.offset, -10});
        scene->Destroy(&mirror.gameObject());
        scene.Run(1);
    }

    // a mesh whose first normal leans: the plane follows it, turned with the object
    PlanarRealtimeReflection& mirror = Mirror("Leaning", {0, 0, 0}, Quat::Euler(0, 90, 0));
    auto lean = std::make_shared<Mesh>(*MeshLibrary::Get(Json("ReflectionTestQuad")));
    lean->normals[0] = Vec3{0, kHalf, kHalf};
    mirror.GetComponent<MeshRenderer>()->mesh.mesh = lean;
    mirror.m_NormalsFromMesh = true;
    mirror.m_clipPlaneOffset = 0;
    drawer.rendered.clear();
    DrawFor(*eye);
    ASSERT_EQ(drawer.rendered.size(), 1u);
    // (0, ½√2, ½√2) turned 90° about y is (½√2, ½√2, 0): the eye (0, 2, −10) mirrors to (−2, 0, −10)
    ExpectNear(drawer.rendered[0].position, {-2, 0, -10});
}

TEST_F(ReflectionTest, ANewResolutionReplacesThePictureOnTheNextDraw) {
    PlanarRealtimeReflection& road = Mirror("Road", {0, 0, 0});
    road.m_TextureResolution = 256;
    DrawFor(*eye);
    const RenderTexturePtr first = road.reflectionTexture();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 256);
    EXPECT_EQ(first->height(), 256);
    EXPECT_EQ(first->depthBits(), 16);
    EXPECT_EQ(first->name(), "__SurfaceReflection" + std::to_string(road.gameObject().instanceId()));
    DrawFor(*eye);
    EXPECT_EQ(road.reflectionTexture(), first) << "kept while the resolution stays";

    road.m_TextureResolution = 128;
    EXPECT_EQ(road.reflectionTexture(), first) << "replaced on the next draw, not before";
    DrawFor(*eye);
    ASSERT_NE(road.reflectionTexture(), first);
    EXPECT_EQ(road.reflectionTexture()->width(), 128);
    EXPECT_EQ(road.reflectionCameraFor(*eye)->targetTexture, road.reflectionTexture());
    EXPECT_EQ(MaterialOf(road).reflectionTexture, road.reflectionTexture());
}

TEST_F(ReflectionTest, OneCameraPerCameraAndFreshOnesAfterDisableAndEnable) {
    PlanarRealtimeReflection& road = Mirror("Road", {0, 0, 0});
    Camera& second = Eye("Second", {5, 3, -20});
    DrawFor(*eye);
    DrawFor(second);
    DrawFor(*eye);
    EXPECT_EQ(road.reflectionCameraCount(), 2u);
    Camera* first = road.reflectionCameraFor(*eye);
    ASSERT_TRUE(first && road.reflectionCameraFor(second));
    EXPECT_NE(first, road.reflectionCameraFor(second));
    const uint64_t firstId = first->gameObject().instanceId();
    const std::string firstName = first->gameObject().name();
    const RenderTexturePtr texture = road.reflectionTexture();
    EXPECT_EQ(render->cameras().size(), 2u) << "the hidden cameras are not drawn as cameras";

    road.SetEnabled(false);
    EXPECT_EQ(road.reflectionCameraCount(), 0u);
    EXPECT_FALSE(road.reflectionTexture());
    EXPECT_FALSE(MaterialOf(road).reflectionTexture) << "the road shows its own colour alone";
    EXPECT_TRUE(first->gameObject().destroyPending());
    drawer.rendered.clear();
    DrawFor(*eye);
    EXPECT_TRUE(drawer.rendered.empty()) << "a disabled one renders nothing";
    scene.Run(1);
    EXPECT_EQ(scene->Find(firstName), nullptr) << "its camera objects are gone";

    road.SetEnabled(true);
    DrawFor(*eye);
    ASSERT_TRUE(road.reflectionCameraFor(*eye));
    EXPECT_NE(road.reflectionCameraFor(*eye)->gameObject().instanceId(), firstId);
    EXPECT_TRUE(road.reflectionTexture());
    EXPECT_NE(road.reflectionTexture(), texture);
    EXPECT_EQ(road.reflectionCameraCount(), 1u);
}

TEST_F(ReflectionTest, TwoMirrorsFacingEachOtherReflectOneLevelDeep) {
    // upright mirrors: one ahead facing the eye, one behind it facing ahead
    PlanarRealtimeReflection& ahead = Mirror("Ahead", {0, 2, 10}, Quat::Euler(-90, 0, 0));
    PlanarRealtimeReflection& behind = Mirror("Behind", {0, 2, -30}, Quat::Euler(90, 0, 0));
    ExpectNear(ahead.transform().up(), {0, 0, -1});
    DrawFor(*eye);
    // the eye sees the mirror ahead; its reflection camera sees the one behind, which skips its own
    ASSERT_EQ(drawer.rendered.size(), 1u);
    EXPECT_EQ(drawer.rendered[0].nesting, 1) << "rendered from the eye's view, not from a reflection";
    EXPECT_EQ(ahead.reflectionCameraCount(), 1u);
    EXPECT_NEAR(behind.finalClipPlaneOffset(), 0.07f, 1e-6f) << "the mirror behind was told it is drawn";
    EXPECT_EQ(behind.reflectionCameraCount(), 0u);
    EXPECT_FALSE(behind.reflectionTexture());
    EXPECT_FALSE(PlanarRealtimeReflection::insideRendering());

    // seen from between them turned round, the mirror behind renders, and the one ahead skips in it
    Camera& back = Eye("Back", {0, 2, -10}, Quat::Euler(0, 180, 0));
    drawer.rendered.clear();
    DrawFor(back);
    ASSERT_EQ(drawer.rendered.size(), 1u);
    EXPECT_EQ(behind.reflectionCameraCount(), 1u);
    EXPECT_EQ(ahead.reflectionCameraCount(), 1u);
}

TEST_F(ReflectionTest, LayerFourIsNeverReflectedAndPixelLightsStayWhenAsked) {
    PlanarRealtimeReflection& road = Mirror("Road", {0, 0, 0});
    road.m_ReflectLayers = 0b110011;
    road.m_DisablePixelLights = false;
    DrawFor(*eye);
    ASSERT_EQ(drawer.rendered.size(), 1u);
    EXPECT_EQ(drawer.rendered[0].cullingMask, 0b100011);
    EXPECT_EQ(drawer.rendered[0].pixelLights, QualityLevelAt(5).pixelLightCount);
}

TEST_F(ReflectionTest, TheReflectionCopiesTheCamerasClearAndSky) {
    PlanarRealtimeReflection& road = Mirror("Road", {0, 0, 0});
    eye->fieldOfView = 50;
    eye->nearClip = 0.5f;
    eye->clearFlags = CameraClearFlags::SolidColor;
    eye->backgroundColor = {1, 0, 0, 1};
    DrawFor(*eye);
    Camera* r = road.reflectionCameraFor(*eye);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(r->backgroundColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(r->fieldOfView, 50);
    EXPECT_EQ(r->nearClip, 0.5f);
    EXPECT_EQ(r->farClip, 500);

    // a camera with a sky of its own gives it to the reflection; without one the scene's shows
    eye->clearFlags = CameraClearFlags::Skybox;
    Skybox& own = eye->gameObject().AddComponent<Skybox>();
    own.material.top = {0, 1, 0, 1};
    DrawFor(*eye);
    ASSERT_TRUE(r->skyMaterial());
    EXPECT_EQ(r->skyMaterial()->top, (Color{0, 1, 0, 1}));
    own.SetEnabled(false);
    DrawFor(*eye);
    EXPECT_EQ(r->skyMaterial(), nullptr);
}

TEST_F(ReflectionTest, QualityLevelsTurnReflectionsOnFromLevelTwoAndCapTheirSize) {
    PlanarRealtimeReflection& road = Mirror("Road", {0, 0, 0});
    struct Case {
        int level;
        int size;  // 0: no reflection
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 256}, Case{3, 512}, Case{4, 512}, Case{5, 1024}}) {
        SCOPED_TRACE(c.level);
        QualitySettings::SetLevel(c.level);
        drawer.rendered.clear();
        DrawFor(*eye);
        EXPECT_EQ(drawer.rendered.size(), c.size ? 1u : 0u);
        EXPECT_EQ(road.reflectionTexture() ? road.reflectionTexture()->width() : 0, c.size);
        EXPECT_EQ(MaterialOf(road).reflectionTexture, road.reflectionTexture());
        EXPECT_EQ(road.reflectionCameraCount(), c.size ? 1u : 0u);
    }
    // a smaller resolution of its own wins over the level's
    road.m_TextureResolution = 300;
    DrawFor(*eye);
    EXPECT_EQ(road.reflectionTexture()->width(), 300);

    // the cheap switch leaves the picture's size (and antialiasing) as it was, the full one changes it
    QualitySettings::SetLevel(2, false);
    EXPECT_TRUE(QualitySettings::current().reflections);
    EXPECT_EQ(QualitySettings::current().reflectionTextureSize, 1024);
    EXPECT_EQ(QualitySettings::current().msaa, QualityLevelAt(5).msaa);
    QualitySettings::SetLevel(2, true);
    EXPECT_EQ(QualitySettings::current().reflectionTextureSize, 256);
    DrawFor(*eye);
    EXPECT_EQ(road.reflectionTexture()->width(), 256);
    QualitySettings::SetLevel(0, false);
    EXPECT_FALSE(QualitySettings::current().reflections) << "switching reflections off is cheap";
}

TEST(ReflectionFile, AnAbsurdPictureSizeIsRefusedWithTheFieldsRange) {
    for (const char* size : {"100000", "0", "-5"}) {
        TempDir dir;
        dir.Write("scenes/Wet.json",
                  std::string(R"({"objects": [{"name": "Road", "components": [)"
                              R"({"type": "PlanarRealtimeReflection", "m_TextureResolution": )") +
                      size + "}]}]}");
        TestScene scene(dir.path());
        try {
            scene->LoadSceneNow("Wet");
            ADD_FAILURE() << "accepted " << size;
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("field 'PlanarRealtimeReflection.m_TextureResolution'"), std::string::npos)
                << message;
            EXPECT_NE(message.find("must be at least 16 and at most 4096 pixels"), std::string::npos)
                << message;
        }
    }
}

}  // namespace
}  // namespace ls::test
