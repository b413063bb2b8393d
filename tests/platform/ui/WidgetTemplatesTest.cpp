/*
 * Loads a scene holding copies of the shared widget templates and checks that each copy keeps its
 * own texts, pictures and operation. The fixture finds objects by their path below the canvas,
 * presses them through the pointer input and reads what the bound operations wrote to the probe's
 * log. That log outlives a single test, so it is cleared before each one and emptied whenever it
 * is read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/TestScene.h"
#include "support/UiProbe.h"

namespace ls::test {
namespace {

using Calls = std::vector<std::string>;

// The game's shared widget templates (content/templates/Ui*.json) as a menu places them: the fixture
// scene sets their texts, pictures and bound operations through its copies.
struct WidgetShelf : ::testing::Test {
    TestScene scene;
    void SetUp() override {
        UiProbe::Log().clear();
        scene->LoadSceneNow("WidgetShelf");
        // One frame runs before the first check, so the tests see the widgets after the scene has
        // been updated once.
        scene.Run(1);
    }
    GameObject& Object(const std::string& path) {
        Transform* t = scene->Find("Canvas")->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    std::string Text(const std::string& path) { return Object(path).GetComponent<Label>()->text(); }
    // Press and release are set in separate frames, so the scene sees the pointer down and then up
    // at the same point. The path must name the object that carries the Selectable, since its
    // rectangle gives that point.
    void Click(const std::string& path) {
        const Vec2 at = Object(path).GetComponent<Selectable>()->rect().center();
        scene->input().SetPointer(kMouseFinger, at, true);
        scene.Run(1);
        scene->input().SetPointer(kMouseFinger, at, false);
        scene.Run(1);
    }
    Calls TakeCalls() {
        Calls calls;
        // Swapping with an empty list hands over the calls and clears the log in one step, so each
        // check sees only what happened since the one before.
        calls.swap(UiProbe::Log());
        return calls;
    }
};

TEST_F(WidgetShelf, AButtonCopyShowsItsOwnLabelAndCallsItsOwnOperation) {
    EXPECT_EQ(Text("Ok/Text"), "OK");
    Click("Ok");
    EXPECT_EQ(TakeCalls(), (Calls{"Click"}));
}

TEST_F(WidgetShelf, EachSettingsRowShowsItsCaptionWithItsControlBesideItAndCallsItsOperation) {
    struct Case {
        const char* row;
        const char* caption;
        const char* control;
        std::function<void(GameObject&)> change;
        Calls calls;
    };
    const Case cases[] = {
        {"Volume",
         "VOLUME",
         "Slider",
         [](GameObject& c) { c.GetComponent<Slider>()->SetValue(7); },
         {"Steer(7)"}},
        {"Sound",
         "SOUND",
         "Toggle",
         [](GameObject& c) { c.GetComponent<Toggle>()->SetIsOn(true); },
         {"Flag(true)"}},
        {"Mode",
         "MODE",
         "List",
         [](GameObject& c) { c.GetComponent<Dropdown>()->SetValue(1); },
         {"Choose(1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The caption label sits on the row object itself, and the control is a child of that row.
        EXPECT_EQ(Text(c.row), c.caption);
        GameObject& control = Object(std::string(c.row) + "/" + c.control);
        // on the caption's line, to its right
        const UiRect caption = Object(c.row).GetComponent<RectTransform>()->rect();
        const UiRect placed = control.GetComponent<Selectable>()->rect();
        // Equal centres put both on one line even when their heights differ. The next check allows
        // a gap between them but no overlap.
        EXPECT_FLOAT_EQ(placed.center().y, caption.center().y);
        EXPECT_GE(placed.x, caption.x + caption.width);
        // The value is set from code, not by a click, and still has to call the bound operation
        // exactly once.
        c.change(control);
        EXPECT_EQ(TakeCalls(), c.calls);
    }
    // the slider's value shows next to it as the panel that owns it writes it; the list shows its choice
    EXPECT_EQ(Object("Volume/Slider").GetComponent<Slider>()->maxValue(), 10);
    // Relies on the Mode case above having set option 1: the caption inside the list must have
    // followed that choice.
    EXPECT_EQ(Text("Mode/List/Caption"), "Hard");
}

TEST_F(WidgetShelf, APricedTileShowsTheNamePricePictureAndLockItsCopySets) {
    struct Case {
        const char* tile;
        const char* name;
        const char* picture;
        bool locked, priced;
        const char* said;
    };
    const Case cases[] = {
        {"Locked", "RACER 3", "ComboIcon", true, true, "Say(Racer_3)"},
        {"Owned", "RACER 1", "SecondIcon", false, false, "Say(Racer_1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        const std::string tile = c.tile;
        EXPECT_EQ(Text(tile + "/Name"), c.name);
        EXPECT_EQ(Object(tile + "/Picture").GetComponent<Image>()->sprite().name, c.picture);
        EXPECT_EQ(Object(tile + "/Lock").activeSelf(), c.locked);
        EXPECT_EQ(Object(tile + "/Price").activeSelf(), c.priced);
        // The price text is read only where the price is shown; the owned tile hides that object.
        if (c.priced) {
            EXPECT_EQ(Text(tile + "/Price"), "2500");
        }
        // a locked tile still answers a click, so the shop can offer to buy it
        Click(tile);
        // The argument comes from the copy, so two tiles made from one template must report
        // different names.
        EXPECT_EQ(TakeCalls(), (Calls{c.said}));
    }
}

}  // namespace
}  // namespace ls::test
