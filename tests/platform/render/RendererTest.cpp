#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <array>
#include <set>

#include "platform/core/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Light.h"
#include "platform/render/LightmapSettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderPass.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/ViewDrawer.h"
#include "support/OffscreenGl.h"
#include "support/TestMeshes.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// A 16:9 picture, small enough to read back quickly. The overlay test spells out 160x90, so it
// must change along with these.
constexpr int kWidth = 160, kHeight = 90;

struct Pixel {
    int r, g, b;
};

// Draws small scenes with the GL renderer into an offscreen picture and reads it back.
struct RendererTest : ::testing::Test {
    // Declared first and so destroyed last: the context outlives the renderer and the scene that
    // use it.
    OffscreenGl gl{kWidth, kHeight};
    std::shared_ptr<Renderer> renderer;
    std::unique_ptr<TestScene> scene;
    Camera* camera = nullptr;
    RenderSettings* settings = nullptr;
    std::vector<uint8_t> picture;

    void SetUp() override {
        // Skipping leaves SetUp here, with scene and renderer still null. TearDown runs all the
        // same, and resetting a null scene does nothing.
        if (!gl.ok()) GTEST_SKIP() << "no GL context here: " << gl.problem();
        RegisterTestMeshes();
        QualitySettings::SetLevel(2);
        GLint framebuffer = 0;
        // Asks for the framebuffer the offscreen context has bound, before the renderer can bind
        // others, and names it below as the place where the finished picture goes.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        renderer = std::make_shared<Renderer>();
        renderer->SetOutput(static_cast<unsigned>(framebuffer), kWidth, kHeight);
        scene = std::make_unique<TestScene>(FixtureDir(), 1,
                                            std::vector<std::shared_ptr<EngineService>>{renderer});
        GameObject& eye = (*scene)->CreateObject("Eye");
        // Ten metres back and 2 m up, looking along +z. Things centred at y = 2 therefore show in
        // the middle of the picture.
        eye.transform().SetPosition({0, 2, -10});
        camera = &eye.AddComponent<Camera>();
        settings = &(*scene)->CreateObject("Settings").AddComponent<RenderSettings>();
        settings->fog = false;
    }
    void TearDown() override {
        scene.reset();  // the engine lets go of the renderer's GL objects while the context is current
        QualitySettings::SetLevel(0);
    }

    // Unlit unless asked otherwise, so a pixel can be compared with the material's own colour.
    // Tests about lights and shadows pass false.
    MeshRenderer& Thing(const char* name, const Json& mesh, Vec3 position, Color color, bool unlit = true) {
        GameObject& go = (*scene)->CreateObject(name);
        go.transform().SetPosition(position);
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh.mesh = MeshLibrary::Get(mesh);
        r.material.color = color;
        r.material.unlit = unlit;
        return r;
    }
    static Json Box(float x, float y, float z) {
        return Json{{"generator", "RenderTestBox"}, {"size", {x, y, z}}};
    }
    static Json Plane(float x, float z, int cells = 1) {
        return Json{{"generator", "RenderTestPlane"}, {"size", {x, z}}, {"cells", cells}};
    }

    // Replaces the picture, so pixels must be looked up after the Draw they belong to.
    void Draw() {
        scene->Run(1);
        picture = gl.Read();
    }
    // (x, y) from the picture's top left corner
    Pixel At(int x, int y) const {
        // Rows lie one after another with four bytes a pixel: (2, 1) starts at (160 + 2) * 4 =
        // 648. The fourth byte is left out.
        const uint8_t* p = &picture[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // the pixel where a world point shows in the camera's picture
    Pixel AtWorld(const Vec3& point) const {
        // Has to build the same projection as the renderer, or the test would look at the wrong
        // pixel.
        const Mat4 viewProjection =
            PerspectiveMatrix(camera->fieldOfView, static_cast<float>(kWidth) / kHeight, camera->nearClip,
                              std::min(camera->farClip, QualitySettings::current().drawDistance)) *
            camera->worldToCameraMatrix();
        const Vec3 clip = viewProjection.MultiplyPoint(point);
        // Maps -1..1 to pixels, with y turned over because rows count from the top: (0, 0) becomes
        // (80, 45). The clamp keeps a point at or past the edge inside the picture.
        return At(std::clamp(static_cast<int>((clip.x * 0.5f + 0.5f) * kWidth), 0, kWidth - 1),
                  std::clamp(static_cast<int>((0.5f - clip.y * 0.5f) * kHeight), 0, kHeight - 1));
    }
    static bool Near(Pixel p, Color c, int tolerance = 3) {
        auto close = [&](int v, float f) {
            // Rounds the colour to a byte first: 0.2 is 51, so the default tolerance accepts 48 to
            // 54.
            return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance;
        };
        return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
    }
    std::size_t DistinctColours() const {
        std::set<uint32_t> colours;
        for (std::size_t i = 0; i < picture.size(); i += 4)
            colours.insert(picture[i] << 16 | picture[i + 1] << 8 | picture[i + 2]);
        return colours.size();
    }
};

TEST_F(RendererTest, ARoadBelowTheSkyAboveAndNeverOneFlatColour) {
    const Color road{0.30f, 0.31f, 0.34f, 1};
    Thing("Road", Plane(40, 400), {0, 0, 190}, road);
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight - 5), road)) << "lower middle";
    const Pixel sky = At(kWidth / 2, 2);
    EXPECT_GT(sky.b, sky.r) << "the top is blue sky";
    // The unlit road adds a single colour, so the rest must come from a sky that changes with
    // height. A blank picture would fail here.
    EXPECT_GT(DistinctColours(), 20u);
}

