/*
 * Checks two effects that recolour the vertices of a UI element, Gradient1 and Gradient. Strip
 * supplies an element with sixteen vertices at known places, and the fixture rebuilds it on demand
 * and hands out vertices by row and column. A test sets up an effect, marks the element as changed
 * where it wrote to plain fields, and compares the colours with values worked out by hand. The
 * last two tests are about timing: which changes cause a rebuild, and when Gradient1 removes its
 * object.
 */
#include "effects/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/Gradient1.h"
#include "platform/core/Reflection.h"
#include "platform/ui/UiGraphic.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

/// An element whose vertices stand in four rows across its rectangle (bottom, a quarter up, middle,
/// top), each from the left edge through a quarter and the middle to the right edge, in one colour:
/// where a gradient puts its colours can be read off vertex by vertex.
class Strip : public UiGraphic {
    LS_COMPONENT(Strip)
  public:
    Color32 paint{255, 255, 255, 255};
    bool flat = false;  // every vertex at the rectangle's middle: no extent along either axis

  protected:
    // The rows are the outer loop, so a vertex has the index row * 4 + column, which At relies on.
    // For kRect the rows lie at y 20, 30, 40 and 60, and the columns at x 100, 150, 200 and 300.
    void BuildVertices(std::vector<UiVertex>& out, const UiRect& rect) override {
        for (float fy : {0.0f, 0.25f, 0.5f, 1.0f})
            for (float fx : {0.0f, 0.25f, 0.5f, 1.0f}) {
                UiVertex v;
                v.position = flat ? rect.center() : Vec2{rect.x + fx * rect.width, rect.y + fy * rect.height};
                // Recognisable values, so a test can see that an effect left them alone.
                v.uv = {3, 4};
                v.color = paint;
                out.push_back(v);
            }
    }
};
LS_REGISTER_COMPONENT(Strip) {}

const UiRect kRect{100, 20, 200, 40};

// rows and columns of the strip
constexpr int kBottom = 0, kQuarter = 1, kMiddle = 2, kTop = 3;
constexpr int kLeft = 0, kRight = 3;

// The third column of the middle row, for example, is vertex 2 * 4 + 2 = 10.
int At(int row, int column) {
    return row * 4 + column;
}

