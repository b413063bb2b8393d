/*
 * Presses SHARE on the garage, drive type and level panels and checks what each share leaves
 * behind in the store, on the screen and in the fake shell. Nearly all tests run on ShareGarage,
 * which loads the garage scene over a fresh store and can load it again to stand for a new start
 * of the game. The kPanels table says how to reach each panel and which keys its reward writes, so
 * the same checks run for each. Failure tests take away the browser, the cache folder or the web
 * share page and expect no reward. The transaction test builds its own engine, because it needs a
 * store kept in a real file.
 */
#include "services/ShareManager.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/BuildSettings.h"
#include "data/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Texture.h"
#include "support/MenuScene.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

// Ends in "u=", so the percent-encoded store link can be appended to it directly.
const std::string kSharePage = "https://www.facebook.com/sharer/sharer.php?u=";
// the shipped store page, percent-encoded into the share page's query
const std::string kEncodedStorePage =
    "https%3A%2F%2Fstore.lanesprinter.example%2Fapps%2Fdetails%3Fid%3Dcom.quillmere.lanesprinter";

// The game's garage over a fresh store, with a browser to share through (or none) and a cache folder.
struct ShareGarage : MenuScene {
    // Has to stay declared before `cache`: members are built in declaration order and the
    // initializer of `cache` reads this path.
    TempDir dir;
    fs::path cache = dir.path() / "cache";

    // The browser flag and the cache folder are set before Restart loads the garage, so the scene
    // never runs its first frame against a half-prepared shell.
    explicit ShareGarage(bool browser = true, fs::path content = FixtureDir())
        : MenuScene(std::move(content)) {
        fs::create_directories(cache);
        scene.system.shell->installed = browser;
        scene.system.shell->cacheFolder = cache;
        Restart();
    }
    /// The garage scene afresh on the same store, as after quitting and starting the game again.
    void Restart() {
        scene->LoadSceneNow("Garage");
        scene.Run(1);
    }
    FakeShell& shell() { return *scene.system.shell; }
    /// Whether the object itself is set to show, whatever its panel is.
    bool Set(const std::string& path) { return At(path).activeSelf(); }
    /// Opens the share panel from the panel's SHARE button and shares.
    void ShareFrom(const std::string& panel) {
        // The ASSERT here leaves only this helper when it fails. The calling test carries on, and
        // its own checks then report the missing share.
        Press(panel + "/Share");
        ASSERT_TRUE(Shown("SharePanel"));
        Press("SharePanel/Share");
    }
    /// A share from the bike panel that gave nothing: no mark, no bike, the share panel still open over
    /// the bike panel and its button still there.
    void ExpectNothingUnlockedFromTheBikePanel() {
        EXPECT_EQ(Stored(keys::kFbShareGarage), 0);
        // Counts from bike 1, because bike 0 is seeded in a fresh store and would be found without
        // any reward.
        EXPECT_EQ(Owned(keys::kBikePrefix, 1, 3), 0);
        EXPECT_TRUE(Shown("SharePanel"));
        EXPECT_TRUE(Set("BikePanel/Share"));
    }
    // Counts the items from `from` to `to`, both included, whose stored value is exactly kYes;
    // each match adds 1. After the garage reward Owned(kBikePrefix, 0, 3) gives 4. A range with
    // `from` above `to` gives 0.
    int Owned(std::string_view prefix, int from, int to) {
        int owned = 0;
        for (int i = from; i <= to; ++i) owned += Stored(keys::Indexed(prefix, i)) == keys::kYes;
        return owned;
    }
};

const char* const kShareButtons[] = {"BikePanel/Share", "DriveTypePanel/Share", "LevelPanel/Share"};

// One row per panel that offers a reward. The tests append "/Share" to `panel` to find its button,
// and look up items by `prefix` plus an index.
struct PanelCase {
    const char* name;
    std::vector<const char*> open;  // the buttons that lead from the main menu to the panel
    const char* panel;
    std::string_view usedKey;
    std::string_view prefix;
    int rewarded;  // items 0 to rewarded - 1
    std::string_view currentKey;
};
// The levels row needs two presses, Ride and then the drive type panel's Next, and it rewards
// three items (0 to 2) where the other rows reward four (0 to 3).
const PanelCase kPanels[] = {
    {"garage",
     {"MainPanel/Garage"},
     "BikePanel",
     keys::kFbShareGarage,
     keys::kBikePrefix,
     4,
     keys::kCurrentBike},
    {"drive types",
     {"MainPanel/Ride"},
     "DriveTypePanel",
     keys::kFbShareLevelType,
     keys::kDriveTypePrefix,
     4,
     keys::kCurrentDriveType},
    {"levels",
     {"MainPanel/Ride", "DriveTypePanel/Next"},
     "LevelPanel",
     keys::kFbShareLevelSelect,
     keys::kLevelPrefix,
     3,
     keys::kCurrentLevel},
};