TEST_F(RendererTest, FacesShowFromTheFrontOnlyAndNearerSurfacesHideFartherOnes) {
    // the floor faces up: seen from above it shows, from below it does not
    Thing("Floor", Plane(200, 200), {0, 0, 0}, Color::Red());
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight - 5), Color::Red()));
    // Now 2 m under the floor, whose underside would fill the upper part of the picture if back
    // faces were drawn.
    camera->transform().SetPosition({0, -2, -10});
    Draw();
    EXPECT_FALSE(Near(At(kWidth / 2, 5), Color::Red())) << "the floor's underside was drawn";

    // a box in front of another, whatever order they were made in
    camera->transform().SetPosition({0, 2, -10});
    // The farther box is made first here and the nearer one second, and the nearer must still win
    // at the centre.
    Thing("Far", Box(4, 4, 1), {0, 2, 10}, Color::Green());
    Thing("Near", Box(1, 1, 1), {0, 2, 0}, {0, 0, 1, 1});
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0, 0, 1, 1}));
    // Six pixels to the right is past the edge of the narrow near box but still on the wide far
    // one.
    EXPECT_TRUE(Near(At(kWidth / 2 + 6, kHeight / 2), Color::Green()));
}

TEST_F(RendererTest, CullingMasksAndClearFlagsDecideWhatACameraShows) {
    // A flat background gives a known colour wherever nothing is drawn, which the sky would not.
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    MeshRenderer& box = Thing("Box", Box(2, 2, 2), {0, 2, 0}, Color::Red());
    box.gameObject().SetLayer(4);
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), Color::Red()));
    EXPECT_TRUE(Near(At(2, 2), camera->backgroundColor));
    camera->cullingMask = ~(1 << 4);
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), camera->backgroundColor));
}

TEST_F(RendererTest, ALampGlowsWithItsLightsIntensityAndIsDarkWhenItIsOff) {
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    // Black in itself, so what shows is the emission alone.
    MeshRenderer& lamp = Thing("Lamp", Box(2, 2, 2), {0, 2, 0}, {0, 0, 0, 1});
    lamp.material.emission = {1, 0.5f, 0, 1};
    lamp.isStatic = true;
    auto& light = (*scene)->CreateObject("Light").AddComponent<Light>();
    light.glowMesh = MakeRef(&lamp);
    light.glowIntensity = 2;
    light.cullingMask = 0;
    light.intensity = 2;
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {1, 0.5f, 0, 1}));
    // Intensity 1 over glowIntensity 2 halves the emission: {1, 0.5, 0} becomes {0.5, 0.25, 0}.
    light.intensity = 1;
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0.5f, 0.25f, 0, 1}));
    light.intensity = 0;
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0, 0, 0, 1}));
}

