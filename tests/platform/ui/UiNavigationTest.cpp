/*
 * Drives the focus of a canvas through its navigation object and through simulated keys, and
 * checks where the focus lands, what the focused control does and how its picture shows it. Tab
 * order and arrow movement are tested first, then the controls that use a move themselves instead
 * of passing the focus on. The bound operations write to a call list, whose order is part of the
 * expectation. The last tests cover the ring drawn behind a focused picture and the default
 * control, which takes the focus while a frame runs.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFonts.h"
#include "support/UiTestScene.h"

namespace ls::test {
namespace {

using Calls = std::vector<std::string>;

// With nothing focused, the first step forward goes to the first control instead of skipping it.
TEST(UiNavigation, FocusStartsAtTheFirstControlAndTabGoesRoundSkippingTouchOnlyOnes) {
    UiTestScene ui;
    UiNavigation& nav = ui.canvas().navigation();
    EXPECT_EQ(nav.focused(), nullptr);
    nav.Next();
    // drawing order is Play, Right (touch only), Sound, Volume, Mode
    const char* order[] = {"Play", "Sound", "Volume", "Mode", "Play"};
    // Each round checks before it steps, so the repeated Play at the end proves that going on from
    // Mode wraps round. The step back from Play below proves the same for the other direction.
    for (const char* name : order) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nav.focused(), &ui.Get<Selectable>(name));
        nav.Next();
    }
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
    // Volume appears only with Up because a slider uses Right for its value. Mode with Down leaves
    // the control because its list is closed; an open list would take the move itself.
    const Case cases[] = {
        {"Play", NavDirection::Right, "Sound"}, {"Play", NavDirection::Up, "Volume"},
        {"Sound", NavDirection::Left, "Play"},  {"Volume", NavDirection::Up, "Mode"},
        {"Mode", NavDirection::Down, "Sound"},  {"Play", NavDirection::Down, "Play"},  // nothing below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // A new scene for each case keeps a move in one from affecting the next.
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
    EXPECT_EQ(ui.Get<Slider>("Volume").value(), 6);
    EXPECT_EQ(nav.focused(), &ui.Get<Selectable>("Volume"));

    nav.Focus(&ui.Get<Selectable>("Mode"));
    nav.Submit();  // opens the list
    EXPECT_TRUE(ui.Get<Dropdown>("Mode").isOpen());
    // While the list is open, moves change the highlighted option and the focus stays on Mode.
    // Nothing is chosen until the Submit that follows.
    nav.Move(NavDirection::Down);
    nav.Move(NavDirection::Down);
    nav.Move(NavDirection::Down);  // the highlight stops at the last option
    nav.Submit();
    EXPECT_EQ(ui.Get<Dropdown>("Mode").value(), 2);
    // Opens the list again and leaves it through Cancel, which must not choose: the call list at
    // the end holds a single Choose.
    nav.Submit();
    nav.Cancel();
    EXPECT_FALSE(ui.Get<Dropdown>("Mode").isOpen());

    nav.Focus(&ui.Get<Selectable>("Sound"));
    nav.Submit();
    nav.Focus(&ui.Get<Selectable>("Play"));
    nav.Submit();
    // Only changes of value and clicks are recorded, in the order they happened. Moving the focus
    // and opening the list add nothing.
    EXPECT_EQ(ui.Calls(), (Calls{"Steer(6)", "Choose(2)", "Flag(true)", "Click"}));
}

TEST(UiNavigation, KeyboardDrivesItAndFocusShowsOnThePicture) {
    UiTestScene ui;
    // The first Tab gives Play the focus, the second moves it on to Sound.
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
    // No frame runs between hiding the control and this check, so the focus must already be gone
    // when it is asked for.
    EXPECT_EQ(ui.canvas().navigation().focused(), nullptr);
    // With no focus a direction key has no starting point and picks the first available control.
    // Play is hidden, so that is Sound.
    ui.Key(Key::Down);
    EXPECT_EQ(ui.canvas().navigation().focused(), &sound);
}

// The extent of some of an element's vertices.
UiRect Extent(const std::vector<UiVertex>& vertices, std::size_t from, std::size_t to) {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (std::size_t i = from; i < to && i < vertices.size(); ++i) {
        lo = {std::min(lo.x, vertices[i].position.x), std::min(lo.y, vertices[i].position.y)};
        hi = {std::max(hi.x, vertices[i].position.x), std::max(hi.y, vertices[i].position.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TEST(UiNavigation, TheFocusedControlWearsARingBehindItsPictureAndOnlyWhileFocused) {
    UiTestScene ui;
    Selectable& play = ui.Get<Selectable>("Play");
    play.focusRingColor = Color{1, 0, 0, 1};
    const Image& picture = ui.Get<Image>("Play");
    // A change of focus shows in the vertices only after the mesh is refreshed, so each step below
    // draws before it looks.
    auto draw = [&] { ui.canvas().RefreshMesh({1280, 720}, UiFonts::Shared()); };
    draw();
    const std::size_t plain = picture.vertices().size();
    ASSERT_GT(plain, 0u);
    ui.Key(Key::Tab);
    ASSERT_EQ(ui.canvas().navigation().focused(), &play);
    draw();
    const auto& vertices = picture.vertices();
    ASSERT_EQ(vertices.size(), 2 * plain) << "the picture once more, as the ring";
    // The first half of the list is the ring and the second half the picture. Later vertices are
    // drawn on top, so this order leaves only the rim of the ring showing.
    const UiRect ring = Extent(vertices, 0, plain), own = Extent(vertices, plain, 2 * plain);
    EXPECT_EQ(vertices.front().color, (Color32{255, 0, 0, 255})) << "drawn first, in the ring's colour";
    // The ring is the picture grown by its width on every side: the left edge moves out once,
    // while width and height grow by twice as much.
    EXPECT_NEAR(ring.x, play.rect().x - play.focusRingWidth, 1e-3f);
    EXPECT_NEAR(ring.width, play.rect().width + 2 * play.focusRingWidth, 1e-3f);
    EXPECT_NEAR(ring.height, play.rect().height + 2 * play.focusRingWidth, 1e-3f);
    EXPECT_EQ(own, play.rect());
    ui.Key(Key::Tab);
    draw();
    EXPECT_EQ(picture.vertices().size(), plain) << "the focus went on: no ring";
}

TEST(UiNavigation, APanelsDefaultControlTakesTheFocusWheneverItShowsAndNothingHasIt) {
    UiTestScene ui;
    UiNavigation& nav = ui.canvas().navigation();
    Selectable& sound = ui.Get<Selectable>("Sound");
    Selectable& play = ui.Get<Selectable>("Play");
    EXPECT_EQ(nav.focused(), nullptr) << "no control is the default: nothing has the focus";
    // Setting the flag alone is not enough for the check; a frame has to run for the default to
    // take the focus.
    sound.defaultFocus = true;
    ui.scene.Run(1);
    EXPECT_EQ(nav.focused(), &sound);
    EXPECT_TRUE(sound.isFocused());
    ui.Key(Key::Return);
    EXPECT_TRUE(ui.Get<Toggle>("Sound").isOn()) << "Enter presses the control that shows the focus";

    nav.Focus(&play);
    ui.scene.Run(1);
    EXPECT_EQ(nav.focused(), &play) << "the default does not take the focus from another control";
    // the panel closes and opens again: it starts on its default, not where the focus was
    play.gameObject().SetActive(false);
    sound.gameObject().SetActive(false);
    ui.scene.Run(1);
    EXPECT_EQ(nav.focused(), nullptr);
    EXPECT_FALSE(play.isFocused());
    play.gameObject().SetActive(true);
    sound.gameObject().SetActive(true);
    ui.scene.Run(1);
    // Play comes earlier in the drawing order and held the focus last, so only the default flag
    // can explain Sound getting it here.
    EXPECT_EQ(nav.focused(), &sound);
}

}  // namespace
}  // namespace ls::test
