/*
 * Walks the garage's two ride panels, first the drive type and then the level, by pressing
 * controls and checking what is shown, what the preference store holds and which scene gets
 * loaded. Each test builds its own LevelMenu, which seeds a store, loads the scene and runs a
 * frame. OpenLevelPanel confirms the drive type, a press on a tile picks a level, and Start begins
 * a load that LoadWatchingTheBar follows frame by frame. Ownership, balance and choices all live
 * in stored keys, so the tests set those keys directly to reach a state without buying.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "menus/GameMode.h"
#include "menus/LevelSelect.h"
#include "menus/LevelType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ride/GameManager.h"
#include "support/MenuScene.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// The garage's ride panels (tests/fixtures/scenes/LevelMenu.json) over a store seeded as on the first
// start, with the balance the test gives.
struct LevelMenu : MenuScene {
    explicit LevelMenu(int balance = kStartingBalance) {
        // The seeding writes its own starting balance, so the test's balance has to be set after
        // it. Both come before the scene is loaded, so the panels start on finished values.
        SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
        scene.prefs->SetInt(keys::kDollars, balance);
        scene->LoadSceneNow("LevelMenu");
        scene.Run(1);
    }

    LevelType& driveTypes() { return *At("DriveTypePanel").GetComponent<LevelType>(); }
    LevelSelect& levels() { return *At("LevelPanel").GetComponent<LevelSelect>(); }
    /// Confirms the highlighted drive type, which opens the level panel.
    void OpenLevelPanel() {
        // Next opens the level panel only while an owned drive type is highlighted. A failed
        // ASSERT here leaves just this helper; the calling test carries on with its next line.
        Press("DriveTypePanel/Next");
        ASSERT_TRUE(Shown("LevelPanel"));
    }
    // The chosen way is told by its picture's alpha: 1 for the chosen one and 75/255, about 0.29,
    // for the other.
    float WayAlpha(const std::string& way) {
        return At("LevelPanel/Way/" + way).GetComponent<Image>()->color().a;
    }

    /// Calls `start`, then runs frames until the scene is replaced or the loading screen goes (ten
    /// seconds at most: the scene is read on another thread), noting the loading bar's value each time
    /// the garage is drawn.
    std::vector<float> LoadWatchingTheBar(const std::function<void()>& start) {
        std::vector<float> bar;
        Engine& engine = *scene;
        // Fetched while the garage is still loaded. The draw callback compares the scene name
        // before it touches this pointer, because the slider goes away with the garage.
        Slider* slider = At("LoadingPanel/Bar/Slider").GetComponent<Slider>();
        scene->onDraw = [&] {
            if (engine.sceneName() == "LevelMenu") bar.push_back(slider->value());
        };
        // The callback is in place before the start, so pictures drawn during the start itself are
        // noted too.
        start();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A start that never shows the loading screen ends the loop at once with no extra frames,
        // while a load that fails ends it when the screen is hidden again.
        while (scene->sceneName() == "LevelMenu" && Shown("LoadingPanel") &&
               std::chrono::steady_clock::now() < giveUp) {
            scene.Run(1);
            // The pause gives the reading thread time to work; without it this loop would spin
            // through frames at full speed.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The callback holds references to this function's locals, so it must be removed before
        // they go out of scope.
        scene->onDraw = nullptr;
        return bar;
    }
};

// A tile's position in these lists is its index in the store: TimeTrial is drive type 2 and Night
// is level 2.
const char* const kDriveTypes[] = {"Endless", "ScoreAttack", "TimeTrial", "FreeRide"};
const char* const kLevels[] = {"Midday", "Dusk", "Night"};

TEST(LevelMenu, AFreshInstallOwnsAndHighlightsTheFirstDriveTypeAndLevelOnTheOneWayRoad) {
    LevelMenu menu;
    const char* const driveNames[] = {"ENDLESS", "SCORE ATTACK", "TIME TRIAL", "FREE RIDE"};
    const char* const drivePrices[] = {"0", "5000", "10000", "15000"};
    for (int i = 0; i < 4; ++i) {
        const std::string tile = std::string("DriveTypePanel/") + kDriveTypes[i];
        SCOPED_TRACE(tile);
        EXPECT_EQ(menu.Shown(tile + "/Highlight"), i == 0);
        EXPECT_EQ(menu.Shown(tile + "/Lock"), i != 0);
        EXPECT_EQ(menu.Text(tile + "/Name"), driveNames[i]);
        EXPECT_EQ(menu.Text(tile + "/Price"), drivePrices[i]);
    }
    EXPECT_FALSE(menu.Shown("DriveTypePanel/Buy"));
    EXPECT_EQ(LevelType::levelTypeInstance, &menu.driveTypes());

    menu.OpenLevelPanel();
    EXPECT_FALSE(menu.Shown("DriveTypePanel"));
    // Two keys hold a drive type: highlighting an owned one stores the current type, and only Next
    // stores the selected one.
    EXPECT_EQ(menu.Stored(keys::kSelectedDriveType), 0);
    const char* const levelNames[] = {"MIDDAY", "DUSK", "NIGHT"};
    const char* const levelPrices[] = {"0", "20000", "40000"};
    for (int i = 0; i < 3; ++i) {
        const std::string tile = std::string("LevelPanel/") + kLevels[i];
        SCOPED_TRACE(tile);
        EXPECT_EQ(menu.Shown(tile + "/Highlight"), i == 0);
        EXPECT_EQ(menu.Shown(tile + "/Lock"), i != 0);
        EXPECT_EQ(menu.Text(tile + "/Name"), levelNames[i]);
        EXPECT_EQ(menu.Text(tile + "/Price"), levelPrices[i]);
    }
    EXPECT_FALSE(menu.Shown("LevelPanel/Buy"));
    EXPECT_TRUE(menu.Shown("LevelPanel/Way"));
    EXPECT_FLOAT_EQ(menu.WayAlpha("OneWay"), 1.0f);
    EXPECT_FLOAT_EQ(menu.WayAlpha("TwoWay"), 75.0f / 255.0f);
    EXPECT_EQ(LevelSelect::levelSelectInstance, &menu.levels());

    menu.Press("LevelPanel/Way/TwoWay");
    EXPECT_EQ(menu.Stored(keys::kWayId), 1);
    EXPECT_FLOAT_EQ(menu.WayAlpha("OneWay"), 75.0f / 255.0f);
    EXPECT_FLOAT_EQ(menu.WayAlpha("TwoWay"), 1.0f);
}

// A purchase on either panel with the exact price, and with one coin too few.
TEST(LevelMenu, APurchaseWithTheExactPriceLeavesNothingAndOneCoinShortChangesNothing) {
    struct Case {
        const char* panel;
        const char* tile;
        int index;
        int price;
        // The prefix followed by the index names the ownership key, and `current` is the key that
        // remembers the choice on that panel.
        std::string_view prefix;
        std::string_view current;
    };
    const Case cases[] = {
        {"DriveTypePanel", "TimeTrial", 2, 10000, keys::kDriveTypePrefix, keys::kCurrentDriveType},
        {"LevelPanel", "Night", 2, 40000, keys::kLevelPrefix, keys::kCurrentLevel},
    };
    for (const Case& c : cases) {
        // Two panels with two balances make four runs, starting with 10000, 9999, 40000 and 39999
        // coins, each on a fresh menu.
        for (const int shortBy : {0, 1}) {
            SCOPED_TRACE(std::string(c.panel) + (shortBy ? ", one coin short" : ", exact price"));
            LevelMenu menu(c.price - shortBy);
            // The first drive type is owned from the start, so the level panel can be reached
            // without spending any of the balance under test.
            if (std::string(c.panel) == "LevelPanel") menu.OpenLevelPanel();
            const std::string tile = std::string(c.panel) + "/" + c.tile;
            menu.Press(tile);
            // Buy is offered for a locked item even when the coins do not suffice; the balance
            // only counts once Buy is pressed.
            EXPECT_TRUE(menu.Shown(c.panel + std::string("/Buy")));
            menu.Press(c.panel + std::string("/Buy"));
            const bool bought = shortBy == 0;
            EXPECT_EQ(menu.Stored(keys::Indexed(c.prefix, c.index)), bought ? keys::kYes : 0);
            EXPECT_EQ(menu.Stored(keys::kDollars), bought ? 0 : c.price - 1);
            EXPECT_EQ(menu.Stored(c.current), bought ? c.index : 0);
            EXPECT_EQ(menu.Shown(tile + "/Lock"), !bought);
            EXPECT_EQ(menu.Shown(c.panel + std::string("/Buy")), !bought);
            // After a refused purchase the label reads "-" and not the 9999 or 39999 coins still
            // stored.
            EXPECT_EQ(menu.Text("Balance"), bought ? "0" : "-") << "the coin label shows the new balance";
            // a second press of a bought item spends nothing more
            menu.Press(tile);
            if (bought) {
                EXPECT_EQ(menu.Stored(keys::kDollars), 0);
            }
        }
    }
}

TEST(LevelMenu, HighlightingALockedItemShowsTheBuyButtonAndLeavesTheStoredChoice) {
    LevelMenu menu;
    // Ownership is granted after the scene has loaded, and the press below still sees it, so the
    // panel looks it up in the store when a tile is pressed.
    menu.scene.prefs->SetInt("DriveType1", keys::kYes);
    menu.Press("DriveTypePanel/ScoreAttack");
    EXPECT_EQ(menu.Stored(keys::kCurrentDriveType), 1) << "an owned drive type is remembered";
    EXPECT_FALSE(menu.Shown("DriveTypePanel/Buy"));
    menu.Press("DriveTypePanel/FreeRide");
    EXPECT_EQ(menu.Stored(keys::kCurrentDriveType), 1);
    EXPECT_TRUE(menu.Shown("DriveTypePanel/Buy"));
    EXPECT_TRUE(menu.Shown("DriveTypePanel/FreeRide/Highlight"));
    EXPECT_FALSE(menu.Shown("DriveTypePanel/ScoreAttack/Highlight"));
    // a locked drive type cannot be confirmed
    menu.Press("DriveTypePanel/Next");
    EXPECT_TRUE(menu.Shown("DriveTypePanel"));
    EXPECT_FALSE(menu.Shown("LevelPanel"));
    EXPECT_EQ(menu.Stored(keys::kSelectedDriveType), 0);

    // The highlight must return to an owned type first, as Next would otherwise keep the level
    // panel closed.
    menu.Press("DriveTypePanel/Endless");
    menu.OpenLevelPanel();
    menu.Press("LevelPanel/Dusk");
    EXPECT_EQ(menu.Stored(keys::kCurrentLevel), 0);
    EXPECT_TRUE(menu.Shown("LevelPanel/Buy"));
    // a locked level does not start
    menu.Press("LevelPanel/Start");
    EXPECT_FALSE(menu.Shown("LoadingPanel"));
    menu.Press("LevelPanel/Midday");
    EXPECT_FALSE(menu.Shown("LevelPanel/Buy"));
}

TEST(LevelMenu, ConfirmingTheRideWithoutTrafficHidesTheWayChoiceAndBackShowsIt) {
    LevelMenu menu;
    menu.scene.prefs->SetInt("DriveType1", keys::kYes);
    menu.scene.prefs->SetInt("DriveType3", keys::kYes);
    menu.Press("DriveTypePanel/FreeRide");
    menu.OpenLevelPanel();
    EXPECT_EQ(menu.Stored(keys::kSelectedDriveType), 3);
    EXPECT_FALSE(menu.Shown("LevelPanel/Way"));
    menu.Press("LevelPanel/Back");
    EXPECT_TRUE(menu.Shown("DriveTypePanel"));
    EXPECT_FALSE(menu.Shown("LevelPanel"));
    // The level panel is closed at this point, so the way choice's own active flag is checked
    // instead of whether it can be seen.
    EXPECT_TRUE(menu.At("LevelPanel/Way").activeSelf());

    // another drive type leaves the way choice as it was
    menu.Press("DriveTypePanel/ScoreAttack");
    menu.OpenLevelPanel();
    EXPECT_EQ(menu.Stored(keys::kSelectedDriveType), 1);
    EXPECT_TRUE(menu.Shown("LevelPanel/Way"));
}

TEST(LevelMenu, StartingALevelLoadsItsSceneBehindTheRisingLoadingBar) {
    struct Case {
        const char* tile;
        bool shared;  // levels 0 to 2 given by the share reward after the highlight
        const char* scene;
    };
    const Case cases[] = {{"Midday", false, "Level1"}, {"Night", false, "Level3"}, {"Night", true, "Level1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tile) + (c.shared ? " after the share reward" : ""));
        LevelMenu menu;
        // Level 2 is Night. It is owned beforehand except in the shared case, where it must start
        // locked so that the reward is what unlocks it.
        menu.scene.prefs->SetInt("Level2", c.shared ? 0 : keys::kYes);
        menu.OpenLevelPanel();
        menu.Press(std::string("LevelPanel/") + c.tile);
        if (c.shared) {
            // the share reward stores level 0, and the stored level names the scene, not the highlight
            menu.levels().BuySelectLevelOnFB();
            EXPECT_EQ(menu.Stored("Level2"), keys::kYes);
            EXPECT_FALSE(menu.Shown("LevelPanel/Night/Lock"));
        }
        const std::vector<float> bar = menu.LoadWatchingTheBar([&] {
            menu.Press("LevelPanel/Start");
            EXPECT_TRUE(menu.Shown("LoadingPanel"));
        });
        // The scene's number is the stored level plus one: Midday stores 0 and loads Level1, Night
        // stores 2 and loads Level3. In the shared case the reward has put the store back to 0, so
        // Level1 loads although Night is highlighted.
        ASSERT_EQ(menu.scene->sceneName(), c.scene);
        // front() and back() below are undefined on an empty vector, so the test has to stop here
        // if nothing was drawn.
        ASSERT_FALSE(bar.empty());
        EXPECT_FLOAT_EQ(bar.front(), 0.0f);
        // Equal neighbours are allowed, since several frames can be drawn before the load moves
        // on; the bar just may not fall back.
        for (std::size_t i = 1; i < bar.size(); ++i) EXPECT_GE(bar[i], bar[i - 1]) << "frame " << i;
        // the last picture of the garage shows the scene read and being built
        EXPECT_GE(bar.back(), 90.0f);
        EXPECT_LE(bar.back(), 100.0f);
        menu.scene.Run(2);
        EXPECT_NE(menu.scene->FindObjectOfType<GameManager>(), nullptr);
        // The static pointers have to be cleared when the garage goes, or they would point at
        // destroyed panels during the ride.
        EXPECT_EQ(LevelSelect::levelSelectInstance, nullptr) << "the garage's panels are gone";
        EXPECT_EQ(LevelType::levelTypeInstance, nullptr);
    }
}

TEST(LevelMenu, ARideThatCannotBeLoadedLeavesTheGarageRunningWithoutTheLoadingScreen) {
    LevelMenu menu;
    menu.scene.prefs->SetInt("Level2", keys::kYes);
    menu.scene.prefs->SetInt(keys::kCurrentLevel, 2);
    menu.OpenLevelPanel();
    // a build whose level scene is missing: "CurrentLevel" names a scene that does not exist
    menu.scene.prefs->SetInt(keys::kCurrentLevel, 8);
    menu.LoadWatchingTheBar([&] { menu.Press("LevelPanel/Start"); });
    EXPECT_EQ(menu.scene->sceneName(), "LevelMenu");
    EXPECT_FALSE(menu.Shown("LoadingPanel"));
    EXPECT_TRUE(menu.Shown("LevelPanel"));
}

TEST(LevelMenu, TheRealisticSwitchIsStoredAtTheEndOfTheFrameAndTheDifficultyLoadsItsScene) {
    LevelMenu menu;
    Toggle& toggle = *menu.At("Realistic/Toggle").GetComponent<Toggle>();
    EXPECT_FALSE(toggle.isOn());
    toggle.OnSubmit();
    // The press alone does not store the switch; a frame has to finish before the key is read.
    menu.scene.Run(1);
    EXPECT_EQ(menu.Stored(keys::kRealisticControl), keys::kYes);
    toggle.OnSubmit();
    menu.scene.Run(1);
    EXPECT_EQ(menu.Stored(keys::kRealisticControl), 0);

    menu.LoadWatchingTheBar([&] {
        // No frame runs between this call and the two checks, so the difficulty is stored and the
        // loading screen shown within the call itself.
        menu.scene->FindObjectOfType<GameMode>()->SelectDifficulty(2);
        EXPECT_EQ(menu.Stored(keys::kDifficulty), 2);
        EXPECT_TRUE(menu.Shown("LoadingPanel"));
    });
    EXPECT_EQ(menu.scene->sceneName(), "Level1");
}

}  // namespace
}  // namespace ls::test