TEST_F(RendererTest, TheSunLightsWhatFacesItAndALampLightsTheFloorNearIt) {
    // With no ambient light, brightness on the floor can come from the lamp or the sun alone.
    settings->ambientColor = settings->ambientGroundColor = {0, 0, 0, 1};
    camera->transform().SetPositionAndRotation({0, 8, -8}, Quat::Euler(35, 0, 0));
    Thing("Floor", Plane(60, 60, 30), {0, 0, 0}, Color::White(), false);
    auto& lamp = (*scene)->CreateObject("StreetLight").AddComponent<Light>();
    lamp.transform().SetPosition({-6, 1.5f, 3.5f});
    lamp.range = 6;
    lamp.intensity = 1;
    Draw();
    // the camera looks at the floor 3.5 m ahead of the origin: the lit pool is on the left, the right is dark
    const Pixel left = At(kWidth / 2 - 40, kHeight / 2), right = At(kWidth / 2 + 40, kHeight / 2);
    EXPECT_GT(left.r, 60);
    EXPECT_LT(right.r, 5);

    // Put out, so that the sun is the one light left to judge.
    lamp.intensity = 0;
    auto& sun = (*scene)->CreateObject("Sun").AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.transform().SetRotation(Quat::Euler(90, 0, 0));  // straight down
    Draw();
    // The light meets the floor head on, so the white surface gets the sun's full share.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), Color::White()));
    sun.transform().SetRotation(Quat::Euler(-90, 0, 0));  // from below: the floor is in its shadow
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0, 0, 0, 1}));
}

TEST_F(RendererTest, TheSunsShadowFallsFromWhatCastsItOntoWhatReceivesIt) {
    // One row for each way a shadow can come or go: the level, the sun, the caster, the receiver
    // and batching. The last flag is the expected result.
    struct Case {
        const char* name;
        int quality;
        bool sunShadows, boxCasts, floorReceives, isStatic, shadow;
    };
    const Case cases[] = {
        {"the finer levels shadow", 4, true, true, true, false, true},
        {"static batches cast and receive", 5, true, true, true, true, true},
        {"a level without shadows", 3, true, true, true, false, false},
        {"a sun that casts none", 4, false, true, true, false, false},
        {"a box that casts none", 4, true, false, true, false, false},
        {"a static box that casts none", 4, true, false, true, true, false},
        {"a floor that receives none", 4, true, true, false, false, false},
    };
    // This ambient share is what stays in the shadow: 0.2 * 255 = 51. Outside it the sun brings
    // the white floor up to full white.
    settings->ambientColor = settings->ambientGroundColor = {0.2f, 0.2f, 0.2f, 1};
    camera->transform().SetPositionAndRotation({0, 8, -8}, Quat::Euler(35, 0, 0));
    // a sun high in the south: the shadow of the box 3 m up falls 1.7 m north of the ground below it
    auto& sun = (*scene)->CreateObject("Sun").AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.transform().SetRotation(Quat::Euler(60, 0, 0));
    const Vec3 boxAt{0, 3, 3};
    // The sun stands 60 degrees up, so the shadow's middle is 3 / tan 60 = 1.73 m on, at z = 4.73.
    // The camera sees that spot under the box: its line of sight is 1.7 m up at z = 2, where the
    // box's underside is at 2 m.
    const Vec3 inShadow{0, 0, boxAt.z + boxAt.y / std::tan(60 * kDegToRad)};
    // All outside the shadow, which spans x from -1 to 1 and z from about 3.2 to 6.3: one on
    // either side, one before it and one beyond.
    const Vec3 litPoints[] = {{4, 0, inShadow.z}, {-4, 0, inShadow.z}, {0, 0, 0.5f}, {3, 0, 10}};
    GameObject* previous[2] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are null in the first round. Later the last pair is switched off, or its floor and
        // box would mix with the new ones.
        for (GameObject* go : previous)
            if (go) go->SetActive(false);
        QualitySettings::SetLevel(c.quality);
        sun.shadows = c.sunShadows;
        MeshRenderer& floor = Thing("Floor", Plane(60, 60, 30), {0, 0, 0}, Color::White(), false);
        MeshRenderer& box = Thing("Box", Box(2, 2, 2), boxAt, Color::White(), false);
        floor.receiveShadows = c.floorReceives;
        box.castShadows = c.boxCasts;
        floor.isStatic = box.isStatic = c.isStatic;
        previous[0] = &floor.gameObject();
        previous[1] = &box.gameObject();
        Draw();
        const Pixel shade = AtWorld(inShadow);
        for (const Vec3& p : litPoints)
            EXPECT_TRUE(Near(AtWorld(p), Color::White(), 4)) << "lit at " << p.x << " " << p.z;
        if (c.shadow) {
            // the sun's share gone, the sky's left: a fifth of full light
            EXPECT_TRUE(Near(shade, {0.2f, 0.2f, 0.2f, 1}, 8)) << shade.r;
            // A dark spot alone could have other causes. The count shows that casters really went
            // through the shadow pass.
            EXPECT_GT(renderer->stats().shadowCasters, 0);
        } else {
            EXPECT_TRUE(Near(shade, Color::White(), 4)) << shade.r;
        }
        // Levels below 4 must skip the pass altogether, not just hide its result. At 4 and above a
        // case without a shadow may still run it.
        if (c.quality < 4) {
            EXPECT_EQ(renderer->stats().shadowCasters, 0) << "no shadow pass";
        }
    }
}

