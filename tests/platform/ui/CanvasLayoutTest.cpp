/*
 * Checks how UI elements get their rectangles: the scale and size of a canvas for a window, the
 * placing of one element inside its parent, and the layout of a small canvas with its updates.
 * Rectangles are in canvas units, which are window pixels divided by the scale, and y goes up from
 * the lower edge. Refresh has to run before a rect is read, and it returns whether anything was
 * recomputed.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/RectTransform.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

TEST(CanvasScale, MatchesTheSmallerRatioSoTheReferenceAreaAlwaysFits) {
    struct Case {
        Vec2 window;
        float scale;
        Vec2 size;
    };
    // The scale is the smaller of width / 1280 and height / 720, and the size is the window
    // divided by it. For 640 x 720 the ratios are 0.5 and 1, so 0.5 gives 1280 x 1440. An empty
    // window takes scale 1, as 0 could not be divided by.
    const Case cases[] = {
        {{1280, 720}, 1, {1280, 720}},
        {{1920, 1080}, 1.5f, {1280, 720}},  // the reference shape
        {{2560, 720}, 1, {2560, 720}},      // wider: more room across
        {{1280, 1024}, 1, {1280, 1024}},    // taller: more room up and down
        {{640, 720}, 0.5f, {1280, 1440}},   // narrow: scaled down to fit the width
        {{0, 0}, 1, {0, 0}},                // a minimised window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        EXPECT_FLOAT_EQ(CanvasScale({1280, 720}, c.window), c.scale);
        EXPECT_EQ(CanvasSize({1280, 720}, c.window), c.size);
    }
}

TEST(PlaceRect, AnchorsPivotAndOffsets) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        UiRect expected;
    };
    const UiRect parent{100, 50, 400, 200};
    // The size is the anchors' span of the parent plus sizeDelta; the pivot sits at its own
    // fraction of that span, moved by position. Lower-right corner: 100 + 400 - 10 = 490, and with
    // the pivot on the right edge the element starts at 490 - 40 = 450. Stretched with margins:
    // 400 - 20 = 380 wide around the middle at 300, so it starts at 110.
    const Case cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140, 40, 20}},
        {"lower-right corner, pivot there", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {40, 20}, {450, 60, 40, 20}},
        {"top edge, pivot at the top",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 1},
         {0, -5},
         {100, 30},
         {250, 215, 100, 30}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        {"stretched across, fixed height", {0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 30}, {100, 58, 400, 30}},
        {"moved pivot of a stretch", {0, 0}, {1, 1}, {0, 0}, {15, 5}, {0, 0}, {115, 55, 400, 200}},
    };
    TestScene scene;
    auto& rt = scene->CreateObject("E").AddComponent<RectTransform>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One element serves all the rows, so all five values are set each time; one left out
        // would carry over from the row before.
        rt.SetAnchorMin(c.anchorMin);
        rt.SetAnchorMax(c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.position);
        rt.SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(PlaceRect(parent, &rt, {}), c.expected);
    }
    // Without a RectTransform the parent's rect is passed on at full size, shifted by the offset:
    // 100 + 3 and 50 + 4.
    EXPECT_EQ(PlaceRect(parent, nullptr, {3, 4}), (UiRect{103, 54, 400, 200}));
}

// a canvas with a corner panel, a label inside it and a plain container in between
struct LayoutScene {
    TestScene scene;
    Canvas* canvas;
    RectTransform *panel, *label;
    GameObject* group;

    LayoutScene() {
        GameObject& root = scene->CreateObject("Canvas");
        canvas = &root.AddComponent<Canvas>();
        GameObject& p = scene->CreateObject("Panel", &root.transform());
        panel = &p.AddComponent<RectTransform>();
        // Anchors and pivot share the upper-right corner, so the panel reaches inwards from it: in
        // 1280 x 720 units it starts at 1080, 620.
        panel->SetAnchorMin({1, 1});
        panel->SetAnchorMax({1, 1});
        panel->SetPivot({1, 1});
        panel->SetSizeDelta({200, 100});
        // Has no RectTransform, so the label below it is placed in the panel's rect.
        group = &scene->CreateObject("Group", &p.transform());
        label = &scene->CreateObject("Label", &group->transform()).AddComponent<RectTransform>();
        label->SetAnchorMin({0, 0});
        label->SetAnchorMax({1, 0});
        label->SetPivot({0.5f, 0});
        // Across, the label is the panel's width less 20, so 180 from x 1090; it stands 40 high on
        // the panel's lower edge.
        label->SetSizeDelta({-20, 40});
    }
};

TEST(CanvasLayout, CornerAnchoredElementsFollowTheWindowAtEverySize) {
    LayoutScene s;
    struct Case {
        Vec2 window;
        UiRect panel, label;
    };
    // 1920 x 1080 has the reference shape, so its rects equal the first row's. At 2560 x 1080 the
    // scale is 1.5, which leaves 1706.667 units across, less 200 for the panel. At 800 x 800 it is
    // 0.625, a square of 1280 units, so the panel starts at y 1180.
    const Case cases[] = {
        {{1280, 720}, {1080, 620, 200, 100}, {1090, 620, 180, 40}},
        {{1920, 1080}, {1080, 620, 200, 100}, {1090, 620, 180, 40}},
        {{2560, 1080}, {1506.667f, 620, 200, 100}, {1516.667f, 620, 180, 40}},
        {{800, 800}, {1080, 1180, 200, 100}, {1090, 1180, 180, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y);
        s.canvas->Refresh(c.window);
        for (auto [rt, want] : {std::pair{s.panel, c.panel}, std::pair{s.label, c.label}}) {
            EXPECT_NEAR(rt->rect().x, want.x, 1e-3f);
            EXPECT_NEAR(rt->rect().y, want.y, 1e-3f);
            EXPECT_NEAR(rt->rect().width, want.width, 1e-3f);
            EXPECT_NEAR(rt->rect().height, want.height, 1e-3f);
        }
    }
}

TEST(CanvasLayout, RecomputesOnlyWhatChanged) {
    LayoutScene s;
    CanvasLayout& layout = s.canvas->layout();
    EXPECT_TRUE(s.canvas->Refresh({1280, 720}));
    EXPECT_FALSE(s.canvas->Refresh({1280, 720}));
    uint64_t version = layout.version();

    // the same value again, or a move of something outside the canvas, changes nothing
    s.panel->SetSizeDelta({200, 100});
    GameObject& elsewhere = s.scene->CreateObject("Elsewhere");
    elsewhere.transform().SetLocalPosition({5, 0, 0});
    s.scene->CreateObject("Moved").transform().SetParent(&elsewhere.transform(), false);
    EXPECT_FALSE(s.canvas->Refresh({1280, 720}));
    EXPECT_EQ(layout.version(), version) << "a re-parenting outside the canvas";

    // the transform position moves an element and its children
    s.group->transform().SetLocalPosition({0, 30, 0});
    EXPECT_TRUE(s.canvas->Refresh({1280, 720}));
    // The group's 30 is added to the label's 620, while the panel above the group keeps its place.
    EXPECT_EQ(s.label->rect().y, 650);
    EXPECT_EQ(s.panel->rect().y, 620);

    // a new parent, or a hidden one, redoes the list
    s.group->SetActive(false);
    s.canvas->Refresh({1280, 720});
    // Only the panel is left: hiding the group takes the label below it out of the list too.
    EXPECT_EQ(layout.elements().size(), 1u);
    s.group->SetActive(true);
    s.group->transform().SetParent(&s.canvas->transform(), false);
    s.canvas->Refresh({1280, 720});
    ASSERT_EQ(layout.elements().size(), 3u);
    // The list runs panel, group, label, a parent ahead of its child, and leaves out the canvas
    // itself.
    EXPECT_EQ(layout.elements()[1].object, s.group);
    // Directly under the canvas the group passes on the full 1280, and the label takes 20 less.
    EXPECT_EQ(s.label->rect().width, 1260);
}

}  // namespace
}  // namespace ls::test
