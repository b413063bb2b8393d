#include <gtest/gtest.h>

#include <limits>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFonts.h"
#include "support/UiTestScene.h"

namespace ls::test {
namespace {

using Calls = std::vector<std::string>;

// The Play button covers (100..300, 100..180); the window is 1280 x 720, one pixel a canvas unit.

TEST(UiButton, ClicksOnlyWhenReleasedOverItAndAlwaysReportsPressAndRelease) {
    UiTestScene ui;
    ui.Press({150, 140});
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)"}));
    EXPECT_TRUE(ui.Get<Button>("Play").isPressed());
    ui.Release({150, 140});
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(false)", "Click"}));

    // dragged off before letting go: no click
    ui.Press({299, 179});
    ui.Press({320, 140});
    ui.Release({320, 140});
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)", "Flag(false)"}));

    // the caption on the button passes touches to it; a miss reaches nothing
    ui.Click({200, 140});
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)", "Flag(false)", "Click"}));
    ui.Click({99, 140});
    EXPECT_TRUE(ui.Calls().empty());
}

TEST(UiButton, ACanvasThatBlocksBelowTakesTheTouchesAndKeysOfTheCanvasesUnderIt) {
    UiTestScene ui;
    GameObject& cover = ui.scene->CreateObject("Cover");
    auto& canvas = cover.AddComponent<Canvas>();
    canvas.sortingOrder = 10;
    canvas.blocksBelow = true;
    ui.scene.Run(1);
    ui.Click({150, 140});
    ui.Key(Key::Return);
    EXPECT_TRUE(ui.Calls().empty());
    // a covering canvas that does not block, or one drawn below, lets them through
    canvas.blocksBelow = false;
    ui.Click({150, 140});
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)", "Flag(false)", "Click"}));
    canvas.blocksBelow = true;
    canvas.sortingOrder = -1;
    ui.Click({150, 140});
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)", "Flag(false)", "Click"}));
}

TEST(UiButton, HeldButtonCallsEveryFrameFromThePressToTheRelease) {
    UiTestScene ui;
    ui.Press({1080, 180});
    ui.scene.Run(2);
    EXPECT_EQ(ui.Calls(), (Calls{"Steer(1)", "Steer(1)", "Steer(1)"}));
    ui.Release({1080, 180});
    ui.scene.Run(2);
    EXPECT_TRUE(ui.Calls().empty());
}

TEST(UiButton, DisabledOrCoveredControlsTakeNoTouch) {
    UiTestScene ui;
    Button& play = ui.Get<Button>("Play");
    play.SetInteractable(false);
    ui.Click({150, 140});
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_EQ(ui.Get<Image>("Play").tint(), play.disabledColor);

    play.SetInteractable(true);
    ui.root->transform().Find("Cover")->gameObject().SetActive(true);
    ui.Click({150, 140});
    EXPECT_TRUE(ui.Calls().empty());
}

TEST(UiButton, TintFollowsHoverAndPress) {
    UiTestScene ui;
    Button& play = ui.Get<Button>("Play");
    Image& picture = ui.Get<Image>("Play");
    EXPECT_EQ(picture.tint(), play.normalColor);
    ui.scene->input().SetMousePosition({150, 140});
    ui.scene.Run(1);
    EXPECT_EQ(picture.tint(), play.highlightedColor);
    ui.Press({150, 140}, kMouseFinger);
    EXPECT_EQ(picture.tint(), play.pressedColor);
    ui.scene->input().SetMousePosition({600, 600});
    ui.Release({600, 600}, kMouseFinger);
    // a click focuses it, and focus looks highlighted too
    EXPECT_EQ(picture.tint(), play.highlightedColor);
}

TEST(UiButton, HiddenWhileHeldLetsGoWithARelease) {
    UiTestScene ui;
    ui.Press({150, 140});
    ui.Get<Button>("Play").gameObject().SetActive(false);
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)", "Flag(false)"}));
    ui.Release({150, 140});
    EXPECT_TRUE(ui.Calls().empty());
}

TEST(UiButton, ACallThatReplacesTheSceneEndsTheCanvasSafely) {
    UiTestScene ui;
    Button& play = ui.Get<Button>("Play");
    auto* probe = ui.root->transform().Find("Probe")->gameObject().GetComponent<UiProbe>();
    ASSERT_TRUE(play.onClick.Add(*probe, "Reload"));
    ASSERT_TRUE(play.onClick.Add(*probe, "Click"));
    ui.Click({150, 140});
    // the first call removed the button and with it the second call
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)", "Flag(false)", "Click", "Reload"}));
    EXPECT_NE(ui.scene->Find("Second"), nullptr);
    ui.scene.Run(2);
}

