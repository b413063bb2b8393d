/*
 * Draws a small scene off screen with the GL renderer and checks the pixels where chosen world
 * points land. The fixture builds a camera, a box and a floor for the test, which then sets a
 * quality level, calls Draw to run one frame and copy the framebuffer, and asks AtWorld for the
 * colour at a point. AtWorld reads what the last Draw stored, so a changed level shows in its
 * answers only after another Draw.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "effects/PlanarRealtimeReflection.h"
#include "platform/core/Json.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraMath.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "support/OffscreenGl.h"
#include "support/TestMeshes.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

constexpr int kWidth = 160, kHeight = 90;

// A black reflecting floor below a red box, drawn by the GL renderer: the box shows in the floor where
// its mirror image lies, at the levels that draw reflections.
struct ReflectionPictureTest : ::testing::Test {
    // Members are destroyed in reverse order, so the context, declared first, outlives the
    // renderer and the scene.
    OffscreenGl gl{kWidth, kHeight};
    std::shared_ptr<Renderer> renderer;
    std::unique_ptr<TestScene> scene;
    Camera* camera = nullptr;
    PlanarRealtimeReflection* floor = nullptr;
    std::vector<uint8_t> picture;

    void SetUp() override {
        // The skip leaves SetUp and the test body does not run, but TearDown still does: it then
        // resets a scene pointer that is still null, which does nothing.
        if (!gl.ok()) GTEST_SKIP() << "no GL context here: " << gl.problem();
        RegisterTestMeshes();
        renderer = std::make_shared<Renderer>();
        renderer->SetOutput(gl.framebuffer(), kWidth, kHeight);
        scene = std::make_unique<TestScene>(FixtureDir(), 1,
                                            std::vector<std::shared_ptr<EngineService>>{renderer});
        GameObject& eye = (*scene)->CreateObject("Eye");
        eye.transform().SetPosition({0, 2, -10});
        camera = &eye.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 1, 1};
        (*scene)->CreateObject("Settings").AddComponent<RenderSettings>().fog = false;

        GameObject& box = (*scene)->CreateObject("Box");
        box.transform().SetPosition({0, 3, 20});
        auto& boxRenderer = box.AddComponent<MeshRenderer>();
        boxRenderer.mesh.mesh = MeshLibrary::Get(Json{{"generator", "RenderTestBox"}, {"size", {4, 4, 4}}});
        boxRenderer.material.color = Color::Red();
        boxRenderer.material.unlit = true;

        GameObject& ground = (*scene)->CreateObject("Floor");
        auto& groundRenderer = ground.AddComponent<MeshRenderer>();
        groundRenderer.mesh.mesh =
            MeshLibrary::Get(Json{{"generator", "RenderTestPlane"}, {"size", {200, 200}}, {"cells", 1}});
        // Black and unlit, so any brightness read on the floor comes from the reflection.
        groundRenderer.material.color = {0, 0, 0, 1};
        groundRenderer.material.unlit = true;
        groundRenderer.material.shader = Material::Shader::Reflective;
        groundRenderer.material.reflectionStrength = 1;
        floor = &ground.AddComponent<PlanarRealtimeReflection>();
    }
    void TearDown() override {
        scene.reset();
        // The level is global state; without this the last level drawn would carry over into the
        // next test.
        QualitySettings::SetLevel(0);
    }
    void Draw() {
        scene->Run(1);
        picture = gl.Read();
    }
    // the colour where a world point shows, as 0 to 255 each
    std::array<int, 3> AtWorld(const Vec3& point) const {
        const Mat4 viewProjection =
            PerspectiveMatrix(camera->fieldOfView, static_cast<float>(kWidth) / kHeight, camera->nearClip,
                              std::min(camera->farClip, QualitySettings::current().drawDistance)) *
            camera->worldToCameraMatrix();
        const Vec3 clip = viewProjection.MultiplyPoint(point);
        // Maps -1..1 to pixels, with y turned over because row 0 is the top: (0, 0) gives column
        // 80, row 45. The clamp keeps the edge value 1 (160, held to 159) and points out of view
        // inside the picture.
        const int x = std::clamp(static_cast<int>((clip.x * 0.5f + 0.5f) * kWidth), 0, kWidth - 1);
        const int y = std::clamp(static_cast<int>((0.5f - clip.y * 0.5f) * kHeight), 0, kHeight - 1);
        const uint8_t* p = &picture[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(ReflectionPictureTest, TheFloorMirrorsTheBoxAtLevelsWithReflectionsAndShowsItsOwnColourBelow) {
    // A height y mirrored in a plane at h lands at 2h - y, here 2 * 0.07 - 3 = -2.86.
    const Vec3 image{0, -3 + 0.14f, 20};  // the box's middle mirrored in the floor 7 cm up
    const Vec3 besideImage{30, -3, 20};   // floor with sky mirrored in it
    for (int level : {0, 1, 2, 4, 5}) {
        SCOPED_TRACE(level);
        QualitySettings::SetLevel(level);
        Draw();
        const bool reflects = QualityLevelAt(level).reflections;
        const auto red = AtWorld(image);
        // Compared with the flag, so red is also forbidden at levels without reflections.
        EXPECT_EQ(red[0] > 200 && red[1] < 40 && red[2] < 40, reflects)
            << red[0] << " " << red[1] << " " << red[2];
        const auto beside = AtWorld(besideImage);
        if (reflects)
            EXPECT_GT(beside[2], 200) << "the background mirrored";
        else
            EXPECT_LT(beside[0] + beside[1] + beside[2], 20) << "the floor's own black";
        // Without this an all-black picture would pass at a level that draws no reflections.
        EXPECT_EQ(AtWorld({0, 3, 20})[0] > 200, true) << "the box itself";
    }
}

}  // namespace
}  // namespace ls::test