TEST_F(RendererTest, FogFadesFarSurfacesAndClosesInWhereAShorterViewEnds) {
    settings->fog = true;
    settings->fogColor = {0.8f, 0.8f, 0.8f, 1};
    settings->fogStart = 100;
    settings->fogEnd = 650;
    camera->transform().SetPosition({0, 0, 0});
    // Ten metres inside the lowest level's view, so the wall is drawn at both levels and the fog
    // alone makes the difference.
    const float distance = QualityLevelAt(0).drawDistance - 10;
    // Black, so its brightness is the share of fog: 204 would be all fog, and the limits of 60 and
    // 180 below mean roughly 29 to 88 percent.
    Thing("Wall", Box(2000, 2000, 1), {0, 0, distance}, {0, 0, 0, 1});
    QualitySettings::SetLevel(5);
    Draw();
    const Pixel far = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(far.r, 60) << "partly fogged";
    EXPECT_LT(far.r, 180);
    // The view now ends just behind the wall, long before fogEnd, and the fog has to close by then
    // or things would pop in at the edge.
    QualitySettings::SetLevel(0);
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), settings->fogColor, 12))
        << "nearly all fog at the view's end";
}

TEST_F(RendererTest, ACameraDrawsIntoATextureThatAMaterialShows) {
    auto texture = std::make_shared<RenderTexture>(32, 32);
    GameObject& mirrorEye = (*scene)->CreateObject("MirrorEye");
    // A hundred metres to the side, away from the screen, so its picture is nothing but its
    // background colour.
    mirrorEye.transform().SetPosition({100, 0, -5});
    auto& mirrorCamera = mirrorEye.AddComponent<Camera>();
    mirrorCamera.targetTexture = texture;
    mirrorCamera.clearFlags = CameraClearFlags::SolidColor;
    mirrorCamera.backgroundColor = {0, 1, 0, 1};
    // White leaves the texture's colour as it is.
    MeshRenderer& screen = Thing("Screen", Box(4, 4, 0.1f), {0, 2, 0}, Color::White());
    screen.material.renderTexture = texture;
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0, 1, 0, 1}));
    mirrorCamera.backgroundColor = {1, 0, 1, 1};
    Draw();
    // The new colour shows after a single step, so the texture is drawn again in that step and
    // before the screen that uses it.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {1, 0, 1, 1}));
}

TEST_F(RendererTest, APictureNoCameraHasDrawnShowsClearAndTheViewGoesOnOnTheScreen) {
    // the screen is nearer, so it is drawn first and makes the picture's storage mid-view
    MeshRenderer& screen = Thing("Screen", Box(1, 1, 0.1f), {-3, 2, -5}, Color::White());
    screen.material.renderTexture = std::make_shared<RenderTexture>(16, 16);
    Thing("Floor", Plane(200, 200), {0, 0, 0}, Color::Red());
    Draw();
    // Making the texture's storage binds other GL objects. Unless the view's own framebuffer is
    // bound again, the floor would land in the small picture or nowhere.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight - 5), Color::Red())) << "the floor drawn after it is seen";
    EXPECT_TRUE(Near(AtWorld({-3, 2, -5}), {0, 0, 0, 1})) << "an undrawn picture is clear";
}

TEST_F(RendererTest, EveryQualityLevelDrawsTheSamePicture) {
    // smaller pictures stretched, antialiased ones resolved: the road and the sky stay where they were
    const Color road{0.30f, 0.31f, 0.34f, 1};
    Thing("Road", Plane(40, 400), {0, 0, 190}, road);
    // The same renderer goes through the levels in turn, so the change from one picture size or
    // sample count to the next is covered as well.
    for (int level = 0; level < kQualityLevelCount; ++level) {
        QualitySettings::SetLevel(level);
        Draw();
        EXPECT_TRUE(Near(At(kWidth / 2, kHeight - 5), road)) << "level " << level;
        EXPECT_GT(At(kWidth / 2, 2).b, At(kWidth / 2, 2).r) << "level " << level;
    }
}

