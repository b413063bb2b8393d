/*
 * Runs the ride's pause menu inside loaded scenes, advancing them frame by frame and looking at
 * what a player would notice: time, sound, panels, controls and stored settings. Tests write
 * preferences first, then load the ride, then act through keys, pointer, control values or direct
 * calls on the menu. The store outlives a scene load, so it carries settings from one ride to the
 * next, while object pointers belong to the ride they were found in. Time scale and audio pause
 * are scene-wide state that a pause must change together and an exit must restore.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFonts.h"
#include "ride/CollisionController.h"
#include "ride/PauseMenu.h"
#include "rider/CameraShake.h"
#include "rider/InputSystem.h"
#include "rider/VehicleAudio.h"
#include "support/RideFixture.h"

namespace ls::test {
namespace {

// Holds the pointers into the loaded ride for one test. They are borrowed from the scene, so they
// stay good only until the next load; a test that loads again must fetch them again, through Start
// or by hand.
struct PauseFixture : ::testing::Test, RideFixture {
    PauseMenu* menu = nullptr;

    // the controls' ride: the display with its input system, the chase camera with its shake, and the
    // game's bike with its sound
    void Start() {
        // Preferences that should shape the opening must be in the store before this call. Tests
        // call Start repeatedly in a loop to get a fresh ride, and every pointer set here is then
        // replaced.
        Load("ControlsRide");
        menu = scene->FindObjectOfType<PauseMenu>();
        ASSERT_NE(menu, nullptr);
        scene.Run(1);
        input = scene->FindObjectOfType<InputSystem>();
        shake = scene->FindObjectOfType<CameraShake>();
        sound = scene->FindObjectOfType<VehicleAudio>();
        // ASSERT macros return from the function they stand in, which is why Start returns void.
        ASSERT_TRUE(input && shake && sound);
    }
    float EngineVolume() { return sound->engineSource->volume(); }
    InputSystem* input = nullptr;
    CameraShake* shake = nullptr;
    VehicleAudio* sound = nullptr;
    // True only when the clock is stopped, the audio is paused and the panel is open, all at once.
    // A false result therefore proves only that one of the three is missing, so tests of a resume
    // also check the parts one by one.
    bool Paused() {
        return scene->time().timeScale == 0.0f && scene->audioPaused && menu->pauseMenu->activeSelf();
    }
    // A key press takes two frames: one with the key down and one with it up. The second frame
    // lets a following Press of the same key count as a new press instead of a held key.
    void Press(Key key) {
        scene->input().SetKey(key, true);
        scene.Run(1);
        scene->input().SetKey(key, false);
        scene.Run(1);
    }
    // Gives the sprite names in the icons' own order, so one comparison proves both that the
    // chosen icon is marked and that the others are not. The selected icon wears UiRoundedPanel,
    // the rest UiRoundedFrame.
    std::vector<std::string> Pictures(const std::vector<Ref<Image>>& icons) {
        std::vector<std::string> names;
        for (const Ref<Image>& icon : icons) names.push_back(icon->sprite().name);
        return names;
    }
};

TEST_F(PauseFixture, TheOpeningShowsTheStoredSettings) {
    scene.prefs->SetFloat(keys::kSteerSpeed, 14.0f);
    scene.prefs->SetInt(keys::kSteerMode, 2);
    scene.prefs->SetInt(keys::kThrottleMode, 1);
    scene.prefs->SetInt(keys::kUseKeyboard, keys::kYes);
    Start();
    EXPECT_EQ(menu->steerSpeed->value(), 14.0f);
    EXPECT_EQ(Text(menu->steerValueText), "14");
    EXPECT_EQ(menu->steerMode->value(), 2);
    EXPECT_EQ(menu->throttleMode->value(), 1);
    EXPECT_TRUE(menu->useKeyboard->isOn());
    // The mode is the index of the marked icon: steering mode 2 marks the third of three, and
    // throttle mode 1 the second of two.
    EXPECT_EQ(Pictures(menu->SteerModeImage),
              (std::vector<std::string>{"UiRoundedFrame", "UiRoundedFrame", "UiRoundedPanel"}));
    EXPECT_EQ(Pictures(menu->ThrottleModeImage),
              (std::vector<std::string>{"UiRoundedFrame", "UiRoundedPanel"}));
    EXPECT_FALSE(menu->pauseMenu->activeSelf());
}

// the slider's range is the one a stored steering speed is held to; one that is not a number shows the
// first run's
TEST_F(PauseFixture, AStoredSteeringSpeedThatIsNotANumberShowsTheFirstRunsValue) {
    // A NaN compares false with both limits, so an ordinary clamp to the slider's range would let
    // it through; it has to be caught on its own.
    scene.prefs->SetFloat(keys::kSteerSpeed, std::numeric_limits<float>::quiet_NaN());
    Start();
    EXPECT_EQ(menu->steerSpeed->minValue(), kMinSteerSpeed);
    EXPECT_EQ(menu->steerSpeed->maxValue(), kMaxSteerSpeed);
    EXPECT_EQ(menu->steerSpeed->value(), 14.0f);
    EXPECT_EQ(Text(menu->steerValueText), "14");
}

TEST_F(PauseFixture, TheBackKeyPausesEverythingAndResumeUndoesItWithTheStoredSettings) {
    struct Case {
        int vibrate;
        bool shakes;
    };
    // Both rounds begin with vibration on and differ in what is stored during the pause, so the
    // shake after resuming must follow the store and not its state before the pause.
    for (const Case c : {Case{keys::kYes, true}, Case{0, false}}) {
        // Set again each round because the round before may have left vibration off in the same
        // store, and the shake must be active at the start for the pause to have something to
        // stop.
        scene.prefs->SetInt(keys::kVibrate, keys::kYes);
        scene.prefs->SetFloat(keys::kFxVolume, 0.9f);
        Start();
        ASSERT_TRUE(shake->isActive);
        Press(Key::Escape);
        EXPECT_TRUE(Paused());
        EXPECT_FALSE(shake->isActive);
        EXPECT_EQ(EngineVolume(), 0.0f);
        // Written straight to the store while the panel is open, without telling the menu. Resume
        // has to read the settings afresh for the checks below to hold; putting back what it found
        // when pausing would fail the second round.
        scene.prefs->SetInt(keys::kVibrate, c.vibrate);
        scene.prefs->SetInt(keys::kSteerMode, 2);  // as the settings would leave it
        menu->Resume();
        EXPECT_FALSE(Paused());
        // Checked separately because Paused() is already false when a single part has been undone,
        // and a ride with a running clock but silent audio would pass it.
        EXPECT_EQ(scene->time().timeScale, 1.0f);
        EXPECT_FALSE(scene->audioPaused);
        EXPECT_FALSE(menu->pauseMenu->activeSelf());
        EXPECT_EQ(shake->isActive, c.shakes);
        // A stored effects volume of 0.9 reaches the engine's source as 0.6, so the two numbers
        // are not meant to be equal.
        EXPECT_FLOAT_EQ(EngineVolume(), 0.6f);
        EXPECT_EQ(input->steerMode, SteerMode::SteeringWheel) << "the stored controls apply again";
    }
}

TEST_F(PauseFixture, LosingFocusPausesAsTheBackKeyDoesAndComingBackLeavesThePanelOpen) {
    Start();
    scene->SendApplicationPause(true);
    EXPECT_TRUE(Paused());
    scene->SendApplicationPause(false);
    // Several frames pass after the focus returns, so that a resume arriving a little later would
    // be caught as well.
    scene.Run(5);
    EXPECT_TRUE(Paused());
}

TEST_F(PauseFixture, AFinishedRideCannotBePaused) {
    Start();
    // The flag is set by hand, without ending the ride, so that it alone has to turn away both
    // ways in: the direct call and the loss of focus.
    menu->isFinished = true;
    menu->Pause();
    scene->SendApplicationPause(true);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(scene->time().timeScale, 1.0f);
}

// One press of the back key may do only one thing. With a list open it is spent on closing the
// list, and the panel stays; the next press resumes, and the one after that pauses again.
TEST_F(PauseFixture, TheBackKeyOnThePanelClosesAnOpenListFirstAndThenResumes) {
    // the list closed by this frame's back key, by the panel itself or by the canvas's focus before
    for (const bool closedEarlierInTheFrame : {false, true}) {
        Start();
        Press(Key::Escape);
        ASSERT_TRUE(Paused());
        menu->steerMode->Open();
        scene.Run(1);
        // The key is set by hand instead of through Press, so that the list can be closed between
        // the key going down and the frame that handles it. In that case the menu finds no open
        // list, yet must still not treat the key as a resume.
        scene->input().SetKey(Key::Escape, true);
        if (closedEarlierInTheFrame) menu->steerMode->Close();
        scene.Run(1);
        scene->input().SetKey(Key::Escape, false);
        scene.Run(1);
        EXPECT_FALSE(menu->steerMode->isOpen());
        EXPECT_TRUE(Paused()) << "closed earlier " << closedEarlierInTheFrame;
        Press(Key::Escape);
        EXPECT_FALSE(Paused()) << "closed earlier " << closedEarlierInTheFrame;
        EXPECT_EQ(scene->time().timeScale, 1.0f);
        EXPECT_FALSE(scene->audioPaused);
        Press(Key::Escape);
        EXPECT_TRUE(Paused()) << "and the next one pauses again";
    }
}

TEST_F(PauseFixture, NothingPausesTheResultPanel) {
    Start();
    manager->EndGame();
    // The clock is tried both stopped and running, since a refused pause must leave it as it was:
    // neither stopping a running clock nor starting a stopped one.
    for (const float behind : {0.0f, 1.0f}) {  // 1: an interstitial closed behind the result panel
        scene->time().timeScale = behind;
        // Each way of pausing is tried in turn: back key, loss and return of focus, and the menu's
        // own call. One round checks them together, so a failure does not tell which of them got
        // through.
        Press(Key::Escape);
        scene->SendApplicationPause(true);
        scene->SendApplicationPause(false);
        menu->Pause();  // the pause button
        scene.Run(2);
        EXPECT_FALSE(menu->pauseMenu->activeSelf()) << behind;
        EXPECT_FALSE(scene->audioPaused) << behind;
        EXPECT_EQ(scene->time().timeScale, behind);
        EXPECT_TRUE(manager->finishMenu->activeSelf());
    }
}

TEST_F(PauseFixture, ResumingInTheCrashPauseLeavesControlsAndEngineAsTheCrashLeftThemUntilTheRespawn) {
    scene.prefs->SetFloat(keys::kFxVolume, 0.9f);
    Start();
    auto* crash = bike->GetComponent<CollisionController>();
    ASSERT_NE(crash, nullptr);
    crash->Dead();
    // Half a second is enough for the crash to have hidden the controls but well short of the
    // respawn, so the pause falls in between.
    scene.RunFor(0.5);
    ASSERT_FALSE(input->controlsParent->activeSelf());
    Press(Key::Escape);
    ASSERT_TRUE(Paused());
    // Choosing a mode normally brings up that mode's controls. Here the rider is down, so the
    // choice must be remembered without showing anything until the respawn.
    menu->SelectSteerMode(2);  // a change on the panel sets the controls up anew
    EXPECT_FALSE(input->controlsParent->activeSelf()) << "under the panel";
    menu->Resume();
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(input->controlsParent->activeSelf());
    EXPECT_EQ(EngineVolume(), 0.0f);
    // The two waits bracket the respawn: after this one, about 1.5 seconds of riding time since
    // the crash, the rider is still down; after two seconds more he is up again.
    scene.RunFor(1);
    EXPECT_TRUE(crash->isDead());
    EXPECT_FALSE(input->controlsParent->activeSelf());
    EXPECT_EQ(EngineVolume(), 0.0f);
    scene.RunFor(2);
    ASSERT_FALSE(crash->isDead());
    EXPECT_TRUE(input->controlsParent->activeSelf());
    EXPECT_TRUE(input->steeringWheel->activeSelf()) << "the mode chosen during the pause";
    EXPECT_FLOAT_EQ(EngineVolume(), 0.6f);
}

// No frame runs between moving the slider and the checks, so the store, the bike and the label
// must all be updated within the slider's own call.
TEST_F(PauseFixture, TheSteeringSliderStoresItsValueAndSteersTheBikeAtOnce) {
    Start();
    menu->steerSpeed->SetValue(22.0f);  // the slider's binding calls SetSteerSpeed
    EXPECT_EQ(scene.prefs->GetFloat(keys::kSteerSpeed), 22.0f);
    EXPECT_EQ(bike->steerSpeed, 22.0f);
    EXPECT_EQ(Text(menu->steerValueText), "22");
}

TEST_F(PauseFixture, ModeListsStoreTheModeAndShowItsIconSelected) {
    Start();
    struct Case {
        Dropdown* list;
        std::string_view key;
        int value;
        // A pointer to the menu's own list, so the pictures are read after the choice and not
        // copied when the table is built.
        std::vector<Ref<Image>>* icons;
        std::vector<std::string> pictures;
    };
    const std::string on = "UiRoundedPanel", off = "UiRoundedFrame";
    const Case cases[] = {
        {menu->steerMode.get(), keys::kSteerMode, 2, &menu->SteerModeImage, {off, off, on}},
        {menu->steerMode.get(), keys::kSteerMode, 1, &menu->SteerModeImage, {off, on, off}},
        {menu->throttleMode.get(), keys::kThrottleMode, 0, &menu->ThrottleModeImage, {on, off}},
        {menu->throttleMode.get(), keys::kThrottleMode, 1, &menu->ThrottleModeImage, {off, on}},
    };
    // The cases share one ride and run in order, so the second steering case also proves that the
    // icon marked by the first is unmarked again: from off, off, on to off, on, off.
    for (const Case& c : cases) {
        c.list->SetValue(c.value);  // the list's binding calls SelectSteerMode / SelectThrottleMode
        EXPECT_EQ(scene.prefs->GetInt(c.key), c.value) << c.key;
        EXPECT_EQ(Pictures(*c.icons), c.pictures) << c.key << " " << c.value;
        // the input system takes the mode at once
        if (c.key == keys::kSteerMode)
            EXPECT_EQ(static_cast<int>(input->steerMode), c.value);
        else
            EXPECT_EQ(static_cast<int>(input->throttleMode), c.value);
    }
}

TEST_F(PauseFixture, TheModePillsChooseTheModeAsTheListsDo) {
    Start();
    // The pills lie on the pause panel, which has to be open before a pointer can reach them.
    Press(Key::Escape);
    ASSERT_TRUE(Paused());
    struct Case {
        const char* pill;
        std::string_view key;
        int value;
        Dropdown* list;
        std::vector<Ref<Image>>* icons;
        std::vector<std::string> pictures;
    };
    const std::string on = "UiRoundedPanel", off = "UiRoundedFrame";
    const Case cases[] = {
        {"SteerModeIcons/Wheel",
         keys::kSteerMode,
         2,
         menu->steerMode.get(),
         &menu->SteerModeImage,
         {off, off, on}},
        {"SteerModeIcons/Tilt",
         keys::kSteerMode,
         0,
         menu->steerMode.get(),
         &menu->SteerModeImage,
         {on, off, off}},
        {"SteerModeIcons/Buttons",
         keys::kSteerMode,
         1,
         menu->steerMode.get(),
         &menu->SteerModeImage,
         {off, on, off}},
        {"ThrottleModeIcons/Manual",
         keys::kThrottleMode,
         1,
         menu->throttleMode.get(),
         &menu->ThrottleModeImage,
         {off, on}},
        {"ThrottleModeIcons/Auto",
         keys::kThrottleMode,
         0,
         menu->throttleMode.get(),
         &menu->ThrottleModeImage,
         {on, off}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pill);
        Transform* pill = menu->pauseMenu->transform().Find(c.pill);
        ASSERT_NE(pill, nullptr);
        const Selectable* control = pill->gameObject().GetComponent<Selectable>();
        ASSERT_NE(control, nullptr) << "a pill that looks like a button is one";
        // The pointer goes down at the control's centre in one frame and up at the same place in
        // the next, so the whole path from pointer to stored mode is exercised, unlike the list
        // test, which sets values directly.
        const Vec2 at = control->rect().center();
        scene->input().SetPointer(kMouseFinger, at, true);
        scene.Run(1);
        scene->input().SetPointer(kMouseFinger, at, false);
        scene.Run(1);
        EXPECT_EQ(scene.prefs->GetInt(c.key), c.value);
        EXPECT_EQ(c.list->value(), c.value) << "the list shows what the pill chose";
        EXPECT_EQ(Pictures(*c.icons), c.pictures);
        if (c.key == keys::kSteerMode)
            EXPECT_EQ(static_cast<int>(input->steerMode), c.value);
        else
            EXPECT_EQ(static_cast<int>(input->throttleMode), c.value);
    }
    EXPECT_TRUE(Paused()) << "choosing a mode leaves the panel open";
}

TEST_F(PauseFixture, ThePauseAndResultPanelsOpenOnTheButtonEnterPressesAndShowItsRing) {
    Start();
    Canvas* canvas = menu->pauseMenu->GetComponentInParent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->navigation().focused(), nullptr) << "riding, no control has the focus";
    // Returns a placeholder when nothing has the focus, so that a failed search prints something
    // readable instead of following a null pointer.
    auto focusedName = [&] {
        const Selectable* focused = canvas->navigation().focused();
        return focused ? focused->gameObject().Path() : std::string("<none>");
    };
    auto ringShown = [&] {
        // the focused button's picture is drawn once more round it
        const Selectable* focused = canvas->navigation().focused();
        // Rebuilds the canvas's vertices for the present focus; the check below reads them
        // directly.
        canvas->RefreshMesh({1280, 720}, UiFonts::Shared());
        const auto* picture = focused ? focused->gameObject().GetComponent<Image>() : nullptr;
        if (!picture) return false;
        // Starts far to the right, so a picture without vertices can never count as ringed.
        float left = 1e9f;
        for (const UiVertex& v : picture->vertices()) left = std::min(left, v.position.x);
        // The ring must reach its full width beyond the button's left edge. With the edge at 100
        // and a ring of 4, the leftmost vertex must lie at 96 or less, give or take a thousandth.
        // The minimum width of 3 keeps a ring of no width from passing.
        return left <= focused->rect().x - focused->focusRingWidth + 1e-3f && focused->focusRingWidth >= 3;
    };

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press(Key::Escape);
        ASSERT_TRUE(Paused());
        EXPECT_NE(focusedName().find("PauseMenu/ResumeButton"), std::string::npos) << focusedName();
        EXPECT_TRUE(ringShown());
        Press(Key::Right);  // on to Retry: the next pause starts on Resume again
        EXPECT_NE(focusedName().find("PauseMenu/RetryButton"), std::string::npos) << focusedName();
        // Back to Resume before Enter, which would otherwise press Retry.
        Press(Key::Left);
        Press(Key::Return);
        EXPECT_FALSE(Paused()) << "Enter pressed Resume";
        EXPECT_EQ(canvas->navigation().focused(), nullptr);
    }

    manager->EndGame();
    scene.Run(1);
    EXPECT_NE(focusedName().find("FinishMenu/RetryButton"), std::string::npos) << focusedName();
    EXPECT_TRUE(ringShown());
}

// Uses a plain TestScene, since the garage has no ride for the fixture to find. Both sides of the
// focus are checked: the canvas names the button, and the button itself reports being focused.
TEST(GaragePanel, OpensWithItsRideButtonFocused) {
    TestScene scene(DefaultContentDir());
    scene->LoadSceneNow("Garage");
    scene.Run(1);
    const Canvas* canvas = scene->FindObjectOfType<Canvas>();
    ASSERT_NE(canvas, nullptr);
    const Selectable* focused = const_cast<Canvas*>(canvas)->navigation().focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->gameObject().Path(), "Canvas/MainPanel/Ride");
    EXPECT_TRUE(focused->isFocused());
}

TEST_F(PauseFixture, AModeOutsideTheListsIsRefusedAndNothingChanges) {
    Start();
    // A valid mode other than 0 is stored first, so that a refused value falling back to 0 would
    // show.
    menu->SelectSteerMode(1);
    Log::StartCapture();
    // The valid steering modes are 0 to 2, so 3 is the first one past the end, and -1 and 1000 lie
    // well outside on either side. For the throttle, with modes 0 and 1, the first one past the
    // end is 2.
    for (int bad : {-1, 3, 1000}) menu->SelectSteerMode(bad);
    menu->SelectThrottleMode(2);
    const std::string said = Log::StopCapture();
    EXPECT_NE(said.find("steer mode 3 is not one of the 3 modes"), std::string::npos) << said;
    EXPECT_NE(said.find("throttle mode 2 is not one of the 2 modes"), std::string::npos) << said;
    EXPECT_EQ(scene.prefs->GetInt(keys::kSteerMode), 1);
    EXPECT_EQ(scene.prefs->GetInt(keys::kThrottleMode), 0);
}

TEST_F(PauseFixture, TheKeyboardToggleIsStoredAtTheEndOfTheFrame) {
    Start();
    for (bool on : {true, false}) {
        menu->useKeyboard->SetIsOn(on);  // the toggle's binding calls SetUseKeyboard
        // The store and the input system are looked at only after a full frame, because the
        // toggle's change takes effect when the frame ends.
        scene.Run(1);
        EXPECT_EQ(scene.prefs->GetInt(keys::kUseKeyboard), on ? keys::kYes : 0);
        EXPECT_EQ(input->useKeyboard, on);
    }
}

TEST_F(PauseFixture, RetryReloadsTheRideAtTheEndOfTheFrameFromThePauseOrTheResult) {
    Start();
    for (bool ended : {false, true}) {
        // Gives the ended ride a distance to be paid for, so that a second payment on reloading
        // would change the dollars.
        bike->distanceTravelled = 2000;
        if (ended)
            manager->EndGame();
        else
            menu->Pause();
        // Read after EndGame, so it already includes that ride's pay; in the first round the ride
        // is only paused and nothing should be added at all.
        const int dollars = scene.prefs->GetInt(keys::kDollars);
        GameManager* before = GameManager::Instance;
        // The same button serves both rounds. It is submitted directly, so the result panel need
        // not be open.
        auto* retry =
            manager->finishMenu->transform().Find("RetryButton")->gameObject().GetComponent<Button>();
        retry->OnSubmit();
        EXPECT_EQ(scene->time().timeScale, 1.0f);
        EXPECT_EQ(GameManager::Instance, before) << "the ride goes on until the frame ends";
        scene.Run(2);
        // The reload replaces the ride's objects, so manager, menu and bike are fetched again for
        // the next round. The old manager is kept only to compare addresses.
        manager = GameManager::Instance;
        ASSERT_NE(manager, nullptr);
        EXPECT_NE(manager, before);
        EXPECT_FALSE(manager->ended());
        EXPECT_EQ(scene->sceneName(), "ControlsRide");
        menu = scene->FindObjectOfType<PauseMenu>();
        EXPECT_FALSE(menu->pauseMenu->activeSelf());
        EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), dollars) << "the left ride paid, if at all, once";
        bike = scene->FindObjectOfType<BikeController>();
    }
}

TEST_F(PauseFixture, ExitLoadsTheGarageInTheBackgroundAndTheRideBehindPaysNoMore) {
    scene.prefs->SetInt(keys::kDollars, 40);
    Start();
    bike->distanceTravelled = 5000;
    manager->EndGame();
    const int paid = scene.prefs->GetInt(keys::kDollars);
    // The ride of 5000 adds 350 to the 40 already stored, 390 in all; the last check expects that
    // same sum once the garage is there.
    EXPECT_EQ(paid, 40 + 350);
    menu->Pause();
    menu->Exit();
    EXPECT_EQ(scene->time().timeScale, 1.0f);
    EXPECT_FALSE(scene->audioPaused) << "the garage is heard";
    // the garage is read on another thread: frames go on until it is there, for ten seconds at most
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scene->sceneName() != "Garage" && std::chrono::steady_clock::now() < giveUp) {
        scene.Run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(scene->sceneName(), "Garage");
    EXPECT_EQ(scene->FindObjectOfType<GameManager>(), nullptr);
    EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), paid);
}

}  // namespace
}  // namespace ls::test