TEST(ShareManager, ASharePerPanelUnlocksItsGroupOnceAndHidesItsButtonForGoodWhileTheOthersStay) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.name);
        // A new garage and store for each row, so a mark spent by one panel cannot hide a button
        // in the next round.
        ShareGarage garage;
        for (const PanelCase& other : kPanels) EXPECT_EQ(garage.Stored(other.usedKey), 0);
        for (const char* button : kShareButtons) EXPECT_TRUE(garage.Set(button)) << button;
        // an owned item beyond the first is chosen, so the reward's reset of the choice shows
        garage.scene.prefs->SetInt(keys::Indexed(c.prefix, 1), keys::kYes);
        // Item 1 is now the current choice. The check for 0 after the share would pass without any
        // reset if the choice had been left at item 0.
        garage.scene.prefs->SetInt(c.currentKey, 1);
        for (const char* button : c.open) garage.Press(button);
        ASSERT_TRUE(garage.Shown(c.panel));

        garage.ShareFrom(c.panel);
        EXPECT_EQ(garage.Owned(c.prefix, 0, c.rewarded - 1), c.rewarded);
        // The item just past the reward must stay locked: for levels the reward covers 0, 1 and 2,
        // so this looks at level 3.
        EXPECT_NE(garage.Stored(keys::Indexed(c.prefix, c.rewarded)), keys::kYes);
        EXPECT_EQ(garage.Stored(c.currentKey), 0);
        EXPECT_EQ(garage.Stored(c.usedKey), keys::kShareUsed);
        EXPECT_EQ(garage.Stored(keys::kDollars), 500);
        EXPECT_FALSE(garage.Shown("SharePanel"));
        EXPECT_TRUE(garage.Shown(c.panel));
        EXPECT_FALSE(garage.Set(std::string(c.panel) + "/Share"));
        for (const PanelCase& other : kPanels) {
            // Compares pointers, not text. That is enough here, because both come from rows of the
            // same table, so they are equal only for the same row.
            if (other.panel == c.panel) continue;
            EXPECT_EQ(garage.Stored(other.usedKey), 0) << other.name;
            // Asks Set and not Shown, because these panels are closed and only the button's own
            // flag can tell whether it was hidden.
            EXPECT_TRUE(garage.Set(std::string(other.panel) + "/Share")) << other.name;
            // the other panels' items stay as they were: only item 0 is seeded
            EXPECT_EQ(garage.Owned(other.prefix, 2, other.rewarded - 1), 0) << other.name;
        }
        EXPECT_EQ(garage.shell().shares.size(), 1u);

        // a restart on the same store keeps the used button hidden and the others shown
        garage.Restart();
        for (const PanelCase& other : kPanels)
            EXPECT_EQ(garage.Set(std::string(other.panel) + "/Share"), other.panel != c.panel) << other.name;
        // Walks to the panel again after the restart, so the last check looks at the button with
        // its panel open.
        for (const char* button : c.open) garage.Press(button);
        EXPECT_FALSE(garage.Shown(std::string(c.panel) + "/Share"));
    }
}

// Stores the same value under all three marks and starts the garage again. With 1 stored the three
// buttons are hidden; with 0, 2, 3 or -1 they are set to show, so a plain "not zero" test in the
// game would fail here.
TEST(ShareManager, OnlyAStoredOneHidesAShareButtonWhenTheGarageStarts) {
    for (int stored : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(stored);
        ShareGarage garage;
        for (const PanelCase& c : kPanels) garage.scene.prefs->SetInt(c.usedKey, stored);
        // The constructor has already loaded the scene once with no marks stored, so a second load
        // is needed for the start of the garage to meet these values.
        garage.Restart();
        for (const char* button : kShareButtons) EXPECT_EQ(garage.Set(button), stored != 1) << button;
    }
}

