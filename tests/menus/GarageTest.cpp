/*
 * Plays the menus from the start screen through the garage's panels to a ride and back, and checks
 * what is shown, stored and handed to the shell. The Garage fixture loads its scene over a fresh
 * store and runs a frame, so a test that needs other starting values writes them and loads the
 * scene again. Press and Tap run frames after they act, while WaitFor covers scene changes that
 * finish on another thread. Component pointers belong to the loaded scene and must be looked up
 * again after a load. Tests of the loading itself use a bare TestScene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/BuildSettings.h"
#include "data/PrefKeys.h"
#include "menus/CarRotate.h"
#include "menus/MainMenu.h"
#include "menus/SettingsLoader.h"
#include "menus/StartScreen.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Json.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiNavigation.h"
#include "ride/GameManager.h"
#include "ride/PauseMenu.h"
#include "support/MenuScene.h"
#include "support/SettingsRefusals.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// The game's garage scene over a fresh store, as a player first meets it.
struct Garage : MenuScene {
    explicit Garage(std::filesystem::path content = FixtureDir()) : MenuScene(std::move(content)) {
        scene->LoadSceneNow("Garage");
        // After this frame the store is seeded and the labels are written, before the test's first
        // line.
        scene.Run(1);
    }

    void Tap(Key key) {
        // The key is down for one frame and up for the next, so a second Tap of the same key
        // counts as a new press.
        scene->input().SetKey(key, true);
        scene.Run(1);
        scene->input().SetKey(key, false);
        scene.Run(1);
    }
    /// Runs frames until the scene named is active (ten seconds at most: scenes are read on another
    /// thread).
    void WaitFor(const std::string& name) {
        // The steady clock does not jump when the system time is set, so the limit holds.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scene->sceneName() != name && std::chrono::steady_clock::now() < giveUp) {
            scene.Run(1);
            // Leaves the loading thread time to work instead of spinning through frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop ends on success and on timeout alike; this tells the two apart and reports the
        // scene that was active instead.
        ASSERT_EQ(scene->sceneName(), name);
        // One frame more lets the new scene's components run before the test looks at them.
        scene.Run(1);
    }
    /// Whether the keyboard's focus is on a button of this panel.
    bool FocusIn(const std::string& panel) {
        Selectable* focused = scene->Find("Canvas")->GetComponent<Canvas>()->navigation().focused();
        // No focus at all counts as not in the panel.
        if (!focused) return false;
        const std::string path = focused->gameObject().Path();
        // The slash after the name keeps a panel whose name merely begins the same from matching.
        // A control at any depth inside the panel counts.
        return path.find("Canvas/" + panel + "/") != std::string::npos;
    }
};

TEST(Garage, AFreshInstallShowsTheSeededBalanceAndTheFirstChoicesAndRideStartsLevel1) {
    Garage garage;
    // The number is written out here, so a change of the starting balance has to be made in this
    // test too.
    EXPECT_EQ(garage.Stored(keys::kDollars), 500);
    EXPECT_EQ(garage.Text("CoinPanel/Balance"), "500");
    EXPECT_EQ(garage.Text("BikePanel/Balance/Value"), "500");
    EXPECT_EQ(garage.Stored(keys::kCurrentBike), 0);
    EXPECT_EQ(garage.Stored(keys::kSelectedDriveType), 0);
    EXPECT_EQ(garage.Stored(keys::kCurrentLevel), 0);
    EXPECT_EQ(garage.Stored(keys::kWayId), 0);
    EXPECT_TRUE(garage.Shown("MainPanel"));
    EXPECT_TRUE(garage.FocusIn("MainPanel"));
    for (const char* panel :
         {"DriveTypePanel", "LevelPanel", "LoadingPanel", "BikePanel", "SettingsPanel", "QuitConfirm"})
        EXPECT_FALSE(garage.Shown(panel)) << panel;
    // the reward video's button is there; it shows a video only when the ad network has one
    EXPECT_TRUE(garage.Shown("MainPanel/RewardVideo"));

    // the first bike is owned and on the turntable
    garage.Press("MainPanel/Garage");
    // Asserted, not just expected: the checks below mean nothing if the panel did not open.
    ASSERT_TRUE(garage.Shown("BikePanel"));
    EXPECT_FALSE(garage.Shown("BikePanel/Tile/Lock"));
    EXPECT_FALSE(garage.Shown("BikePanel/Buy"));
    EXPECT_EQ(garage.Text("BikePanel/Tile/Price"), "0 COINS");
    EXPECT_EQ(garage.Text("BikePanel/VehicleName"), "Vehcile 1");
    EXPECT_EQ(garage.Text("BikePanel/Balance/Value"), "500");
    // Back to the main menu first, as a player would, since Ride is a button of that panel.
    garage.Press("BikePanel/Back");

    garage.Press("MainPanel/Ride");
    EXPECT_FALSE(garage.Shown("MainPanel"));
    ASSERT_TRUE(garage.Shown("DriveTypePanel"));
    EXPECT_TRUE(garage.FocusIn("DriveTypePanel"));
    EXPECT_TRUE(garage.Shown("DriveTypePanel/Endless/Highlight"));
    EXPECT_FALSE(garage.Shown("DriveTypePanel/Endless/Lock"));
    garage.Press("DriveTypePanel/Next");
    ASSERT_TRUE(garage.Shown("LevelPanel"));
    EXPECT_TRUE(garage.FocusIn("LevelPanel"));
    EXPECT_TRUE(garage.Shown("LevelPanel/Midday/Highlight"));
    EXPECT_FALSE(garage.Shown("LevelPanel/Midday/Lock"));
    EXPECT_TRUE(garage.Shown("LevelPanel/Way"));
    // The way is checked by its picture's alpha, where 1 is fully opaque, not by a highlight
    // object as the level is.
    EXPECT_FLOAT_EQ(garage.At("LevelPanel/Way/OneWay").GetComponent<Image>()->color().a, 1.0f);
    garage.Press("LevelPanel/Start");
    // Checked before waiting: the loading panel has to appear while the level is still being read.
    EXPECT_TRUE(garage.Shown("LoadingPanel"));
    garage.WaitFor("Level1");
    EXPECT_NE(garage.scene->FindObjectOfType<GameManager>(), nullptr);
}

TEST(Garage, ExitFromTheRideComesBackToTheGarageShowingTheNewBalance) {
    Garage garage;
    garage.Press("MainPanel/Ride");
    garage.Press("DriveTypePanel/Next");
    garage.Press("LevelPanel/Start");
    garage.WaitFor("Level1");
    garage.scene.Run(30);
    // what the ride paid, as its payment writes it
    garage.scene.prefs->SetInt(keys::kDollars, 777);
    // The ride is another scene with its own objects, so the pause menu is searched for after the
    // wait.
    auto* pause = garage.scene->FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    pause->Pause();
    garage.scene.Run(1);
    Transform* exit = garage.scene->Find("RideDisplay")->transform().Find("Canvas/PauseMenu/ExitButton");
    ASSERT_NE(exit, nullptr);
    // Unlike a check of the button's own switch, this also needs its parents to be active, so it
    // proves that the pause menu is open.
    ASSERT_TRUE(exit->gameObject().activeInHierarchy());
    exit->gameObject().GetComponent<Button>()->OnSubmit();
    // Leaving a ride also loads its scene in the background, so one frame would not do.
    garage.WaitFor("Garage");
    EXPECT_EQ(garage.Text("CoinPanel/Balance"), "777");
    // Both labels must take up the 777 coins written to the store during the ride.
    EXPECT_EQ(garage.Text("BikePanel/Balance/Value"), "777");
    // The sound flag belongs to the engine, not to the ride's scene, and would stay set in the
    // garage if nothing cleared it.
    EXPECT_FALSE(garage.scene->audioPaused);
    // the choices of the last ride are kept for the next one
    EXPECT_EQ(garage.Stored(keys::kCurrentLevel), 0);
    EXPECT_EQ(garage.Stored(keys::kSelectedDriveType), 0);
}

// The bike panel writes its own balance label; the main menu's, in sight beside it, follows too.
TEST(Garage, ABikeBoughtWithTheExactPriceLeavesZeroOnBothBalanceLabels) {
    Garage garage;
    garage.scene.prefs->SetInt(keys::kDollars, 15000);
    // The constructor has already started the garage with 500 coins; loading again starts it with
    // 15000.
    garage.scene->LoadSceneNow("Garage");
    garage.scene.Run(1);
    garage.Press("MainPanel/Garage");
    garage.Press("BikePanel/Next");
    ASSERT_TRUE(garage.Shown("BikePanel/Buy"));
    garage.Press("BikePanel/Buy");
    EXPECT_EQ(garage.Stored(keys::kDollars), 0);
    EXPECT_EQ(garage.Stored(keys::kCurrentBike), 1);
    EXPECT_EQ(garage.Text("BikePanel/Balance/Value"), "0");
    // Bike 1 costs 15000, so nothing is left, and the main menu's label must follow a purchase
    // made in another panel.
    EXPECT_EQ(garage.Text("CoinPanel/Balance"), "0");
    EXPECT_FALSE(garage.Shown("BikePanel/Tile/Lock"));
}

TEST(Garage, EveryPanelGoesBackToTheMainMenuByItsButtonAndByTheBackKey) {
    struct Case {
        const char* opener;
        const char* panel;
        const char* back;
    };
    const Case cases[] = {
        {"MainPanel/Ride", "DriveTypePanel", "DriveTypePanel/Back"},
        {"MainPanel/Garage", "BikePanel", "BikePanel/Back"},
        {"MainPanel/Settings", "SettingsPanel", "SettingsPanel/BackButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        // A new garage for each case, so no panel or focus is left over from the case before.
        Garage garage;
        garage.Press(c.opener);
        ASSERT_TRUE(garage.Shown(c.panel));
        EXPECT_TRUE(garage.FocusIn(c.panel));
        garage.Press(c.back);
        EXPECT_FALSE(garage.Shown(c.panel));
        EXPECT_TRUE(garage.Shown("MainPanel"));
        // The back button has just closed the panel, so it is opened a second time to try the key.
        garage.Press(c.opener);
        garage.Tap(Key::Escape);
        EXPECT_FALSE(garage.Shown(c.panel));
        EXPECT_TRUE(garage.Shown("MainPanel"));
        // One press of the key must do one thing: close the panel, and not also ask about quitting
        // on the main menu it uncovers.
        EXPECT_FALSE(garage.Shown("QuitConfirm"));
    }
    // the level panel's back key goes one panel back, to the drive types
    Garage garage;
    garage.Press("MainPanel/Ride");
    garage.Press("DriveTypePanel/Next");
    // Two panels deep, a single press must leave the player on the drive types and not on the main
    // menu.
    garage.Tap(Key::Escape);
    EXPECT_FALSE(garage.Shown("LevelPanel"));
    EXPECT_TRUE(garage.Shown("DriveTypePanel"));
}

TEST(Garage, TheBackKeyOnTheMainMenuAsksBeforeQuitting) {
    Garage garage;
    garage.Tap(Key::Escape);
    ASSERT_TRUE(garage.Shown("QuitConfirm"));
    EXPECT_FALSE(garage.Shown("MainPanel"));
    EXPECT_TRUE(garage.FocusIn("QuitConfirm"));
    // The question alone must not quit; the shell hears of it only after the Quit button.
    EXPECT_FALSE(garage.scene.system.shell->quitRequested());
    // the back key again, and STAY, both keep the game running
    garage.Tap(Key::Escape);
    EXPECT_FALSE(garage.Shown("QuitConfirm"));
    EXPECT_TRUE(garage.Shown("MainPanel"));
    // The Exit button opens the same question as the back key, so both ways in are tried.
    garage.Press("MainPanel/Exit");
    garage.Press("QuitConfirm/Stay");
    EXPECT_TRUE(garage.Shown("MainPanel"));
    EXPECT_FALSE(garage.scene.system.shell->quitRequested());
    garage.Press("MainPanel/Exit");
    garage.Press("QuitConfirm/Quit");
    // Read after the frame that Press runs.
    EXPECT_TRUE(garage.scene.system.shell->quitRequested());
}

TEST(Garage, TheHKeyWipesTheStoreOnlyInDeveloperMode) {
    Garage garage;
    // Seeding would write 500, so a store that was wiped and seeded again could not be mistaken
    // for one left alone.
    garage.scene.prefs->SetInt(keys::kDollars, 4321);
    // The first half relies on the fixture's settings leaving the mode off; otherwise the key
    // press would prove nothing.
    ASSERT_FALSE(BuildSettings::Of(garage.scene->content())->developerMode);
    garage.Tap(Key::H);
    EXPECT_EQ(garage.Stored(keys::kDollars), 4321);
    EXPECT_EQ(garage.Stored(keys::kMusic), keys::kYes);

    // a developer's build: H wipes the store, the labels keep the old balance until the garage starts
    // again, which seeds it anew
    TempDir content;
    // Written before the garage is built, because its constructor already loads the scene with
    // these settings.
    content.Write("settings.json", R"({"developerMode": true})");
    Garage developer(content.path());
    // Changes the store but not the label, which was written when the scene started. That is why
    // the label still reads 500 after the wipe.
    developer.scene.prefs->SetInt(keys::kDollars, 4321);
    developer.Tap(Key::H);
    EXPECT_TRUE(developer.scene.prefs->All().empty());
    EXPECT_EQ(developer.Text("CoinPanel/Balance"), "500");
    // Starting the garage over the empty store seeds it again, so the store and the label agree on
    // 500.
    developer.scene->LoadSceneNow("Garage");
    developer.scene.Run(1);
    EXPECT_EQ(developer.Stored(keys::kDollars), 500);
    EXPECT_EQ(developer.Text("CoinPanel/Balance"), "500");
}

TEST(Garage, TheStoreLinksGoThroughTheShell) {
    Garage garage;
    auto& menu = *garage.scene->FindObjectOfType<MainMenu>();
    auto build = BuildSettings::Of(garage.scene->content());
    auto& shell = *garage.scene.system.shell;
    // Two different arguments must open the same link: the argument does not choose it.
    menu.OpenAPP("one");
    menu.OpenAPP("another");
    ASSERT_EQ(shell.linksOpened.size(), 2u);
    EXPECT_EQ(shell.linksOpened[0], build->appLink);
    EXPECT_EQ(shell.linksOpened[1], build->appLink);
    garage.Press("MainPanel/MoreGames");
    ASSERT_EQ(shell.linksOpened.size(), 3u);
    // The developer's page is the stored link with the identifier put straight after it, so the
    // link has to end where an identifier can follow.
    EXPECT_EQ(shell.linksOpened[2], build->developerLinkWeb + "lane-sprinter-games");
    // an identifier a link cannot hold is refused by the shell, not opened
    menu.OpenDeveloper("two words");
    EXPECT_EQ(shell.linksOpened.size(), 3u);
}

TEST(Garage, TheMusicSwitchWritesOffAndFullOnAndTheNextStartFollowsIt) {
    Garage garage;
    auto* music = garage.scene->Find("GarageMusic")->GetComponent<AudioSource>();
    auto* toggle = garage.At("MainPanel/Music/Toggle").GetComponent<Toggle>();
    // The static pointer must name the loader of the scene now loaded.
    EXPECT_EQ(SettingsLoader::Instance, garage.scene->FindObjectOfType<SettingsLoader>());
    // a fresh install has the music on
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(music->isPlaying());
    // A volume that is neither 0 nor 1 shows both writes: off stores 0, and on stores 1 instead of
    // going back to 0.4.
    garage.scene.prefs->SetFloat(keys::kMusicVolume, 0.4f);
    toggle->SetIsOn(false);
    garage.scene.Run(1);
    EXPECT_EQ(garage.Stored(keys::kMusic), 0);
    EXPECT_EQ(garage.scene.prefs->GetFloat(keys::kMusicVolume), 0.0f);
    EXPECT_FALSE(music->isPlaying());
    toggle->SetIsOn(true);
    garage.scene.Run(1);
    EXPECT_EQ(garage.Stored(keys::kMusic), keys::kYes);
    EXPECT_EQ(garage.scene.prefs->GetFloat(keys::kMusicVolume), 1.0f);
    EXPECT_TRUE(music->isPlaying());

    // stored off: the next garage start keeps it paused at volume 0
    toggle->SetIsOn(false);
    garage.scene.Run(1);
    garage.scene->LoadSceneNow("Garage");
    garage.scene.Run(1);
    // The load replaced the scene's objects, so the source is looked up again, as is the toggle
    // below.
    music = garage.scene->Find("GarageMusic")->GetComponent<AudioSource>();
    EXPECT_FALSE(garage.At("MainPanel/Music/Toggle").GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->volume(), 0.0f);
}

// A ride that ended with its sound paused, or left its music behind, does not follow the player into
// the garage.
TEST(Garage, TheGarageStartsWithItsSoundOnAndWithoutARidesLeftoverMusic) {
    TestScene scene;
    GameObject& leftover = scene->CreateObject("LevelMusic(Clone)");
    // Kept across loads, the object would survive into the garage, so it is gone only if something
    // there removes it.
    scene->DontDestroyOnLoad(leftover);
    scene->audioPaused = true;
    scene->LoadSceneNow("Garage");
    scene.Run(2);
    EXPECT_FALSE(scene->audioPaused);
    EXPECT_EQ(scene->Find("LevelMusic(Clone)"), nullptr);
}

TEST(StartScreen, TheStartSceneLoadsTheGarage) {
    TestScene scene;
    scene->LoadSceneNow("Start");
    std::vector<float> bar;
    // Samples the bar at each draw, but only in the start scene, since the garage has no such
    // slider to read.
    scene->onDraw = [&] {
        if (scene->sceneName() != "Start") return;
        bar.push_back(scene->Find("Canvas")
                          ->transform()
                          .Find("Loading/Bar/Slider")
                          ->gameObject()
                          .GetComponent<Slider>()
                          ->value());
    };
    scene.Run(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scene->sceneName() != "Garage" && std::chrono::steady_clock::now() < giveUp) {
        scene.Run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The callback refers to local variables, and the bar is destroyed before the scene, so it is
    // taken off while both still live.
    scene->onDraw = nullptr;
    EXPECT_EQ(scene->sceneName(), "Garage");
    ASSERT_FALSE(bar.empty());
    // Equal neighbours pass: 0, 0.5, 0.5, 1 counts as rising, but a step back does not.
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << "the bar only rises";
    scene.Run(1);
    // The extra frame before this lets the garage seed the store.
    EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), 500);
}

// Without its garage the start screen has nothing to offer: the game stops, and its shell says which
// scene could not be loaded and why (the run then ends with status 1).
TEST(StartScreen, AGarageThatCannotBeLoadedStopsTheGameAndSaysWhy) {
    TestScene scene;
    scene->LoadSceneNow("Start");
    // Changed after the load but before the first frame runs, so the start screen asks for the
    // missing scene from the beginning.
    scene->FindObjectOfType<StartScreen>()->levelName = "NoSuchGarage";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the quit request and not for a scene name, because the active scene stays "Start"
    // when the load fails.
    while (!scene.system.shell->quitRequested() && std::chrono::steady_clock::now() < giveUp) {
        scene.Run(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(scene.system.shell->quitRequested());
    const std::string& failure = scene.system.shell->failure();
    // The message must give both the scene asked for and, below, the file that was looked for.
    EXPECT_NE(failure.find("cannot load \"NoSuchGarage\""), std::string::npos) << failure;
    EXPECT_NE(failure.find("NoSuchGarage.json"), std::string::npos) << failure;
    EXPECT_EQ(scene->sceneName(), "Start");
}

TEST(BuildSettingsFile, TheDeveloperModeIsOffAndTheStoreLinksAreCheckedLinks) {
    TestScene scene;
    auto shipped = BuildSettings::Of(scene->content());
    EXPECT_FALSE(shipped->developerMode);
    EXPECT_FALSE(shipped->appLink.empty());
    EXPECT_FALSE(shipped->developerLinkWeb.empty());
    EXPECT_FALSE(shipped->developerLinkApp.empty());
    // Each row pairs a settings text with the full message expected: the file, the dotted path of
    // the field and the reason. A reworded message has to be changed here as well.
    const SettingsRefusal cases[] = {
        {R"({"developerMode": 1})", "settings.json: field 'developerMode': expected true or false, got 1"},
        {R"({"links": {"OpenAPP": "file:///etc/passwd"}})",
         "settings.json: field 'links.OpenAPP': only http, https and store links are opened"},
        {R"({"links": {"OpenDeveloper": 3}})", "settings.json: field 'links.OpenDeveloper': expected a link"},
        {R"({"links": {"Shop": "https://a.example/"}})", "settings.json: field 'links.Shop': unknown key"},
        {R"({"links": {"storePage": "https://a.example/app id"}})",
         "settings.json: field 'links.storePage': the link holds a space"},
        {R"({"share": 1})", "settings.json: field 'share': expected an object, got 1"},
        {R"({"share": {"page": "https://a.example/?u="}})", "settings.json: field 'share.page': unknown key"},
        {R"({"share": {"webSharePage": "market://share?u="}})",
         "settings.json: field 'share.webSharePage': expected an http or https page whose query ends in '='"},
        {R"({"share": {"webSharePage": "https://a.example/share"}})",
         "settings.json: field 'share.webSharePage': expected an http or https page whose query ends in '='"},
        {R"({"share": {"webSharePage": "javascript:alert(1)//?u="}})",
         "settings.json: field 'share.webSharePage': only http, https and store links are opened"},
    };
    ExpectEachRefused(cases);
    // Accepting a correct value shows that the refusals above are not just a reader that turns
    // everything down.
    BuildSettings on = BuildSettings::Read(Json::parse(R"({"developerMode": true})"), "settings.json");
    EXPECT_TRUE(on.developerMode);
}

// The arrow keys go to the control straight across a panel before a nearer one up at an angle: from
// BACK, Right reaches NEXT, not the tile above and beside it.
TEST(Garage, TheArrowKeysGoStraightAcrossAPanelFromItsBackButtonToItsNextButton) {
    Garage garage;
    garage.Press("MainPanel/Ride");
    UiNavigation& navigation = garage.scene->Find("Canvas")->GetComponent<Canvas>()->navigation();
    // Set by hand, so the test does not depend on which control gets the focus when the panel
    // opens.
    navigation.Focus(garage.At("DriveTypePanel/Back").GetComponent<Button>());
    garage.Tap(Key::Right);
    ASSERT_NE(navigation.focused(), nullptr);
    EXPECT_EQ(navigation.focused()->gameObject().Path(), garage.At("DriveTypePanel/Next").Path());
}

// Back from a ride the garage stands the bike the player rides on the turntable, not bike 0, though the
// bike panel (which turns the table too) is not open.
TEST(GarageTurntable, OpensOnTheBikeThePlayerRides) {
    // Bike 0 would also pass if the table ignored the store; bikes 1 and 3 are the ones that show
    // it is read.
    for (int bike : {0, 1, 3}) {
        TestScene scene;
        scene.prefs->SetInt(keys::kCurrentBike, bike);
        // The choice is stored together with its ownership, as after a purchase, and both before
        // the scene loads.
        scene.prefs->SetInt(keys::Indexed(keys::kBikePrefix, bike), keys::kYes);
        scene->LoadSceneNow("Garage");
        scene.Run(2);
        const CarRotate* turntable = scene->FindObjectOfType<CarRotate>();
        ASSERT_NE(turntable, nullptr);
        EXPECT_EQ(turntable->currentCar, bike);
    }
}

}  // namespace
}  // namespace ls::test
