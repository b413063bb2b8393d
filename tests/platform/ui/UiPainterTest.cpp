#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdlib>
#include <set>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPainter.h"
#include "ride/GameManager.h"
#include "support/OffscreenGl.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

struct Pixel {
    int r, g, b;
};

Pixel At(const std::vector<uint8_t>& rgba, int width, int x, int yFromTop) {
    const uint8_t* p = &rgba[(std::size_t(yFromTop) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

/// How many pixels of the box (from the top left, in pixels) differ from the background colour.
int Marked(const std::vector<uint8_t>& rgba, int width, int x0, int y0, int x1, int y1, Pixel background) {
    int marked = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Pixel p = At(rgba, width, x, y);
            if (std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) >
                30)
                ++marked;
        }
    return marked;
}

/// Where pictures of a test go: LS_UI_SHOT_DIR when set (to look at them), else a folder that goes away.
std::filesystem::path ShotDir(TempDir& temp) {
    const char* dir = std::getenv("LS_UI_SHOT_DIR");
    return dir ? std::filesystem::path(dir) : temp.path();
}

#define REQUIRE_GL(gl) \
    if (!(gl).ok()) GTEST_SKIP() << "no GL context: " << (gl).problem()

TEST(UiPainter, DrawsACanvasInAFewCallsUploadsOnlyChangesAndRestoresTheState) {
    OffscreenGl gl(320, 180);
    REQUIRE_GL(gl);
    TestScene scene;
    GameObject& root = scene->CreateObject("Canvas");
    root.AddComponent<Canvas>();
    GameObject& box = scene->CreateObject("Box", &root.transform());
    auto& rect = box.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetSizeDelta({0, 0});
    box.AddComponent<Image>().SetColor(Color::Red());
    GameObject& text = scene->CreateObject("Text", &root.transform());
    text.AddComponent<RectTransform>().SetSizeDelta({400, 100});
    auto& label = text.AddComponent<Label>();
    label.SetText("88");
    label.SetFontSize(80);

    UiPainter painter;
    gl.Clear(0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
    painter.PaintScreen(*scene, gl.width(), gl.height());
    EXPECT_TRUE(painter.usable());
    // the opaque box in plain colour unblended, then the text
    EXPECT_EQ(painter.lastScreen().drawCalls, 2);
    EXPECT_EQ(painter.lastScreen().solidVertices, 6);
    EXPECT_TRUE(painter.lastScreen().uploaded);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    std::vector<uint8_t> pixels = gl.Read();
    Pixel lowerLeft = At(pixels, 320, 40, 160), upperRight = At(pixels, 320, 300, 10);
    EXPECT_GT(lowerLeft.r, 250);
    EXPECT_LT(lowerLeft.b, 5);
    EXPECT_GT(upperRight.b, 250);
    EXPECT_GT(Marked(pixels, 320, 130, 60, 190, 120, {0, 0, 255}), 200);  // the white "88" in the middle

    painter.PaintScreen(*scene, gl.width(), gl.height());
    EXPECT_FALSE(painter.lastScreen().uploaded);
    label.SetText("89");
    painter.PaintScreen(*scene, gl.width(), gl.height());
    EXPECT_TRUE(painter.lastScreen().uploaded);
}

/// A box on `root` covering the canvas from `min` to `max` (fractions) in `color`.
Image& Box(TestScene& scene, GameObject& root, Vec2 min, Vec2 max, const Color& color) {
    GameObject& box = scene->CreateObject("Box", &root.transform());
    auto& rect = box.AddComponent<RectTransform>();
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
    rect.SetSizeDelta({0, 0});
    Image& image = box.AddComponent<Image>();
    image.SetColor(color);
    return image;
}

TEST(UiPainter, OpaqueShapesDrawnUnblendedKeepTheCanvasOrder) {
    OffscreenGl gl(200, 200);
    REQUIRE_GL(gl);
    TestScene scene;
    GameObject& root = scene->CreateObject("Canvas");
    root.AddComponent<Canvas>();
    // translucent blue, then opaque red partly over it, then translucent white partly over the red, and
    // a round button's picture
    Box(scene, root, {0, 0}, {0.5f, 1}, {0, 0, 1, 0.5f});
    Box(scene, root, {0.25f, 0.25f}, {0.75f, 0.75f}, Color::Red());
    Box(scene, root, {0.5f, 0}, {1, 0.5f}, {1, 1, 1, 0.5f});
    Box(scene, root, {0.8f, 0.8f}, {1, 1}, Color::White()).SetSprite(Sprite("UiCircle"));

    UiPainter painter;
    gl.Clear(0, 0, 0);
    painter.PaintScreen(*scene, gl.width(), gl.height());
    EXPECT_GE(painter.lastScreen().solidVertices, 6) << "the red box needs no blending";
    EXPECT_GT(painter.lastScreen().drawCalls, 1);
    std::vector<uint8_t> pixels = gl.Read();
    auto near = [](Pixel p, Pixel q) {
        return std::abs(p.r - q.r) <= 2 && std::abs(p.g - q.g) <= 2 && std::abs(p.b - q.b) <= 2;
    };
    // rows from the top
    EXPECT_TRUE(near(At(pixels, 200, 20, 100), {0, 0, 128}));       // blue over black
    EXPECT_TRUE(near(At(pixels, 200, 80, 100), {255, 0, 0}));       // red over blue
    EXPECT_TRUE(near(At(pixels, 200, 120, 120), {255, 128, 128}));  // white over red
    EXPECT_TRUE(near(At(pixels, 200, 180, 180), {128, 128, 128}));  // white over black
    EXPECT_TRUE(near(At(pixels, 200, 190, 20), {255, 255, 255}));   // the button's middle
    EXPECT_TRUE(near(At(pixels, 200, 199, 0), {0, 0, 0}));          // its clear corner
}

TEST(UiPainter, LabelsInTheWorldStandAtTheirTransform) {
    OffscreenGl gl(200, 200);
    REQUIRE_GL(gl);
    TestScene scene;
    GameObject& sign = scene->CreateObject("Sign");
    auto& label = sign.AddComponent<Label>();
    label.SetText("88");
    label.SetFontSize(100);  // a metre tall
    sign.transform().SetLocalPosition({0.5f, 0, 0});
    // a view-projection that shows x and y from -1 to 1 straight on
    const float viewProj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1};
    UiPainter painter;
    gl.Clear(0, 0, 0);
    painter.PaintWorld(*scene, viewProj, gl.width(), gl.height());
    std::vector<uint8_t> pixels = gl.Read();
    EXPECT_GT(Marked(pixels, 200, 100, 50, 200, 150, {0, 0, 0}), 300);  // right of the middle
    EXPECT_EQ(Marked(pixels, 200, 0, 0, 90, 200, {0, 0, 0}), 0);
}

/// Draws the ride's display of the first level over a plain backdrop and writes it out.
std::vector<uint8_t> ShootRide(OffscreenGl& gl, TestScene& scene, UiPainter& painter,
                               const std::filesystem::path& file) {
    gl.Clear(0.32f, 0.4f, 0.48f);
    painter.PaintScreen(*scene, gl.width(), gl.height());
    EXPECT_TRUE(gl.WritePng(file)) << file;
    return gl.Read();
}

TEST(UiPainter, DrawsTheRideDisplayAndTheResultPanel) {
    OffscreenGl gl(1280, 720);
    REQUIRE_GL(gl);
    TestScene scene(LS_SOURCE_CONTENT_DIR);
    scene.prefs->SetInt("SelectedDriveType", 2);
    scene->LoadSceneNow("Level1");
    scene.Run(30);
    GameManager* manager = scene->FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    // bonus badges in, as the bike slides them in above 100 km/h
    for (const char* icon : {"SecondIcon", "OppositeIcon", "ComboIcon"})
        scene->Find(icon)->GetComponent<RectTransform>()->SetAnchoredPosition({-24, 0});
    manager->currentSpeedText->SetText("143 KMH");
    manager->total100OverTime->SetText("12.3s");

    TempDir temp;
    UiPainter painter;
    const Pixel backdrop{82, 102, 122};
    std::vector<uint8_t> hud = ShootRide(gl, scene, painter, ShotDir(temp) / "ride-display.png");
    EXPECT_LE(painter.lastScreen().drawCalls, 5);
    EXPECT_GT(painter.lastScreen().flatVertices, 100) << "the panels' and buttons' plain middles";
    // the speed bottom right, the score top centre, the countdown under it, a badge at the right edge
    EXPECT_GT(Marked(hud, 1280, 1000, 600, 1230, 660, backdrop), 2000);
    EXPECT_GT(Marked(hud, 1280, 560, 40, 720, 100, backdrop), 1000);
    EXPECT_GT(Marked(hud, 1280, 580, 140, 700, 180, backdrop), 300);
    EXPECT_GT(Marked(hud, 1280, 1060, 210, 1250, 270, backdrop), 3000);
    EXPECT_EQ(Marked(hud, 1280, 400, 300, 880, 500, backdrop), 0);  // the road stays clear

    manager->EndGame();
    scene.Run(1);
    std::vector<uint8_t> result = ShootRide(gl, scene, painter, ShotDir(temp) / "ride-result.png");
    std::set<int> colours;
    for (std::size_t i = 0; i < result.size(); i += 4 * 97)
        colours.insert(result[i] << 16 | result[i + 1] << 8 | result[i + 2]);
    EXPECT_GT(colours.size(), 100u);
    Pixel panel = At(result, 1280, 640, 360);
    EXPECT_LT(panel.r + panel.g + panel.b, 120);  // the dark result panel over the dimmed ride
}

}  // namespace
}  // namespace ls::test