// a byte of rounding either way is no fault
::testing::AssertionResult Near(const Color32& actual, const Color32& expected) {
    // Compared as int so that the difference can be negative before its size is taken. 127 passes
    // for 128, and 126 does not.
    auto off = [](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > 1; };
    if (!off(actual.r, expected.r) && !off(actual.g, expected.g) && !off(actual.b, expected.b) &&
        !off(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    auto text = [](const Color32& c) {
        return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
               std::to_string(c.a) + ")";
    };
    return ::testing::AssertionFailure() << text(actual) << " where " << text(expected) << " was due";
}

// The members are initialised in the order they are declared: the scene makes the element, and the
// element makes the strip.
struct GradientTest : ::testing::Test {
    TestScene scene;
    GameObject& element = scene->CreateObject("Label");
    Strip& strip = element.AddComponent<Strip>();

    // Brings the vertices up to date first; this rebuilds them only if something was marked as
    // changed. The reference points into the strip's own list, so read it before the next rebuild.
    const UiVertex& Vertex(int row, int column) {
        strip.UpdateVertices(kRect);
        return strip.vertices().at(static_cast<std::size_t>(At(row, column)));
    }
    Color32 ColorAt(int row, int column) { return Vertex(row, column).color; }
};

TEST_F(GradientTest, Gradient1ShadesFromTheBottomColourToTheTopColour) {
    auto& gradient = element.AddComponent<Gradient1>();
    EXPECT_EQ(ColorAt(kBottom, kLeft), (Color32{0, 0, 0, 255})) << "black at the bottom by default";
    EXPECT_EQ(ColorAt(kTop, kRight), (Color32{255, 255, 255, 255})) << "white at the top by default";
    EXPECT_TRUE(Near(ColorAt(kMiddle, 2), {128, 128, 128, 255}));

    gradient.topColor = {1, 0.8f, 0.2f, 1};
    gradient.bottomColor = {0.6f, 0.2f, 0, 0.5f};
    strip.paint = {10, 200, 30, 255};  // the element's own colours are replaced
    // The paint and the two gradient colours are plain fields, and writing them marks nothing.
    // Without this call the strip would keep its old vertices.
    strip.SetVerticesDirty();
    for (int column = kLeft; column <= kRight; ++column) {
        SCOPED_TRACE(column);
        // The colours run from 0 to 1 and are stored as bytes: 0.6 becomes 153, 0.2 becomes 51,
        // and an alpha of 0.5 is 127.5, rounded to 128.
        EXPECT_EQ(ColorAt(kBottom, column), (Color32{153, 51, 0, 128}));
        EXPECT_EQ(ColorAt(kTop, column), (Color32{255, 204, 51, 255}));
        EXPECT_TRUE(Near(ColorAt(kMiddle, column), {204, 128, 26, 192})) << "each byte half way";
        // A quarter of the way up, red is 153 + 0.25 * (255 - 153) = 178.5 and alpha is 128 + 0.25
        // * (255 - 128) = 159.75.
        EXPECT_TRUE(Near(ColorAt(kQuarter, column), {179, 89, 13, 160}));
    }
    const UiVertex& v = Vertex(kMiddle, 2);
    EXPECT_EQ(v.position, (Vec2{200, 40})) << "only the colour changes";
    EXPECT_EQ(v.uv, (Vec2{3, 4}));
}

TEST_F(GradientTest, GradientBlendsAlongTheWidthByItsBlendMode) {
    auto& gradient = element.AddComponent<Gradient>();
    // the defaults: horizontal, multiply, black to white: a white element fades in from black at its left
    EXPECT_TRUE(Near(ColorAt(kMiddle, kLeft), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(ColorAt(kMiddle, 1), {64, 64, 64, 255}));
    EXPECT_TRUE(Near(ColorAt(kTop, 2), {128, 128, 128, 255}));
    EXPECT_TRUE(Near(ColorAt(kBottom, kRight), {255, 255, 255, 255}));

    struct Case {
        const char* what;
        Gradient::Blend blend;
        Color32 own;
        Color32 left, quarter, right;
    };
    // A quarter along, the default gradient is 0.25 grey with full alpha. Multiply turns 255, 100,
    // 0 into 64, 25, 0 and keeps alpha 200. Override gives 64 in each colour channel and alpha
    // 255. Add makes 200 + 64 stop at 255 and 40 + 64 come to 104, and the gradient's full alpha
    // lifts 100 to 255.
    const Case cases[] = {
        {"multiply keeps the own colour's hue",
         Gradient::Blend::Multiply,
         {255, 100, 0, 200},
         {0, 0, 0, 200},
         {64, 25, 0, 200},
         {255, 100, 0, 200}},
        {"override takes the gradient alone",
         Gradient::Blend::Override,
         {255, 100, 0, 200},
         {0, 0, 0, 255},
         {64, 64, 64, 255},
         {255, 255, 255, 255}},
        {"add brightens, each channel stopped at 1",
         Gradient::Blend::Add,
         {200, 0, 40, 100},
         {200, 0, 40, 255},
         {255, 64, 104, 255},
         {255, 255, 255, 255}},
        {"add on white stays white",
         Gradient::Blend::Add,
         {255, 255, 255, 255},
         {255, 255, 255, 255},
         {255, 255, 255, 255},
         {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gradient.BlendMode(c.blend);
        strip.paint = c.own;
        strip.SetVerticesDirty();
        EXPECT_TRUE(Near(ColorAt(kMiddle, kLeft), c.left));
        EXPECT_TRUE(Near(ColorAt(kMiddle, 1), c.quarter));
        EXPECT_TRUE(Near(ColorAt(kMiddle, kRight), c.right));
    }
}

TEST_F(GradientTest, GradientRunsUpTheHeightWhenVerticalAndShiftsByItsOffset) {
    auto& gradient = element.AddComponent<Gradient>();
    gradient.GradientType(Gradient::Type::Vertical);
    gradient.BlendMode(Gradient::Blend::Override);
    // Each key is a colour and its time: red at 0, blue at 1. A quarter up, that leaves 0.75 of
    // red, 191, and 0.25 of blue, 64.
    gradient.EffectGradient(ColorGradient{{{{1, 0, 0, 1}, 0}, {{0, 0, 1, 1}, 1}}});
    for (int column = kLeft; column <= kRight; ++column) {
        EXPECT_TRUE(Near(ColorAt(kBottom, column), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(ColorAt(kQuarter, column), {191, 0, 64, 255}));
        EXPECT_TRUE(Near(ColorAt(kTop, column), {0, 0, 255, 255}));
    }

    // offset 0.5 with the default gradient: the left half samples below time 0 and takes the first
    // key, black; the right edge samples time 0.5
    gradient.GradientType(Gradient::Type::Horizontal);
    gradient.BlendMode(Gradient::Blend::Multiply);
    // The keys were replaced above, so the default ones are taken from a fresh Gradient.
    gradient.EffectGradient(Gradient()._effectGradient);
    gradient.Offset(0.5f);
    EXPECT_TRUE(Near(ColorAt(kMiddle, kLeft), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(ColorAt(kMiddle, 1), {0, 0, 0, 255}));
    // The offset is subtracted from the place along the width: the middle samples 0.5 - 0.5 = 0,
    // still black, and the right edge 1 - 0.5 = 0.5, which is 128.
    EXPECT_TRUE(Near(ColorAt(kMiddle, 2), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(ColorAt(kMiddle, kRight), {128, 128, 128, 255}));
}

TEST_F(GradientTest, AnElementWithNoExtentAlongTheAxisKeepsItsColours) {
    // With all vertices at one point the width and height they span are 0, so a vertex has no
    // place between two ends to take a colour from. Both effects have to leave the paint alone, in
    // each pairing of blend and direction.
    strip.flat = true;
    strip.paint = {10, 200, 30, 255};
    element.AddComponent<Gradient1>();
    auto& gradient = element.AddComponent<Gradient>();
    for (auto blend : {Gradient::Blend::Override, Gradient::Blend::Add, Gradient::Blend::Multiply}) {
        for (auto type : {Gradient::Type::Horizontal, Gradient::Type::Vertical}) {
            gradient.BlendMode(blend);
            gradient.GradientType(type);
            for (int i = 0; i < 16; ++i) EXPECT_EQ(ColorAt(i / 4, i % 4), (Color32{10, 200, 30, 255}));
        }
    }
}

TEST_F(GradientTest, ChangesRebuildTheElementAndNothingElseDoes) {
    auto& gradient = element.AddComponent<Gradient>();
    // UpdateVertices returns whether it rebuilt. The first call does because the strip has not
    // been built yet.
    EXPECT_TRUE(strip.UpdateVertices(kRect));
    EXPECT_FALSE(strip.UpdateVertices(kRect)) << "an element that did not change is not rebuilt";
    gradient.Offset(0.25f);
    EXPECT_TRUE(strip.UpdateVertices(kRect));
    // Switching the effect off or on has to mark the element as changed, or it would go on showing
    // the colours of the state before.
    gradient.SetEnabled(false);
    EXPECT_TRUE(strip.UpdateVertices(kRect));
    EXPECT_EQ(strip.vertices().at(0).color, (Color32{255, 255, 255, 255})) << "switched off, it leaves them";
    gradient.SetEnabled(true);
    EXPECT_TRUE(strip.UpdateVertices(kRect));
    EXPECT_EQ(strip.vertices().at(0).color, (Color32{0, 0, 0, 255}));
}

TEST_F(GradientTest, Gradient1RemovesItsObjectTwoAndAHalfSecondsOfGameTimeAfterItStarts) {
    element.AddComponent<Gradient1>();
    // Turns false once the object is gone. The fixture's own references must not be used after
    // that, as they would point to a destroyed object.
    auto alive = MakeRef(&element);
    scene.Run(1);  // it starts
    for (int i = 0; i < 60; ++i) {
        // Moving the object on each frame must not restart the clock.
        element.transform().SetLocalPosition({0, 2.0f * static_cast<float>(i), 0});  // rising as a popup does
        scene.Run(1);
    }
    scene->time().timeScale = 0;
    // Twice the 2.5 seconds, so a clock that ran on through the pause would have removed the
    // object by now.
    scene.RunFor(5);
    EXPECT_TRUE(alive) << "a paused game holds its clock";
    scene->time().timeScale = 1;
    // At 60 frames a second the loop above took one second. With 1.4 more the clock is at about
    // 2.4, just short of 2.5, and the 0.15 after that takes it past.
    scene.RunFor(1.4);
    EXPECT_TRUE(alive);
    scene.RunFor(0.15);
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace ls::test