// Uses one store for all three shares, unlike the per-panel test, so it shows that a spent mark on
// one panel does not stop the next panel from earning its reward.
TEST(ShareManager, TheThreePanelsEachEarnTheirOwnRewardOnceInTurn) {
    ShareGarage garage;
    garage.Press("MainPanel/Garage");
    garage.ShareFrom("BikePanel");
    garage.Press("BikePanel/Back");
    garage.Press("MainPanel/Ride");
    garage.ShareFrom("DriveTypePanel");
    garage.Press("DriveTypePanel/Next");
    garage.ShareFrom("LevelPanel");
    for (const PanelCase& c : kPanels) {
        EXPECT_EQ(garage.Stored(c.usedKey), keys::kShareUsed) << c.name;
        EXPECT_EQ(garage.Owned(c.prefix, 0, c.rewarded - 1), c.rewarded) << c.name;
        EXPECT_FALSE(garage.Set(std::string(c.panel) + "/Share")) << c.name;
    }
    EXPECT_EQ(garage.shell().shares.size(), 3u);
}

TEST(ShareManager, WithTheGaragePanelAndAnotherRewardPanelShownOnlyTheGarageRewardIsGranted) {
    ShareGarage garage;
    garage.Press("MainPanel/Garage");
    // Switched on directly while the garage panel stays open, to get two reward panels shown at
    // the same time.
    garage.At("DriveTypePanel").SetActive(true);
    garage.scene.Run(1);
    // The share panel is opened from the drive type panel's button, yet the bikes are what is
    // expected. The reward follows which panels are shown, with the garage first, and not which
    // button was pressed.
    garage.ShareFrom("DriveTypePanel");
    EXPECT_EQ(garage.Stored(keys::kFbShareGarage), keys::kShareUsed);
    EXPECT_EQ(garage.Owned(keys::kBikePrefix, 0, 3), 4);
    EXPECT_EQ(garage.Stored(keys::kFbShareLevelType), 0);
    EXPECT_EQ(garage.Owned(keys::kDriveTypePrefix, 1, 3), 0);
    EXPECT_FALSE(garage.Set("BikePanel/Share"));
    EXPECT_TRUE(garage.Set("DriveTypePanel/Share"));
}

TEST(ShareManager, WithNoRewardPanelShownNothingIsGrantedAndTheSharePanelClosesAllTheSame) {
    ShareGarage garage;
    // Opened directly over the main menu, so none of the three reward panels is shown when the
    // share is made.
    garage.At("SharePanel").SetActive(true);
    garage.scene.Run(1);
    garage.Press("SharePanel/Share");
    // The share itself still reaches the shell; only the reward is left out.
    EXPECT_EQ(garage.shell().shares.size(), 1u);
    EXPECT_FALSE(garage.Shown("SharePanel"));
    for (const PanelCase& c : kPanels) {
        EXPECT_EQ(garage.Stored(c.usedKey), 0) << c.name;
        EXPECT_EQ(garage.Owned(c.prefix, 1, c.rewarded - 1), 0) << c.name;
        EXPECT_TRUE(garage.Set(std::string(c.panel) + "/Share")) << c.name;
    }
}

TEST(ShareManager, WithoutABrowserTheDialogShowsItsExactTextsAndNothingIsUnlocked) {
    // With `installed` false the fake shell answers that the app is missing. Its ShowMessage also
    // calls the button's callback at once, so the checks below see the state after the dialog has
    // been dismissed.
    ShareGarage garage(false);
    garage.Press("MainPanel/Garage");
    garage.ShareFrom("BikePanel");
    ASSERT_EQ(garage.shell().messages.size(), 1u);
    EXPECT_EQ(garage.shell().messages[0].title, "Facebook");
    EXPECT_EQ(garage.shell().messages[0].message,
              "You don't have installed facebook,Install facebook and share!");
    EXPECT_EQ(garage.shell().messages[0].button, "Ok");
    EXPECT_EQ(garage.shell().appsAsked, std::vector<std::string>{"com.facebook.katana"});
    EXPECT_TRUE(garage.shell().shares.empty());
    // No link was even tried, which is stronger than `linksOpened` being empty, since that list
    // leaves out refused links.
    EXPECT_TRUE(garage.shell().linksAsked.empty());
    garage.ExpectNothingUnlockedFromTheBikePanel();
    // the share panel's way back still works
    garage.Press("SharePanel/Close");
    EXPECT_FALSE(garage.Shown("SharePanel"));
    EXPECT_TRUE(garage.Shown("BikePanel"));
}