TEST_F(RendererTest, TheLowestQualitysSmallerPictureIsStretchedSharpWithNoBlendsAtEdges) {
    // a white box on black: stretched pixel for pixel, its edges take either colour and never a mix
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    Thing("Box", Box(3, 3, 3), {0.37f, 2.21f, 0}, Color::White())
        .transform()
        .SetRotation(Quat::Euler(20, 35, 10));
    QualitySettings::SetLevel(0);
    ASSERT_LT(QualitySettings::current().resolutionScale, 1.0f);
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), Color::White()));
    EXPECT_EQ(DistinctColours(), 2u);
}

TEST_F(RendererTest, OverlaysPaintAfterTheSceneWithTheViewAndTheSizes) {
    std::vector<std::string> calls;
    float viewProjection[16] = {};
    // The callbacks write to variables of this test and stay with the renderer, so no Draw may
    // follow once the test body has ended.
    renderer->AddOverlay(
        RenderOverlay{[&](Engine&, const float* vp, int w, int h) {
                          // Copies the matrix, as the overlay gets just a pointer to it for the
                          // call.
                          std::copy(vp, vp + 16, viewProjection);
                          calls.push_back("world " + std::to_string(w) + "x" + std::to_string(h));
                      },
                      [&](Engine&, int w, int h) {
                          calls.push_back("screen " + std::to_string(w) + "x" + std::to_string(h));
                          // Fills the output with yellow. If the scene were painted after this,
                          // the pixel checked below would not be yellow.
                          glClearColor(1, 1, 0, 1);
                          glClear(GL_COLOR_BUFFER_BIT);
                      }});
    Draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"world 160x90", "screen 160x90"}));
    const Mat4 expected =
        PerspectiveMatrix(camera->fieldOfView, 160.0f / 90.0f, camera->nearClip,
                          std::min(camera->farClip, QualitySettings::current().drawDistance)) *
        camera->worldToCameraMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(viewProjection[i], expected.m[i], 1e-4f) << i;
    EXPECT_TRUE(Near(At(5, 5), {1, 1, 0, 1})) << "the screen overlay paints over the scene";

    // a smaller 3D picture: world labels go into it, the screen's UI stays at full size
    calls.clear();
    QualitySettings::SetLevel(0);
    const float scale = QualitySettings::current().resolutionScale;
    // With a scale of 1 both sizes would be equal and the rest would prove nothing.
    ASSERT_LT(scale, 1);
    Draw();
    const std::string world =
        "world " + std::to_string(std::lround(160 * scale)) + "x" + std::to_string(std::lround(90 * scale));
    EXPECT_EQ(calls, (std::vector<std::string>{world, "screen 160x90"}));
}

TEST_F(RendererTest, TheEnginesRenderSceneIsTheOneTheRendererDraws) {
    EXPECT_EQ(RenderScene::Of(**scene), &renderer->renderScene());
    EXPECT_EQ(renderer->renderScene().rendererCount(), 0u);
    Thing("Box", Box(1, 1, 1), {0, 2, 0}, Color::Red());
    EXPECT_EQ(renderer->renderScene().rendererCount(), 1u);
    // another model beside it would take the components' registrations and leave the picture empty
    EngineSetup setup;
    setup.services = {std::make_shared<RenderScene>(), std::make_shared<Renderer>()};
    EXPECT_THROW(Engine{std::move(setup)}, std::logic_error);
}

// A pass of a test's own: notes what the frame held when it ran, and draws a camera's view when given one.
struct ProbePass : RenderPass {
    std::string label;
    std::vector<std::string>& log;
    Camera* draws = nullptr;
    ProbePass(std::string label, std::vector<std::string>& log) : label(std::move(label)), log(log) {}
    std::string_view name() const override { return label; }
    void Run(RenderFrame& frame) override {
        log.push_back(label + ": " + std::to_string(frame.stats.shadowCasters > 0 ? 1 : 0) + " shadows, " +
                      std::to_string(frame.stats.cameras) + " cameras");
        if (draws) {
            const GpuTarget& target = frame.gpu.Target(draws->targetTexture);
            frame.views.Draw(*draws, target.framebuffer, target.width, target.height);
        }
    }
};

