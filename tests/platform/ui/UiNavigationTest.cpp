/*
 * Checks how focus moves between controls by Tab, arrows and code, and what submit and cancel do
 * to the focused one. Most tests drive the canvas's UiNavigation directly, and the last goes
 * through key presses. A focused control may use a move itself, as a slider or an open list does;
 * otherwise the focus goes to a neighbour.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "support/UiTestScene.h"

namespace ls::test {
namespace {

using Calls = std::vector<std::string>;

TEST(UiNavigation, FocusStartsAtTheFirstControlAndTabGoesRoundSkippingTouchOnlyOnes) {
    UiTestScene ui;
    UiNavigation& nav = ui.canvas().navigation();
    EXPECT_EQ(nav.focused(), nullptr);
    nav.Next();
    // drawing order is Play, Right (touch only), Sound, Volume, Mode
    const char* order[] = {"Play", "Sound", "Volume", "Mode", "Play"};
    for (const char* name : order) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nav.focused(), &ui.Get<Selectable>(name));
        nav.Next();
    }
    // The loop's last step has already moved on to Sound, so the focus returns to Play before
    // stepping back past the start.
    nav.Focus(&ui.Get<Selectable>("Play"));
    nav.Previous();
    EXPECT_EQ(nav.focused(), &ui.Get<Selectable>("Mode"));
}

TEST(UiNavigation, ArrowsMoveToTheNearestControlThatWay) {
    struct Case {
        const char* from;
        NavDirection direction;
        const char* to;
    };
    // Volume lets Up through to Mode, though it uses Right for itself in the next test.
    const Case cases[] = {
        {"Play", NavDirection::Right, "Sound"}, {"Play", NavDirection::Up, "Volume"},
        {"Sound", NavDirection::Left, "Play"},  {"Volume", NavDirection::Up, "Mode"},
        {"Mode", NavDirection::Down, "Sound"},  {"Play", NavDirection::Down, "Play"},  // nothing below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        UiTestScene ui;
        UiNavigation& nav = ui.canvas().navigation();
        nav.Focus(&ui.Get<Selectable>(c.from));
        nav.Move(c.direction);
        EXPECT_EQ(nav.focused(), &ui.Get<Selectable>(c.to));
    }
}

TEST(UiNavigation, ControlsUseMovesAndSubmitsTheirOwnWay) {
    UiTestScene ui;
    UiNavigation& nav = ui.canvas().navigation();
    nav.Focus(&ui.Get<Selectable>("Volume"));
    nav.Move(NavDirection::Right);  // the slider steps a tenth of its span and keeps the focus
    // The span is 0 to 10, so one step takes 5 to 6.
    EXPECT_EQ(ui.Get<Slider>("Volume").value(), 6);
    EXPECT_EQ(nav.focused(), &ui.Get<Selectable>("Volume"));

    nav.Focus(&ui.Get<Selectable>("Mode"));
    nav.Submit();  // opens the list
    EXPECT_TRUE(ui.Get<Dropdown>("Mode").isOpen());
    nav.Move(NavDirection::Down);
    nav.Move(NavDirection::Down);
    nav.Move(NavDirection::Down);  // the highlight stops at the last option
    nav.Submit();
    EXPECT_EQ(ui.Get<Dropdown>("Mode").value(), 2);
    // Opens the list again so that Cancel has something to close; the log below shows no second
    // Choose.
    nav.Submit();
    nav.Cancel();
    EXPECT_FALSE(ui.Get<Dropdown>("Mode").isOpen());

    nav.Focus(&ui.Get<Selectable>("Sound"));
    nav.Submit();
    nav.Focus(&ui.Get<Selectable>("Play"));
    nav.Submit();
    // Submitting Play gives Click alone, without the Flag calls of a press and release.
    EXPECT_EQ(ui.Calls(), (Calls{"Steer(6)", "Choose(2)", "Flag(true)", "Click"}));
}

TEST(UiNavigation, KeyboardDrivesItAndFocusShowsOnThePicture) {
    UiTestScene ui;
    // The first Tab focuses Play, and the second passes over the touch-only Right to Sound.
    ui.Key(Key::Tab);
    ui.Key(Key::Tab);
    Selectable& sound = ui.Get<Selectable>("Sound");
    EXPECT_EQ(ui.canvas().navigation().focused(), &sound);
    EXPECT_EQ(ui.Get<Image>("Sound").tint(), sound.highlightedColor);
    ui.Key(Key::Return);
    EXPECT_TRUE(ui.Get<Toggle>("Sound").isOn());
    ui.Key(Key::Left);
    EXPECT_EQ(ui.canvas().navigation().focused(), &ui.Get<Selectable>("Play"));
    EXPECT_EQ(ui.Get<Image>("Sound").tint(), sound.normalColor);

    // a hidden control loses the focus
    ui.Get<Button>("Play").gameObject().SetActive(false);
    EXPECT_EQ(ui.canvas().navigation().focused(), nullptr);
    // With nothing focused, an arrow starts at the first control available: Play is hidden and
    // Right is touch only, which leaves Sound.
    ui.Key(Key::Down);
    EXPECT_EQ(ui.canvas().navigation().focused(), &sound);
}

}  // namespace
}  // namespace ls::test