TEST(ShareManager, TheBackKeyClosesTheSharePanelBeforeThePanelBehindIt) {
    ShareGarage garage;
    garage.Press("MainPanel/Ride");
    garage.Press("DriveTypePanel/Share");
    ASSERT_TRUE(garage.Shown("SharePanel"));
    // Down for one frame and up for the next makes a single key press, which must close one panel
    // and not two.
    garage.scene->input().SetKey(Key::Escape, true);
    garage.scene.Run(1);
    garage.scene->input().SetKey(Key::Escape, false);
    garage.scene.Run(1);
    EXPECT_FALSE(garage.Shown("SharePanel"));
    EXPECT_TRUE(garage.Shown("DriveTypePanel"));
    EXPECT_EQ(garage.Stored(keys::kFbShareLevelType), 0);
}

TEST(ShareManager, ThePictureIsWrittenWholeInTheCacheFolderAndTheBrowserOpensTheSharePageForTheStoreLink) {
    ShareGarage garage;
    const fs::path file = garage.cache / "shared img.png";
    // The stream is a temporary, so the old content is written out and the file closed before the
    // share starts. Any of it left behind would spoil the decoding or the comparison further down.
    std::ofstream(file) << "an earlier share's picture, cut short";
    garage.Press("MainPanel/Garage");
    garage.ShareFrom("BikePanel");

    ASSERT_EQ(garage.shell().shares.size(), 1u);
    const ShareRequest& request = garage.shell().shares[0];
    EXPECT_EQ(request.title, "Brindlecast! Love this game!");
    EXPECT_EQ(request.file, file);
    EXPECT_EQ(request.mediaType, "");
    EXPECT_EQ(request.package, "com.facebook.katana");
    EXPECT_EQ(request.text, "https://store.lanesprinter.example/apps/details?id=com.quillmere.lanesprinter");
    // The link in the request stays plain, while the address opened carries it encoded: "://"
    // turns into "%3A%2F%2F" and "?id=" into "%3Fid%3D".
    EXPECT_EQ(garage.shell().linksOpened, std::vector<std::string>{kSharePage + kEncodedStorePage});

    // The texture in memory is the reference that the written file is compared with, pixel by
    // pixel.
    const TexturePtr picture = Textures::Find("SharePicture");
    ASSERT_TRUE(picture);
    int w = 0, h = 0, channels = 0;
    // Asks for 4 channels whatever the file holds, so that the decoded bytes have the same layout
    // as the texture's `rgba`.
    uint8_t* read = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, picture->width);
    EXPECT_EQ(h, picture->height);
    EXPECT_EQ(std::memcmp(read, picture->rgba.data(), picture->rgba.size()), 0);
    stbi_image_free(read);
    // the picture went in through a file beside it, which is gone
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(garage.cache)) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"shared img.png"});
}

TEST(ShareManager, AStoreLinkIsEncodedSoNothingInItChangesTheSharePagesAddress) {
    TempDir content;
    // The link holds characters that mean something in an address. Left as they are, "&" would
    // begin another parameter and "#" would cut off the rest as a fragment; encoded they become
    // "%26" and "%23". The JSON escape before the last quote leaves a bare quote in the link,
    // expected as "%22".
    content.Write("settings.json",
                  R"({"links": {"storePage": "https://store.example/app?id=a&b=c#top;$(reboot)'x\"y"},
                                       "share": {"webSharePage": "https://social.example/share?u="}})");
    ShareGarage garage(true, content.path());
    garage.Press("MainPanel/Garage");
    garage.ShareFrom("BikePanel");
    EXPECT_EQ(garage.shell().linksOpened,
              std::vector<std::string>{
                  "https://social.example/share?u=https%3A%2F%2Fstore.example%2Fapp%3Fid%3Da%26b%3Dc"
                  "%23top%3B%24%28reboot%29%27x%22y"});
    EXPECT_EQ(garage.Stored(keys::kFbShareGarage), keys::kShareUsed);
}

