/*
 * Builds triangle lists for images and text and measures them instead of drawing them, so no GL
 * context is needed. The helpers reduce a vertex list to covered area, bounding rectangle or point
 * containment, and the tests compare those with values worked out by hand. Positions are in canvas
 * units with y pointing up, texture coordinates are in atlas texels, and three consecutive
 * vertices make one triangle. Later tests cover the font and atlas objects that the builders draw
 * from, and a last one counts how often a canvas rebuilds an element's mesh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiGeometry.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// Sums half the absolute cross product of each triangle's edges, so winding does not matter.
// Overlapping triangles count twice, which lets an exact area also expose doubled geometry.
// Writing the test as i + 2 < size keeps the unsigned arithmetic right for an empty list.
float Area(const std::vector<UiVertex>& v) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// An empty list leaves the starting limits in place and gives a rectangle with negative width and
// height, so callers must deal with emptiness separately.
UiRect Bounds(const std::vector<UiVertex>& v) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiVertex& p : v) {
        x0 = std::min(x0, p.position.x);
        y0 = std::min(y0, p.position.y);
        x1 = std::max(x1, p.position.x);
        y1 = std::max(y1, p.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST(UiGeometry, FillShowsTheRightShareOfTheImage) {
    struct Case {
        FillMethod fill;
        float amount;
        UiRect bounds;
    };
    // Left, bottom, width, height: the centre is (110, 70). The radial cases count the sweep in
    // shares of the area, not in true angles. An eighth is the triangle from the centre to the top
    // middle (110, 120) and the corner (210, 120), 100 * 50 / 2 = 2500 of 20000, so it already
    // reaches the full width of the right half.
    const UiRect rect{10, 20, 200, 100};
    const Case cases[] = {
        {FillMethod::None, 0.3f, rect},
        {FillMethod::Horizontal, 0.25f, {10, 20, 50, 100}},
        {FillMethod::Vertical, 0.5f, {10, 20, 200, 50}},
        // clockwise from the top: a quarter reaches the right middle, five eighths the lower-left corner
        {FillMethod::Radial, 0.125f, {110, 70, 100, 50}},
        {FillMethod::Radial, 0.25f, {110, 70, 100, 50}},
        {FillMethod::Radial, 0.5f, {110, 20, 100, 100}},
        {FillMethod::Radial, 0.625f, {10, 20, 200, 100}},
        {FillMethod::Horizontal, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.fill) << " " << c.amount);
        std::vector<UiVertex> out;
        AppendImage(out, rect, {{0, 0, 64, 64}, 0, 0, c.fill, c.amount}, {});
        // Without a fill method the amount is ignored: the first case passes 0.3 and still expects
        // the whole rectangle.
        float shown = c.fill == FillMethod::None ? 1 : c.amount;
        EXPECT_NEAR(Area(out), rect.width * rect.height * shown, 1e-2f);
        UiRect b = Bounds(out);
        // Bounds mean nothing for an empty list, so a zero amount is checked by the absence of
        // vertices.
        if (shown > 0) {
            EXPECT_NEAR(b.x, c.bounds.x, 1e-3f);
            EXPECT_NEAR(b.y, c.bounds.y, 1e-3f);
            EXPECT_NEAR(b.width, c.bounds.width, 1e-3f);
            EXPECT_NEAR(b.height, c.bounds.height, 1e-3f);
        } else {
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST(UiGeometry, HorizontalFillSamplesThePictureUpToTheCut) {
    std::vector<UiVertex> out;
    AppendImage(out, {0, 0, 100, 10}, {{20, 30, 64, 8}, 0, 0, FillMethod::Horizontal, 0.5f}, {});
    float maxU = 0;
    for (const UiVertex& v : out) maxU = std::max(maxU, v.uv.x);
    // The cut moves the texture coordinate along with the position: the region starts at texel 20
    // and is 64 wide, so half of it ends at 20 + 32 = 52. Squeezing the whole picture into half
    // the width would give 84.
    EXPECT_FLOAT_EQ(maxU, 52);
}

TEST(UiGeometry, SlicedImageKeepsItsCornersAndFillsByShrinking) {
    std::vector<UiVertex> out;
    // a 64-texel picture with 16-texel corners drawn 8 units wide
    AppendImage(out, {0, 0, 300, 40}, {{0, 0, 64, 64}, 16, 8, FillMethod::None, 1}, {});
    // Nine cells, each a quad of two triangles with its own six vertices. The cells start with the
    // lower-left corner, which the checks on the first two vertices rely on.
    ASSERT_EQ(out.size(), 9u * 6);
    EXPECT_EQ(out[0].position.x, 0);
    EXPECT_EQ(out[1].position.x, 8);  // the lower-left corner is 8 units wide ...
    EXPECT_EQ(out[1].uv.x, 16);       // ... and shows 16 texels
    EXPECT_NEAR(Area(out), 300 * 40, 1e-2f);

    out.clear();
    AppendImage(out, {0, 0, 300, 40}, {{0, 0, 64, 64}, 16, 8, FillMethod::Horizontal, 0.5f}, {});
    // Half the amount lays all nine cells out again in a rectangle 150 wide. A plain picture would
    // be cut at that point instead, which here would lose the right-hand border.
    EXPECT_EQ(Bounds(out), (UiRect{0, 0, 150, 40}));
    EXPECT_EQ(out.size(), 9u * 6);
}

TEST(UiGeometry, TextSitsInItsRectangleAsAligned) {
    UiFonts& fonts = UiFonts::Shared();
    if (!fonts.available()) GTEST_SKIP() << "no DejaVu font on this machine";
    const UiRect rect{100, 100, 400, 60};
    // One line measures exactly the font size in height, whatever its glyphs. The width is taken
    // from the same fonts as the drawing, so the expected edges below follow the installed font.
    Vec2 size = MeasureText("1,234 KMH", 30, FontStyle::Bold, fonts);
    EXPECT_GT(size.x, 100);
    EXPECT_FLOAT_EQ(size.y, 30);
    struct Case {
        TextAlignment alignment;
        float left, right;  // where the ink may start and end
    };
    // The rectangle runs from x 100 to 500 with its middle at 300, so each alignment pins one edge
    // or the centre of the measured width.
    const Case cases[] = {{TextAlignment::MiddleLeft, 100, 100 + size.x},
                          {TextAlignment::MiddleCenter, 300 - size.x / 2, 300 + size.x / 2},
                          {TextAlignment::LowerRight, 500 - size.x, 500}};
    for (const Case& c : cases) {
        std::vector<UiVertex> out;
        AppendText(out, "1,234 KMH", rect, {30, FontStyle::Bold, c.alignment, {}}, fonts);
        ASSERT_EQ(out.size(), 8u * 6);  // one quad per glyph, none for the blank
        UiRect ink = Bounds(out);
        // glyph boxes carry the distance field's margin of a few units
        EXPECT_NEAR(ink.x, c.left, 6);
        EXPECT_NEAR(ink.x + ink.width, c.right, 6);
        EXPECT_GT(ink.y, 100 - 6);
        EXPECT_LT(ink.y + ink.height, 160 + 6);
    }
    std::vector<UiVertex> lines;
    AppendText(lines, "A\nB", rect, {30, FontStyle::Normal, TextAlignment::UpperLeft, {}}, fonts);
    ASSERT_EQ(lines.size(), 12u);
    // Vertices 0 and 6 are the same corner of the quads for A and B. With y pointing up the second
    // line lies lower, by more than 25 units at size 30.
    EXPECT_GT(lines[0].position.y, lines[6].position.y + 25);
}

TEST(UiFonts, AMissingFontIsSaidOnceAndDrawsNoText) {
    UiAtlas atlas(64, 64);
    // The capture has to begin before the fonts are constructed, because the constructor is what
    // reports the missing file.
    Log::StartCapture();
    UiFonts fonts("/nonexistent/fonts", atlas);
    std::string log = Log::StopCapture();
    EXPECT_FALSE(fonts.available());
    EXPECT_NE(log.find("/nonexistent/fonts/DejaVuSans.ttf cannot be read"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    std::vector<UiVertex> out;
    // Drawing with unavailable fonts must be harmless to the caller: the list simply stays empty.
    AppendText(out, "Score", {0, 0, 100, 40}, {}, fonts);
    EXPECT_TRUE(out.empty());
}

TEST(UiAtlas, GrowsWithoutMovingWhatItHolds) {
    UiAtlas atlas(64, 64, 256);
    std::vector<uint8_t> glyph(30 * 30, 200);
    UiAtlas::Region first, later;
    ASSERT_TRUE(atlas.PackAlpha(30, 30, glyph.data(), first));
    // Thirteen glyphs of 30 by 30 need 11700 texels and the first atlas has 4096, so packing must
    // enlarge it along the way.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(atlas.PackAlpha(30, 30, glyph.data(), later));
    EXPECT_GT(atlas.width() * atlas.height(), 64 * 64);
    // The region from the first packing is used with the width of the grown atlas. This only finds
    // the glyph if growing keeps its coordinates and copies the rows to the new stride. Texels are
    // four bytes, with the packed value in the alpha byte.
    const uint8_t* texel = &atlas.pixels()[(std::size_t(first.y) * atlas.width() + std::size_t(first.x)) * 4];
    EXPECT_EQ(texel[3], 200);
    // Each side is longer than the limit of 256 given to the constructor, so no growth can make
    // room and packing has to report failure.
    std::vector<uint8_t> huge(300 * 300, 1);
    EXPECT_FALSE(atlas.PackAlpha(300, 300, huge.data(), later));
}

/// A picture of `size` texels a side made by `texel(x, y)` (straight RGBA).
TexturePtr Picture(int size, const std::function<std::array<uint8_t, 4>(float x, float y)>& texel) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = size;
    // Rows are stored from y = 0 on, and the function is asked at texel centres, so texel 3 is
    // seen as 3.5.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (uint8_t c : texel(x + 0.5f, y + 0.5f)) t->rgba.push_back(c);
    return t;
}

// A point is inside when it lies on the same side of all three edges, whichever way the triangle
// winds. The small tolerance accepts points on an edge, so a texel centre on the seam between two
// triangles is not missed.
bool Inside(const std::vector<UiVertex>& v, Vec2 p) {
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        auto side = [&](Vec2 e0, Vec2 e1) {
            return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x);
        };
        float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        if ((s0 >= -1e-3f && s1 >= -1e-3f && s2 >= -1e-3f) || (s0 <= 1e-3f && s1 <= 1e-3f && s2 <= 1e-3f))
            return true;
    }
    return false;
}

TEST(UiGeometry, PicturesFollowTheirOutlineAndPlainPartsNeedNoSampling) {
    UiAtlas atlas(128, 128);
    // a white disc with a soft edge, as round buttons are
    const TexturePtr disc = Picture(32, [](float x, float y) {
        // Full cover up to 13.5 texels from the centre, none from 14.5 on, and a linear ramp
        // between: at distance 14 the cover is 0.5 and the alpha 128.
        float cover = std::clamp(14.5f - std::hypot(x - 16, y - 16), 0.0f, 1.0f);
        return std::array<uint8_t, 4>{255, 255, 255, uint8_t(std::lround(cover * 255))};
    });
    const UiAtlas::Region uv = atlas.Picture(disc);
    const UiRect rect{100, 50, 64, 64};  // two units a texel
    const Color32 tint{40, 50, 60, 200};
    std::vector<UiVertex> out;
    AppendImage(out, rect, {uv}, tint, &atlas);
    ASSERT_FALSE(out.empty());
    // the clear corners are left out, and nothing that shows is
    EXPECT_LT(Area(out), 0.9f * rect.width * rect.height);
    // Picture rows count down from the top while canvas y goes up, hence the flip: texel (0, 0)
    // has its centre at (101, 113). Each texel with any alpha at all must be covered, so an
    // outline that trims the soft edge fails here.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (disc->rgba[(y * 32 + x) * 4 + 3] > 0) {
                EXPECT_TRUE(Inside(out, {rect.x + 2 * (x + 0.5f), rect.y + rect.height - 2 * (y + 0.5f)}))
                    << x << "," << y;
            }
    // the white middle samples only the white texel, in the tint; the ring around it samples the disc
    float plainArea = 0;
    for (std::size_t i = 0; i < out.size(); i += 3) {
        std::vector<UiVertex> triangle(out.begin() + i, out.begin() + i + 3);
        // The flag is clear on the first triangle and set on each later one, tying the pieces
        // together as one shape.
        EXPECT_EQ(out[i].sameShape, i > 0) << "the pieces of one image never overlap";
        if (out[i].texels != UiTexels::White) continue;
        plainArea += Area(triangle);
        for (const UiVertex& v : triangle) {
            // All three corners share one texture coordinate, so nothing varies across the
            // triangle and its colour comes from the vertices alone.
            EXPECT_EQ(v.uv.x, atlas.White().x);
            EXPECT_EQ(v.uv.y, atlas.White().y);
            EXPECT_EQ(v.color, tint);
        }
    }
    // A loose lower limit of about 1229 square units; the fully white part of the disc covers
    // roughly 2290, so a coarser outline still passes.
    EXPECT_GT(plainArea, 0.3f * rect.width * rect.height);

    // an opaque picture that darkens evenly from top to bottom, cut in nine: the middle row of cells is
    // drawn in its own colours (at its edges the clamped sampling is flat, so those sample the picture)
    const TexturePtr shaded = Picture(16, [](float, float y) {
        // Row 0 has red 255 and each row below it 4 less, down to 195 in row 15. Alpha is full
        // everywhere, which is why the sampled cells are expected to be marked Opaque.
        return std::array<uint8_t, 4>{uint8_t(255 - 4 * int(y)), 255, 255, 255};
    });
    out.clear();
    AppendImage(out, {0, 0, 40, 80}, {atlas.Picture(shaded), 4, 8}, {255, 255, 255, 255}, &atlas);
    ASSERT_EQ(out.size(), 9u * 6);
    int plain = 0;
    for (const UiVertex& v : out) {
        if (v.texels != UiTexels::White) {
            EXPECT_EQ(v.texels, UiTexels::Opaque);
            continue;
        }
        ++plain;
        // Borders 8 units high in a rectangle 80 high put the middle row between y 8 and y 72, so
        // its vertices can only lie on those two lines.
        ASSERT_TRUE(v.position.y == 8 || v.position.y == 72) << v.position.y;
        // rows 3 and 4 blended at the top edge of the middle, rows 11 and 12 at its bottom
        EXPECT_NEAR(v.color.r, v.position.y == 72 ? 255 - 4 * 3.5f : 255 - 4 * 11.5f, 1.0f);
    }
    EXPECT_EQ(plain, 3 * 6);

    // a clear picture draws nothing; without the atlas a picture is drawn whole, as before
    out.clear();
    AppendImage(out, rect, {atlas.Picture(Picture(8, [](float, float) { return std::array<uint8_t, 4>{}; }))},
                tint, &atlas);
    EXPECT_TRUE(out.empty());
    // With no atlas passed the picture's texels cannot be examined, so the result is one full quad
    // marked Any.
    AppendImage(out, rect, {uv}, tint);
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].texels, UiTexels::Any);
}

/// Counts its calls and tints every vertex red, the way a gradient would.
class CountingModifier : public Component, public UiVertexModifier {
    LS_COMPONENT(CountingModifier)
  public:
    int calls = 0;
    void ModifyMesh(UiVertexList& vertices) override {
        ++calls;
        for (int i = 0; i < vertices.Count(); ++i) {
            // The vertex is a local copy, so the change only takes effect through Set.
            UiVertex v = vertices.Get(i);
            v.color = {255, 0, 0, 255};
            vertices.Set(i, v);
        }
    }
};
LS_REGISTER_COMPONENT(CountingModifier) {}

TEST(UiVertexModifier, RunsOncePerRebuildAndRebuildsFollowChanges) {
    TestScene scene;
    GameObject& root = scene->CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    GameObject& bar = scene->CreateObject("Bar", &root.transform());
    bar.AddComponent<RectTransform>();
    Image& image = bar.AddComponent<Image>();
    auto& modifier = bar.AddComponent<CountingModifier>();
    UiFonts& fonts = UiFonts::Shared();

    // The return value tells whether anything was rebuilt; the modifier's counter shows whether
    // this element was part of it.
    EXPECT_TRUE(canvas.RefreshMesh({1280, 720}, fonts));
    EXPECT_EQ(modifier.calls, 1);
    EXPECT_EQ(canvas.vertices().at(0).color, (Color32{255, 0, 0, 255}));
    EXPECT_FALSE(canvas.RefreshMesh({1280, 720}, fonts));
    image.SetColor(image.color());  // the same colour is no change
    EXPECT_FALSE(canvas.RefreshMesh({1280, 720}, fonts));
    EXPECT_EQ(modifier.calls, 1);

    image.SetFillAmount(0.5f);
    EXPECT_TRUE(canvas.RefreshMesh({1280, 720}, fonts));
    EXPECT_EQ(modifier.calls, 2);
    bar.GetComponent<RectTransform>()->SetAnchoredPosition({10, 0});
    canvas.RefreshMesh({1280, 720}, fonts);
    EXPECT_EQ(modifier.calls, 3);
    // Both screens are 16:9, so the canvas keeps its size in its own units. The square screen
    // below changes that size and forces a new layout.
    canvas.RefreshMesh({1920, 1080}, fonts);  // the same canvas size: nothing moves
    EXPECT_EQ(modifier.calls, 3);
    canvas.RefreshMesh({1000, 1000}, fonts);
    EXPECT_EQ(modifier.calls, 4);

    // another element changing leaves this one alone
    GameObject& other = scene->CreateObject("Other", &root.transform());
    other.AddComponent<RectTransform>();
    auto& label = other.AddComponent<Label>();
    // This refresh takes in the new label first, so that the next one has only the text change to
    // deal with.
    canvas.RefreshMesh({1000, 1000}, fonts);
    label.SetText("12 KMH");
    canvas.RefreshMesh({1000, 1000}, fonts);
    EXPECT_EQ(modifier.calls, 4);
}

}  // namespace
}  // namespace ls::test