TEST_F(RendererTest, PassesRunShadowThenSceneThenOverlayAndANewOneWhereItWasAdded) {
    EXPECT_EQ(renderer->passNames(), (std::vector<std::string_view>{"shadow", "scene", "overlay"}));
    std::vector<std::string> log;
    renderer->AddPass(std::make_unique<ProbePass>("early", log), "scene");
    renderer->AddPass(std::make_unique<ProbePass>("late", log));
    renderer->AddPass(std::make_unique<ProbePass>("unplaced", log), "no such pass");
    EXPECT_EQ(renderer->passNames(),
              (std::vector<std::string_view>{"shadow", "early", "scene", "overlay", "late", "unplaced"}));
    renderer->AddOverlay(
        RenderOverlay{[&](Engine&, const float*, int, int) { log.push_back("world labels"); },
                      [&](Engine&, int, int) { log.push_back("screen UI"); }});

    // a shadow to draw: a sun, a box above a floor, a level with shadows
    QualitySettings::SetLevel(4);
    auto& sun = (*scene)->CreateObject("Sun").AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.shadows = true;
    sun.transform().SetRotation(Quat::Euler(60, 0, 0));
    Thing("Floor", Plane(60, 60), {0, 0, 0}, Color::White(), false);
    Thing("Box", Box(2, 2, 2), {0, 3, 3}, Color::White(), false);
    Draw();
    EXPECT_EQ(log,
              (std::vector<std::string>{"early: 1 shadows, 0 cameras", "world labels", "screen UI",
                                        "late: 1 shadows, 1 cameras", "unplaced: 1 shadows, 1 cameras"}));
}

TEST_F(RendererTest, APassAddedBeforeTheSceneDrawsAPictureTheSceneShows) {
    // what a reflection does: a camera drawn on request into a texture that a surface in the view samples
    auto texture = std::make_shared<RenderTexture>(16, 16);
    GameObject& eye = (*scene)->CreateObject("PictureEye");
    eye.transform().SetPosition({100, 0, -5});
    auto& pictureCamera = eye.AddComponent<Camera>();
    pictureCamera.SetEnabled(false);
    pictureCamera.targetTexture = texture;
    pictureCamera.clearFlags = CameraClearFlags::SolidColor;
    pictureCamera.backgroundColor = {1, 0.5f, 0, 1};
    MeshRenderer& screen = Thing("Screen", Box(4, 4, 0.1f), {0, 2, 0}, Color::White());
    screen.material.renderTexture = texture;
    std::vector<std::string> log;
    auto pass = std::make_unique<ProbePass>("picture", log);
    pass->draws = &pictureCamera;
    renderer->AddPass(std::move(pass), "scene");
    Draw();
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), pictureCamera.backgroundColor));
    EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(RendererTest, InvertedCullingBelongsToTheViewThatAsksForIt) {
    // two cameras side by side see the world mirrored in the ground, as a reflection does: an awning
    // overhead shows below the horizon with its underside turned up to them, its corners in the reverse
    // order on the screen, so only a view that inverts culling shows it
    MeshRenderer& awning = Thing("Awning", Plane(200, 200), {0, 4, 0}, Color::Red());
    awning.transform().SetRotation(Quat::Euler(0, 0, 180));
    GameObject& rightEye = (*scene)->CreateObject("RightEye");
    rightEye.transform().SetPosition({0, 2, -10});
    Camera& right = rightEye.AddComponent<Camera>();
    right.depth = 1;
    Camera* cameras[2] = {camera, &right};
    for (Camera* c : cameras) {
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = {0, 0, 1, 1};
        c->SetWorldToCameraMatrix(c->worldToCameraMatrix() * Mat4::Scale({1, -1, 1}));
        c->viewportSize = {0.5f, 1};
    }
    right.viewportPosition = {0.5f, 0};
    const int left = kWidth / 4, rightX = 3 * kWidth / 4;
    struct Case {
        bool leftInverts, rightInverts;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.leftInverts) + " " + std::to_string(c.rightInverts));
        camera->invertCulling = c.leftInverts;
        right.invertCulling = c.rightInverts;
        Draw();
        EXPECT_EQ(Near(At(left, kHeight - 5), Color::Red()), c.leftInverts);
        EXPECT_EQ(Near(At(rightX, kHeight - 5), Color::Red()), c.rightInverts);
        EXPECT_TRUE(Near(At(left, 5), {0, 0, 1, 1}) && Near(At(rightX, 5), {0, 0, 1, 1}));
    }

    // seen straight, the awning's underside shows overhead, and inverting culling hides it
    camera->ResetWorldToCameraMatrix();
    camera->invertCulling = false;
    Draw();
    EXPECT_TRUE(Near(At(left, 5), Color::Red()));
    camera->invertCulling = true;
    Draw();
    EXPECT_TRUE(Near(At(left, 5), {0, 0, 1, 1}));
}