// A cache folder the picture cannot be written to: the share is not handed over (it would name a
// picture that is not there), nothing is unlocked, the share panel stays open and the log says why.
TEST(ShareManager, APictureThatCannotBeWrittenSharesAndUnlocksNothing) {
    struct Case {
        const char* name;
        bool fileInTheWay;  // else the shell has no cache folder
    };
    for (const Case& c : {Case{"a file in the folder's place", true}, Case{"no cache folder", false}}) {
        SCOPED_TRACE(c.name);
        ShareGarage garage;
        // Changed only after the garage has loaded, so the scene starts normally and the failure
        // is met during the share. A plain file in the folder's place makes writes below it fail,
        // and an empty path makes the fake shell report an error.
        if (c.fileInTheWay)
            garage.shell().cacheFolder = garage.dir.Write("not-a-folder", "a file");
        else
            garage.shell().cacheFolder.clear();
        garage.Press("MainPanel/Garage");
        // Capture starts after the garage panel is open, so the log holds only what the share
        // wrote. StopCapture is reached even if the ASSERT in ShareFrom fails, since that returns
        // only from the helper.
        Log::StartCapture();
        garage.ShareFrom("BikePanel");
        const std::string log = Log::StopCapture();
        EXPECT_NE(log.find("nothing is shared or unlocked without the picture"), std::string::npos) << log;
        EXPECT_TRUE(garage.shell().shares.empty());
        EXPECT_TRUE(garage.shell().linksAsked.empty());
        garage.ExpectNothingUnlockedFromTheBikePanel();
    }
}

// Here the picture and the browser are in order and the failure comes at the last step. FakeShell
// records a request before passing it on to Shell::Share, so `shares` holds one entry although no
// page was opened.
TEST(ShareManager, AShareThatCannotBeHandedOverUnlocksNothing) {
    TempDir content;
    content.Write("settings.json", R"({"links": {"storePage": "https://store.example/app?id=x"}})");
    ShareGarage garage(true, content.path());
    garage.Press("MainPanel/Garage");
    garage.ShareFrom("BikePanel");
    // the build names no web share page: a desktop has nowhere to share
    EXPECT_EQ(garage.shell().shares.size(), 1u);
    EXPECT_TRUE(garage.shell().linksOpened.empty());
    garage.ExpectNothingUnlockedFromTheBikePanel();
}

// The reward and its mark reach the player's file in one transaction, so a game killed while it saves
// keeps both or neither.
TEST(ShareManager, TheRewardAndItsMarkAreOneTransactionOnThePlayersFile) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    // A store on a real file, because the test has to look at what reaches the disk.
    std::shared_ptr<PrefStore> prefs = PrefStore::Open(file);
    FakeSystem system;
    system.shell->installed = true;
    system.shell->cacheFolder = dir.path();
    auto content = std::make_shared<SceneLibrary>(std::vector<fs::path>{FixtureDir(), DefaultContentDir()});
    Engine engine(Session::TestSetup(content, prefs, 1, system.services().list()));
    engine.LoadSceneNow("Garage");
    engine.RunFrame(1.0f / 60);
    Transform& canvas = engine.Find("Canvas")->transform();
    canvas.Find("DriveTypePanel")->gameObject().SetActive(true);
    canvas.Find("SharePanel")->gameObject().SetActive(true);
    // Lets the opening of the panels settle before the counter is read, so that only the share is
    // measured.
    engine.RunFrame(1.0f / 60);
    const int before = StoreChangeCounter(file);
    engine.FindObjectOfType<ShareManager>()->Share();
    // This frame belongs to the measured span, so a save made after Share returns is counted too.
    // A mark and a reward saved separately would raise the counter by more than one.
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(StoreChangeCounter(file), before + 1);
    std::string error;
    // Read from the file and not through `prefs`, so values that are still only in memory would
    // not be found.
    auto stored = PrefStore::ReadFile(file, error).value();
    // Gives 0 for a key the file does not have.
    auto value = [&](std::string_view key) {
        for (const PrefEntry& entry : stored)
            if (entry.key == key) return entry.intValue;
        return 0;
    };
    EXPECT_EQ(value(keys::kFbShareLevelType), keys::kShareUsed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(value(keys::Indexed(keys::kDriveTypePrefix, i)), keys::kYes) << i;
}

// Ties the constants above to the shipped settings, so the address the share test expects is the
// one the game really ships with.
TEST(ShareSettings, TheShippedFileNamesTheSharePageAndTheStorePage) {
    TestScene scene;
    auto shipped = BuildSettings::Of(scene->content());
    EXPECT_EQ(shipped->share.webSharePage, kSharePage);
    EXPECT_EQ(shipped->storePage,
              "https://store.lanesprinter.example/apps/details?id=com.quillmere.lanesprinter");
}

}  // namespace
}  // namespace ls::test