TEST(UiToggle, ClickFlipsItAndShowsTheMark) {
    UiTestScene ui;
    Toggle& sound = ui.Get<Toggle>("Sound");
    GameObject& mark = ui.root->transform().Find("Sound/Check")->gameObject();
    EXPECT_FALSE(sound.isOn());
    EXPECT_FALSE(mark.activeSelf());
    ui.Click({440, 140});
    EXPECT_TRUE(sound.isOn());
    EXPECT_TRUE(mark.activeSelf());
    ui.Click({440, 140});
    EXPECT_FALSE(sound.isOn());
    EXPECT_EQ(ui.Calls(), (Calls{"Flag(true)", "Flag(false)"}));
    // released elsewhere: unchanged; set from code without notice: no call
    ui.Press({440, 140});
    ui.Press({700, 140});
    ui.Release({700, 140});
    sound.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_TRUE(mark.activeSelf());
}

TEST(UiSlider, PressAndDragSetTheValueWithinItsEnds) {
    struct Case {
        float x;
        bool whole;
        float value;
    };
    // the slider spans x 100..500 for values 0..10
    const Case cases[] = {{200, false, 2.5f}, {232, false, 3.3f}, {232, true, 3}, {260, true, 4},
                          {40, false, 0},     {900, false, 10},   {500, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        UiTestScene ui;
        Slider& volume = ui.Get<Slider>("Volume");
        volume.SetWholeNumbers(c.whole);
        ui.Press({300, 320});
        ui.Press({c.x, 320});
        EXPECT_NEAR(volume.value(), c.value, 1e-4f);
        ui.Release({c.x, 320});
    }
}

TEST(UiSlider, ReportsEachChangeAndMovesItsFill) {
    UiTestScene ui;
    Slider& volume = ui.Get<Slider>("Volume");
    auto& fill = ui.Get<RectTransform>("Volume/Fill");
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.5f);
    ui.Press({200, 320});
    ui.Press({200, 320});  // held still: no change, no call
    ui.Press({600, 320});  // dragged past the end
    ui.Release({600, 320});
    EXPECT_EQ(ui.Calls(), (Calls{"Steer(2.5)", "Steer(10)"}));
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 1);
    EXPECT_FLOAT_EQ(ui.Get<RectTransform>("Volume/Fill").rect().width, 400);
    volume.SetValue(-3);
    EXPECT_EQ(volume.value(), 0);
    volume.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(volume.value(), 0);
}

TEST(UiDropdown, ClickOpensTheListAndAnOptionChoosesIt) {
    UiTestScene ui;
    Dropdown& mode = ui.Get<Dropdown>("Mode");
    EXPECT_EQ(ui.Get<Label>("Mode/Caption").text(), "Auto");
    ui.Click({850, 425});
    ASSERT_TRUE(mode.isOpen());
    // the options hang under the control, 50 high each: the third covers y 250..300, over the slider
    EXPECT_EQ(mode.OptionRect(2), (UiRect{700, 250, 300, 50}));
    ui.Click({850, 275});
    EXPECT_FALSE(mode.isOpen());
    EXPECT_EQ(mode.value(), 2);
    EXPECT_EQ(ui.Get<Label>("Mode/Caption").text(), "Wheel");
    EXPECT_EQ(ui.Get<Slider>("Volume").value(), 5);

    // a press elsewhere closes the list and chooses nothing
    ui.Click({850, 425});
    ui.Click({150, 140});
    EXPECT_FALSE(mode.isOpen());
    EXPECT_EQ(ui.Calls(), (Calls{"Choose(2)"}));
}

TEST(UiDropdown, OpenListIsDrawnOverTheCanvas) {
    UiTestScene ui;
    Canvas& canvas = ui.canvas();
    canvas.RefreshMesh({1280, 720}, UiFonts::Shared());
    std::size_t closed = canvas.vertices().size();
    ui.Click({850, 425});
    EXPECT_TRUE(canvas.RefreshMesh({1280, 720}, UiFonts::Shared()));
    EXPECT_GT(canvas.vertices().size(), closed);
    // the list's backdrop is the first thing after the canvas's own elements, spanning all three options
    float lowest = 1e9f;
    for (std::size_t i = closed; i < canvas.vertices().size(); ++i)
        lowest = std::min(lowest, canvas.vertices()[i].position.y);
    EXPECT_LE(lowest, 250);
}

TEST(UiPointers, EachFingerHoldsItsOwnControl) {
    UiTestScene ui;
    ui.Press({1080, 180}, 1);  // the left thumb holds the steering button
    ui.Press({150, 140}, 2);   // the right one presses Play
    ui.Press({1080, 180}, 3);  // a third finger on the held button takes nothing
    ui.Release({150, 140}, 2);
    ui.Release({1080, 180}, 3);
    EXPECT_EQ(ui.Calls(), (Calls{"Steer(1)", "Flag(true)", "Steer(1)", "Steer(1)", "Flag(false)", "Click",
                                 "Steer(1)", "Steer(1)"}));
    EXPECT_TRUE(ui.Get<Button>("Right").isPressed());
    EXPECT_EQ(ui.canvas().pointers().HeldBy(1), &ui.Get<Button>("Right"));
    ui.Release({1080, 180}, 1);
    EXPECT_FALSE(ui.Get<Button>("Right").isPressed());
}

}  // namespace
}  // namespace ls::test