// a picture of two pixels: red on the left, green on the right
Texture LeftRedRightGreen() {
    Texture t;
    t.width = 2;
    t.height = 1;
    t.rgba = {255, 0, 0, 255, 0, 255, 0, 255};
    t.repeat = false;
    t.mipmaps = false;
    return t;
}

TEST_F(RendererTest, ALightMapLightsASurfaceAtItsSecondTextureCoordinatesAndOnlyWithThem) {
    // the scene gives no light: the floor shows only what its light map adds
    settings->ambientColor = settings->ambientGroundColor = {0, 0, 0, 1};
    auto lightMap = std::make_shared<Texture>(LeftRedRightGreen());
    // cut fine enough for a map read at the vertices (lit per vertex) to fall on each half as it is
    const MeshPtr plain = MeshLibrary::Get(Plane(40, 40, 64));
    // its second coordinates run across it, so the map's left half lies on the left of the floor and its
    // right half on the right
    auto mapped = std::make_shared<Mesh>(*plain);
    for (const Vec3& p : plain->positions) mapped->uvs2.push_back({(p.x + 20) / 40, 0.5f});
    struct Case {
        const char* name;
        int quality;
        bool sun, smooth, isStatic;
    };
    const Case cases[] = {
        {"lit per vertex", 0, false, false, false},
        {"lit per pixel", 2, true, true, false},
        {"lit per pixel, in the sun's shadow", 4, true, true, false},
        {"lit per vertex, in the sun's shadow", 4, true, false, false},
        {"in a static batch", 2, false, false, true},
    };
    // a sun straight from below: it lights nothing of the floor, but makes the lit programs take it in
    auto& sun = (*scene)->CreateObject("Sun").AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.shadows = true;
    sun.transform().SetRotation(Quat::Euler(-90, 0, 0));
    GameObject* previous = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QualitySettings::SetLevel(c.quality);
        sun.SetEnabled(c.sun);
        auto picture = [&](const MeshPtr& mesh, TexturePtr map) {
            if (previous) previous->SetActive(false);
            MeshRenderer& floor = Thing("Floor", Plane(40, 40), {0, 0, 0}, Color::White(), false);
            previous = &floor.gameObject();
            floor.mesh.mesh = mesh;
            floor.material.lightMap = std::move(map);
            floor.material.smoothness = c.smooth ? 0.9f : 0.1f;
            floor.isStatic = c.isStatic;
            Draw();
            return this->picture;
        };
        const std::vector<uint8_t> neither = picture(plain, nullptr);
        EXPECT_TRUE(Near(At(kWidth / 4, kHeight - 5), {0, 0, 0, 1}));
        EXPECT_EQ(picture(mapped, nullptr), neither) << "second coordinates and no light map";
        EXPECT_EQ(picture(plain, lightMap), neither) << "a light map and no second coordinates";
        picture(mapped, lightMap);
        EXPECT_TRUE(Near(At(kWidth / 4, kHeight - 5), Color::Red()));
        EXPECT_TRUE(Near(At(3 * kWidth / 4, kHeight - 5), Color::Green()));
    }
}

// a picture of four pixels in a row, each of one colour and alpha
Texture FourTexels(std::initializer_list<std::array<uint8_t, 4>> texels) {
    Texture t;
    t.width = static_cast<int>(texels.size());
    t.height = 1;
    for (const auto& texel : texels) t.rgba.insert(t.rgba.end(), texel.begin(), texel.end());
    t.repeat = false;
    t.mipmaps = false;
    return t;
}

TEST_F(RendererTest, ARendererLitFromTheScenesLightMapsReadsItsOwnPlaceThereAtEveryQuality) {
    // no sun: the floor shows the map's lamp light and the share of the ambient light its alpha lets in
    settings->ambientColor = settings->ambientGroundColor = {0.5f, 0.5f, 0.5f, 1};
    auto& lightmaps = (*scene)->CreateObject("Lightmaps").AddComponent<LightmapSettings>();
    // entry 0 is a decoy; entry 1: quarter-strength red, then green, then no lamp light in the open
    // (alpha 255) and in the shade (alpha 0)
    lightmaps.lightmaps = {std::make_shared<Texture>(FourTexels({{0, 0, 255, 255}})),
                           std::make_shared<Texture>(
                               FourTexels({{64, 0, 0, 255}, {0, 64, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 0}}))};
    // cut fine enough for a map read at the vertices (lit per vertex) to fall on each texel as it is
    const MeshPtr plain = MeshLibrary::Get(Plane(40, 40, 64));
    // the second coordinates run across the floor from 0 on the left to 1 on the right
    auto mapped = std::make_shared<Mesh>(*plain);
    for (const Vec3& p : plain->positions) mapped->uvs2.push_back({(p.x + 20) / 40, 0.5f});
    for (int quality : {0, 2, 4})
        for (bool isStatic : {false, true}) {
            SCOPED_TRACE(std::to_string(quality) + (isStatic ? " static" : " on its own"));
            QualitySettings::SetLevel(quality);
            struct Case {
                float scale, offset;  // the renderer's place: which of the four texels lie across it
                Color left, right;
            };
            // lamp light four times the texel, plus the ambient 0.5 times the alpha; lit per vertex (quality
            // 0) the ground takes all the ambient light, the shade being for walls there
            const Color shade = quality == 0 ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0, 0, 0, 1};
            const Case cases[] = {
                {0.5f, 0.0f, Color{1, 0.5f, 0.5f, 1}, Color{0.5f, 1, 0.5f, 1}},
                {0.5f, 0.5f, Color{0.5f, 0.5f, 0.5f, 1}, shade},
            };
            for (const Case& c : cases) {
                GameObject& go = (*scene)->CreateObject("Floor");
                auto& floor = go.AddComponent<MeshRenderer>();
                floor.mesh.mesh = mapped;
                floor.isStatic = isStatic;
                floor.lightmapIndex = 1;
                floor.lightmapScale = {c.scale, 1};
                floor.lightmapOffset = {c.offset, 0};
                Draw();
                const Pixel left = At(kWidth / 4, kHeight - 5), right = At(3 * kWidth / 4, kHeight - 5);
                EXPECT_TRUE(Near(left, c.left, 6)) << left.r << " " << left.g << " " << left.b;
                EXPECT_TRUE(Near(right, c.right, 6)) << right.r << " " << right.g << " " << right.b;
                (*scene)->Destroy(&go);
                scene->Run(1);
            }
        }
}

TEST_F(RendererTest, AMixedLightLeavesLightMappedSurfacesToTheirMapsAndLightsTheRest) {
    settings->ambientColor = settings->ambientGroundColor = {0, 0, 0, 1};
    auto& lightmaps = (*scene)->CreateObject("Lightmaps").AddComponent<LightmapSettings>();
    lightmaps.lightmaps = {std::make_shared<Texture>(FourTexels({{0, 0, 0, 255}}))};
    const MeshPtr plain = MeshLibrary::Get(Plane(40, 40));
    auto mapped = std::make_shared<Mesh>(*plain);
    for (const Vec3& p : plain->positions) mapped->uvs2.push_back({(p.x + 20) / 40, 0.5f});
    auto& lamp = (*scene)->CreateObject("Lamp").AddComponent<Light>();
    lamp.transform().SetPosition({0, 3, 2});
    lamp.range = 30;
    lamp.intensity = 2;
    struct Case {
        LightmapBakeType bake;
        bool mapped, lit;
    };
    const Case cases[] = {
        {LightmapBakeType::Realtime, true, true}, {LightmapBakeType::Mixed, true, false},
        {LightmapBakeType::Mixed, false, true},   {LightmapBakeType::Baked, false, false},
        {LightmapBakeType::Baked, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.bake)) + (c.mapped ? " mapped" : " plain"));
        lamp.lightmapBakeType = c.bake;
        GameObject& go = (*scene)->CreateObject("Floor");
        auto& floor = go.AddComponent<MeshRenderer>();
        floor.mesh.mesh = c.mapped ? mapped : plain;
        floor.lightmapIndex = 0;
        Draw();
        const Pixel p = At(kWidth / 2, kHeight - 5);
        EXPECT_EQ(p.r + p.g + p.b > 30, c.lit) << p.r << " " << p.g << " " << p.b;
        (*scene)->Destroy(&go);
        scene->Run(1);
    }
}

}  // namespace
}  // namespace ls::test
