/*
 * Checks the player's settings in three parts: the garage's settings panel worked through its
 * controls, the developer codes and quality levels of the simpler panel, and the reading of
 * settings.json. A press or slide reaches the panel, which writes a preference key, swaps pictures
 * or texts and, for quality, changes QualitySettings. That quality level is static and outlives a
 * scene, so the fixture and the tests that set it outside the fixture put it back. In the fixture
 * Open has to come before At, Press and Slide, which all work through the panel it finds, and
 * stored values meant for the opening are written before it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/BuildSettings.h"
#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "menus/Settings.h"
#include "menus/SettingsMenu.h"
#include "platform/core/FieldValues.h"
#include "platform/core/Json.h"
#include "platform/render/Quality.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "rider/InputSystem.h"
#include "support/SettingsRefusals.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

using Names = std::vector<std::string>;

// the garage's settings panel alone on a canvas (tests/fixtures/scenes/SettingsMenu.json)
struct SettingsPanelTest : ::testing::Test {
    std::unique_ptr<TestScene> owned = std::make_unique<TestScene>();
    // Bound once to the first scene. A test that puts another scene into `owned` must reach it
    // through a reference of its own, because this one does not follow.
    TestScene& scene = *owned;
    Settings* panel = nullptr;
    // Read when the fixture is built, before the test body can change the level.
    int qualityBefore = QualitySettings::level();

    // Restoring in the destructor covers a test that stops early at a failed ASSERT as well, so no
    // test hands its level on to the next.
    ~SettingsPanelTest() override { QualitySettings::SetLevel(qualityBefore); }

    void Open() {
        scene->LoadSceneNow("SettingsMenu");
        // The panel is looked up after one frame, so tests find it as it stands once it has
        // opened.
        scene.Run(1);
        panel = scene->FindObjectOfType<Settings>();
        ASSERT_NE(panel, nullptr);
    }
    // Tests compare sprites by name, in the order of the panel's list, which shows at once which
    // choice is picked and which are not.
    static Names Pictures(const std::vector<Ref<Image>>& images) {
        Names names;
        for (const Ref<Image>& image : images) names.push_back(image->sprite().name);
        return names;
    }
    GameObject& At(const std::string& path) {
        // Paths start below the panel, as in "Effect/Toggle". The object must exist, because the
        // result is dereferenced even after the expectation has reported it absent.
        Transform* found = panel->transform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->gameObject();
    }
    // Works for both kinds of control: whichever of Button and Toggle the object carries is
    // submitted. The frame afterwards lets the press take effect before the test reads the store.
    void Press(const std::string& path) {
        GameObject& control = At(path);
        if (auto* button = control.GetComponent<Button>()) button->OnSubmit();
        if (auto* toggle = control.GetComponent<Toggle>()) toggle->OnSubmit();
        scene.Run(1);
    }
    void Slide(const std::string& path, float value) {
        At(path).GetComponent<Slider>()->SetValue(value);
        scene.Run(1);
    }
    std::string Focused() {
        auto* canvas = scene->Find("Canvas")->GetComponent<Canvas>();
        const Selectable* focused = canvas->navigation().focused();
        return focused ? focused->gameObject().Path() : "<none>";
    }
};

TEST_F(SettingsPanelTest, AFreshInstallShowsTheSeededSettingsAndOpensOnTheFirstSwitch) {
    SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
    // Deliberately different from the seeded quality of 0, so finding level 0 later proves that
    // the opening applied the stored value.
    QualitySettings::SetLevel(4);
    Open();
    EXPECT_EQ(panel->EffectImage->sprite().name, "UiSwitchOff");
    EXPECT_FALSE(panel->Effect->isOn());
    EXPECT_EQ(panel->CamVibrateImage->sprite().name, "UiSwitchOn");
    EXPECT_TRUE(panel->camVibrate->isOn());
    EXPECT_FLOAT_EQ(panel->musicVolume->value(), 0.7f);
    EXPECT_FLOAT_EQ(panel->fxVolume->value(), 0.7f);
    // The label shows the volume as a percentage: 0.7 reads "70".
    EXPECT_EQ(panel->musicValueText->text(), "70");
    EXPECT_EQ(panel->fxValueText->text(), "70");
    // The chosen mode wears UiRoundedPanel and the others UiRoundedFrame. Throttle mode 1
    // therefore marks the second picture, and steer mode 0 the first.
    EXPECT_EQ(Pictures(panel->ThrottleModeImage), (Names{"UiRoundedFrame", "UiRoundedPanel"}));
    EXPECT_EQ(Pictures(panel->SteerModeImage), (Names{"UiRoundedPanel", "UiRoundedFrame", "UiRoundedFrame"}));
    // For quality the unchosen previews end in "Off", so level 0 leaves only the first one lit.
    EXPECT_EQ(Pictures(panel->QualityImage),
              (Names{"QualityPreview0", "QualityPreview1Off", "QualityPreview2Off"}));
    // the opening applies the stored level, and stores nothing new
    EXPECT_EQ(QualitySettings::level(), 0);
    EXPECT_EQ(scene.prefs->GetInt(keys::kQuality), 0);
    EXPECT_EQ(scene.prefs->GetInt(keys::kThrottleMode), 1);
    EXPECT_EQ(scene.prefs->GetInt(keys::kSteerMode), 0);
    EXPECT_EQ(scene.prefs->GetInt(keys::kEffect), 0);
    EXPECT_EQ(scene.prefs->GetInt(keys::kVibrate), keys::kYes);
    // Enter presses the effects switch, and every picture the panel names exists
    EXPECT_NE(Focused().find("SettingsPanel/Effect/Toggle"), std::string::npos) << Focused();
    // A sprite whose picture could not be found has no texture, so each list is walked to catch a
    // misspelt name even in a state this test never shows.
    for (const auto* list : {&panel->ThrottleSpriteOn, &panel->ThrottleSpriteOff, &panel->SteerSpriteOn,
                             &panel->SteerSpriteOff, &panel->QualitySpriteOn, &panel->QualitySpriteOff})
        for (const Sprite& sprite : *list) EXPECT_NE(sprite.texture(), nullptr) << sprite.name;
    for (const Sprite* sprite : {&panel->effectOn, &panel->effectOff, &panel->vibrateOn, &panel->vibrateOff})
        EXPECT_NE(sprite->texture(), nullptr) << sprite->name;
}

TEST_F(SettingsPanelTest, StoredValuesOutOfRangeReadAsTheNearestSensibleOne) {
    struct Case {
        int storedQuality;
        Names qualityPictures;
        int qualityKept;  // what "Quality" holds after the opening
        int levelInEffect;
        int storedThrottle, storedSteer;
        Names throttlePictures, steerPictures;
    };
    // No picture is lit when the stored quality lies above the three the panel offers.
    const Names allOff{"QualityPreview0Off", "QualityPreview1Off", "QualityPreview2Off"};
    // Quality and the modes are treated differently. Quality 5, 3 and 99 stay stored and leave
    // level 4 in effect, and only -3 is replaced, by 0. The modes go to the nearest end of their
    // range: throttle 7 becomes 1, steer 9 becomes 2, and -1 and -5 become 0.
    const Case cases[] = {
        // a finer level than the panel offers (the simpler panel's 3 and 5): nothing picked, nothing changed
        {5,
         allOff,
         5,
         4,
         7,
         9,
         {"UiRoundedFrame", "UiRoundedPanel"},
         {"UiRoundedFrame", "UiRoundedFrame", "UiRoundedPanel"}},
        {3,
         allOff,
         3,
         4,
         1,
         2,
         {"UiRoundedFrame", "UiRoundedPanel"},
         {"UiRoundedFrame", "UiRoundedFrame", "UiRoundedPanel"}},
        // damaged values: below the first reads as the first, which the opening stores
        {-3,
         {"QualityPreview0", "QualityPreview1Off", "QualityPreview2Off"},
         0,
         0,
         -1,
         -5,
         {"UiRoundedPanel", "UiRoundedFrame"},
         {"UiRoundedPanel", "UiRoundedFrame", "UiRoundedFrame"}},
        {99,
         allOff,
         99,
         4,
         0,
         1,
         {"UiRoundedPanel", "UiRoundedFrame"},
         {"UiRoundedFrame", "UiRoundedPanel", "UiRoundedFrame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Quality " + std::to_string(c.storedQuality));
        // The new scene is built before the assignment destroys the old one, and each case gets an
        // empty store with nothing left from the case before.
        owned = std::make_unique<TestScene>();
        TestScene& fresh = *owned;
        // Level 4 is set again for each case, so a result of 4 means the opening left the level
        // alone and 0 means it applied one.
        QualitySettings::SetLevel(4);
        fresh.prefs->SetInt(keys::kQuality, c.storedQuality);
        fresh.prefs->SetInt(keys::kThrottleMode, c.storedThrottle);
        fresh.prefs->SetInt(keys::kSteerMode, c.storedSteer);
        fresh->LoadSceneNow("SettingsMenu");
        fresh.Run(1);
        auto* opened = fresh->FindObjectOfType<Settings>();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(Pictures(opened->QualityImage), c.qualityPictures);
        EXPECT_EQ(fresh.prefs->GetInt(keys::kQuality), c.qualityKept);
        EXPECT_EQ(QualitySettings::level(), c.levelInEffect);
        EXPECT_EQ(Pictures(opened->ThrottleModeImage), c.throttlePictures);
        EXPECT_EQ(Pictures(opened->SteerModeImage), c.steerPictures);
        // These read the store and not the pictures: an out-of-range mode must also be stored in
        // range after the opening, 0 to 1 for the throttle and 0 to 2 for steering.
        EXPECT_GE(fresh.prefs->GetInt(keys::kThrottleMode), 0);
        EXPECT_LE(fresh.prefs->GetInt(keys::kThrottleMode), 1);
        EXPECT_GE(fresh.prefs->GetInt(keys::kSteerMode), 0);
        EXPECT_LE(fresh.prefs->GetInt(keys::kSteerMode), 2);
    }
}

TEST_F(SettingsPanelTest, EachControlStoresItsKeyAtOnce) {
    SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
    Open();
    struct Case {
        const char* what;
        // The action runs when the loop reaches its case, not when the table is built. The order
        // matters, as all cases work on the same open panel and "effects off again" relies on the
        // press before it.
        std::function<void()> act;
        std::string key;
        // The stored ints are at most 3, which a float holds exactly, so casting back for the
        // comparison loses nothing.
        float expected;  // ints compared as floats
        bool isFloat;
    };
    const Case cases[] = {
        {"effects on", [&] { Press("Effect/Toggle"); }, std::string(keys::kEffect), 3, false},
        {"effects off again", [&] { Press("Effect/Toggle"); }, std::string(keys::kEffect), 0, false},
        {"camera shake off", [&] { Press("CamVibrate/Toggle"); }, std::string(keys::kVibrate), 0, false},
        {"music silent", [&] { Slide("MusicVolume/Slider", 0.0f); }, std::string(keys::kMusicVolume), 0.0f,
         true},
        {"music full", [&] { Slide("MusicVolume/Slider", 1.0f); }, std::string(keys::kMusicVolume), 1.0f,
         true},
        {"effects volume", [&] { Slide("FxVolume/Slider", 0.25f); }, std::string(keys::kFxVolume), 0.25f,
         true},
        {"throttle auto", [&] { Press("ThrottleChoices/Auto"); }, std::string(keys::kThrottleMode), 0, false},
        {"steer wheel", [&] { Press("SteerChoices/Wheel"); }, std::string(keys::kSteerMode), 2, false},
        {"quality high", [&] { Press("QualityChoices/High"); }, std::string(keys::kQuality), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // Volumes are stored as floats and everything else as ints, so each key has to be read
        // with the getter of its own type.
        if (c.isFloat)
            EXPECT_FLOAT_EQ(scene.prefs->GetFloat(c.key), c.expected);
        else
            EXPECT_EQ(scene.prefs->GetInt(c.key), static_cast<int>(c.expected));
    }
    // From here on the checks see the sum of all cases: the effects switch ended off after two
    // presses, the music went to 0 and then to full, and each mode shows its last choice.
    EXPECT_EQ(panel->EffectImage->sprite().name, "UiSwitchOff");
    EXPECT_EQ(panel->CamVibrateImage->sprite().name, "UiSwitchOff");
    EXPECT_FALSE(panel->camVibrate->isOn());
    EXPECT_EQ(panel->musicValueText->text(), "100");
    EXPECT_EQ(panel->fxValueText->text(), "25");
    EXPECT_EQ(Pictures(panel->ThrottleModeImage), (Names{"UiRoundedPanel", "UiRoundedFrame"}));
    EXPECT_EQ(Pictures(panel->SteerModeImage), (Names{"UiRoundedFrame", "UiRoundedFrame", "UiRoundedPanel"}));
    EXPECT_EQ(Pictures(panel->QualityImage),
              (Names{"QualityPreview0Off", "QualityPreview1Off", "QualityPreview2"}));
    EXPECT_EQ(QualitySettings::level(), 2) << "the quality takes effect at once";
    EXPECT_TRUE(QualitySettings::current().reflections);
}

TEST_F(SettingsPanelTest, TheAnalyticsSwitchIsOnUntilThePlayerTurnsItOffAndTellsTheSinkAtOnce) {
    SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
    Open();
    FakeAnalyticsSink& sink = *scene.system.analytics;
    EXPECT_EQ(panel->AnalyticsImage->sprite().name, "UiSwitchOn");
    EXPECT_TRUE(panel->analytics->isOn());
    Press("Analytics/Toggle");
    // The key is inverted: it holds kYes when analytics is off, so a store without it counts as
    // on.
    EXPECT_EQ(scene.prefs->GetInt(keys::kAnalyticsOff), keys::kYes);
    EXPECT_EQ(panel->AnalyticsImage->sprite().name, "UiSwitchOff");
    EXPECT_FALSE(sink.collectionEnabled());
    sink.LogAppOpen();
    // A call made while collection is off must leave no line behind in the sink.
    EXPECT_TRUE(sink.lines.empty());
    // shown again, it shows what is stored; a second press turns it back on
    panel->Back();
    panel->gameObject().SetActive(true);
    // No frame has run since the panel was activated, so it reads the stored value during the
    // activation itself.
    EXPECT_FALSE(panel->analytics->isOn());
    Press("Analytics/Toggle");
    EXPECT_EQ(scene.prefs->GetInt(keys::kAnalyticsOff), 0);
    EXPECT_TRUE(sink.collectionEnabled());
    for (const Sprite* sprite : {&panel->analyticsOn, &panel->analyticsOff})
        EXPECT_NE(sprite->texture(), nullptr) << sprite->name;
}

TEST_F(SettingsPanelTest, TwoPressesInOneFrameFlipTheSwitchTwiceAndRefusedValuesChangeNothing) {
    SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
    Open();
    // Two calls before any frame must count as two flips: 0 becomes 3 and then 0 again. If the
    // calls were merged into one, the key would end at 3.
    panel->Set_Effect();
    panel->Set_Effect();
    scene.Run(1);
    EXPECT_EQ(scene.prefs->GetInt(keys::kEffect), 0);
    // Each value lies just outside its range: throttle modes end at 1, steer modes begin at 0 and
    // this panel's quality levels end at 2.
    panel->SelectThrottleMode(2);
    panel->SelectSteerMode(-1);
    panel->SetQualityLevel(3);
    // Sky 2 is valid and stored, which gives the refused 4 something to leave untouched; valid
    // skies run from 0 to 3.
    panel->SelectSky(2);
    panel->SelectSky(4);
    EXPECT_EQ(scene.prefs->GetInt(keys::kThrottleMode), 1);
    EXPECT_EQ(scene.prefs->GetInt(keys::kSteerMode), 0);
    EXPECT_EQ(scene.prefs->GetInt(keys::kQuality), 0);
    EXPECT_EQ(QualitySettings::level(), 0);
    EXPECT_EQ(scene.prefs->GetInt(keys::kSkybox), 2) << "a sky past the list's four is not stored";
}

TEST_F(SettingsPanelTest, TheBackKeyShowsTheMenuAndReopeningShowsWhatIsStoredThen) {
    SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
    Open();
    // The key is held for one frame and released for another, so the scene sees one complete
    // press.
    scene->input().SetKey(Key::Escape, true);
    scene.Run(1);
    scene->input().SetKey(Key::Escape, false);
    scene.Run(1);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_TRUE(scene->Find("Canvas")->transform().Find("Menu")->gameObject().activeSelf());
    // Written while the panel is hidden, so the right picture afterwards can only come from
    // reading the store again when it is shown.
    scene.prefs->SetInt(keys::kSteerMode, 1);
    panel->gameObject().SetActive(true);
    scene.Run(1);
    EXPECT_EQ(Pictures(panel->SteerModeImage), (Names{"UiRoundedFrame", "UiRoundedPanel", "UiRoundedFrame"}));
    Press("BackButton");
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(SettingsPanelTest, TheKeyboardWalksThePanelAndEnterFlipsTheFocusedSwitch) {
    SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
    Open();
    // Press and release each get their own frame. Without the released frame a second tap of the
    // same key would look like one long hold.
    auto tap = [&](Key key) {
        scene->input().SetKey(key, true);
        scene.Run(1);
        scene->input().SetKey(key, false);
        scene.Run(1);
    };
    // No move is needed first, because the panel opens with the effects switch focused.
    tap(Key::Return);
    EXPECT_EQ(scene.prefs->GetInt(keys::kEffect), keys::kYes);
    EXPECT_EQ(panel->EffectImage->sprite().name, "UiSwitchOn");
    tap(Key::Down);
    EXPECT_NE(Focused().find("SettingsPanel/CamVibrate/Toggle"), std::string::npos) << Focused();
    tap(Key::Return);
    // The seeded value was kYes, so one Enter on the second switch turns the camera shake off.
    EXPECT_EQ(scene.prefs->GetInt(keys::kVibrate), 0);
}

TEST_F(SettingsPanelTest, AModeChosenOnAPanelThatCarriesTheInputSystemReachesItAtOnce) {
    SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
    Open();
    // Added after the panel has opened, so the panel has to find the component when a mode is
    // chosen and cannot depend on one met while opening.
    auto& input = panel->gameObject().AddComponent<InputSystem>();
    scene.Run(1);
    Press("SteerChoices/Wheel");
    // The same choices are stored as numbers: Wheel is steer mode 2 and Auto is throttle mode 0.
    EXPECT_EQ(input.steerMode, SteerMode::SteeringWheel);
    EXPECT_EQ(Pictures(panel->SteerModeImage), (Names{"UiRoundedFrame", "UiRoundedFrame", "UiRoundedPanel"}));
    Press("ThrottleChoices/Auto");
    EXPECT_EQ(input.throttleMode, ThrottleMode::Auto);
}

// ---- the developer codes ----

void TypeCode(TestScene& scene, const std::string& code) {
    // Fills the box first, because EnterCheat takes the code from there. Callers check the store
    // straight afterwards without running a frame, so a code has to take effect within the call.
    auto* menu = scene->FindObjectOfType<SettingsMenu>();
    ASSERT_NE(menu, nullptr);
    menu->cheatBox->SetText(code);
    menu->EnterCheat();
}

TEST(DeveloperCodes, TheShippedBuildRefusesEveryCode) {
    TestScene scene;
    scene->LoadSceneNow("SettingsMenu");
    scene.Run(1);
    auto shipped = BuildSettings::Of(scene->content());
    // The refusal means something only if the switch is off and there are real codes to try, so
    // the test stops here when either does not hold.
    ASSERT_FALSE(shipped->activateCheats);
    ASSERT_FALSE(shipped->coinCodes.empty());
    // One code of each of the five kinds is typed, all taken from the build's own settings so that
    // they match exactly.
    for (const std::string& code : {shipped->coinCodes[0].code, shipped->levelCodes[0].code,
                                    shipped->allLevelsCode, shipped->carCodes[0].code, shipped->allCarsCode})
        TypeCode(scene, code);
    EXPECT_EQ(scene.prefs->GetInt(keys::kCoins), 0);
    // Levels and cars are numbered 0 to 99 for the codes, and the store was not seeded, so an
    // untouched entry reads 0.
    for (int n = 0; n < 100; ++n) {
        EXPECT_EQ(scene.prefs->GetInt(keys::Indexed(keys::kLevelPrefix, n)), 0) << n;
        EXPECT_EQ(scene.prefs->GetInt(keys::Indexed(keys::kCarPrefix, n)), 0) << n;
    }
}

TEST(DeveloperCodes, ABuildThatAcceptsThemGrantsEveryMatchingCodeOnly) {
    TempDir content;
    // The scene is given its own content folder, which holds only what the test writes, so the
    // panel's scene has to be copied there next to the settings.
    std::ifstream fixture(FixtureDir() / "scenes" / "SettingsMenu.json");
    std::stringstream text;
    text << fixture.rdbuf();
    content.Write("scenes/SettingsMenu.json", text.str());
    content.Write("settings.json", R"({"activateCheats": true, "developerCodes": {
        "coins": {"SMALL": 10000, "BIG": 1000000}, "levels": {"L3": 3}, "allLevels": "ALL",
        "cars": {"C7": 7}, "allCars": "CARS"}})");
    // Both files have to be in place before this scene is built on the folder and loads from it.
    TestScene scene(content.path());
    scene->LoadSceneNow("SettingsMenu");
    scene.Run(1);
    TypeCode(scene, "SMALL");
    TypeCode(scene, "SMALL");
    TypeCode(scene, "small");  // exact matches only
    TypeCode(scene, "");
    // A coin code can be used again: two entries of 10000 make 20000, and the lower-case spelling
    // adds nothing.
    EXPECT_EQ(scene.prefs->GetInt(keys::kCoins), 20000);
    TypeCode(scene, "L3");
    TypeCode(scene, "C7");
    // A single level or car code grants just the number it names, stored as 3 for owned; the
    // neighbour below stays at 0.
    EXPECT_EQ(scene.prefs->GetInt("Level3"), 3);
    EXPECT_EQ(scene.prefs->GetInt("Level2"), 0);
    EXPECT_EQ(scene.prefs->GetInt("Car7"), 3);
    EXPECT_EQ(scene.prefs->GetInt("Car6"), 0);
    TypeCode(scene, "ALL");
    TypeCode(scene, "CARS");
    for (int n = 0; n < 100; ++n) {
        EXPECT_EQ(scene.prefs->GetInt(keys::Indexed(keys::kLevelPrefix, n)), 3) << n;
        EXPECT_EQ(scene.prefs->GetInt(keys::Indexed(keys::kCarPrefix, n)), 3) << n;
    }
    // The code for all levels stops after number 99.
    EXPECT_EQ(scene.prefs->GetInt("Level100"), 0);
}

TEST(DeveloperCodes, TheSimplerPanelNamesItsThreeQualityLevelsAndAppliesThem) {
    const int before = QualitySettings::level();
    TestScene scene;
    // This panel names level 3 "Medium" and level 5 "High", while the garage's panel offers levels
    // 0 to 2. Both keep their level under the same key.
    scene.prefs->SetInt(keys::kQuality, 3);
    scene->LoadSceneNow("SettingsMenu");
    scene.Run(1);
    auto* menu = scene->FindObjectOfType<SettingsMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentQuality->text(), "Medium");
    menu->SetQualityLevel(5);
    EXPECT_EQ(menu->currentQuality->text(), "High");
    EXPECT_EQ(QualitySettings::level(), 5);
    // Level 2 has no name here but is still a valid level, so it is stored and only the label
    // stays behind.
    menu->SetQualityLevel(2);
    EXPECT_EQ(menu->currentQuality->text(), "High") << "an unnamed level leaves the label";
    menu->SetQualityLevel(9);
    // Level 9 is refused, so the key still holds the 2 from the call before.
    EXPECT_EQ(scene.prefs->GetInt(keys::kQuality), 2);
    QualitySettings::SetLevel(before);
}

// ---- the build's settings file ----

TEST(BuildSettingsFile, TheShippedFileListsTheCodesWithTheCodesSwitchedOff) {
    TestScene scene;
    auto settings = BuildSettings::Of(scene->content());
    EXPECT_FALSE(settings->activateCheats);
    // These counts belong to the shipped settings file, so adding or removing a code there means
    // changing them here.
    EXPECT_EQ(settings->coinCodes.size(), 3u);
    EXPECT_EQ(settings->levelCodes.size(), 10u);
    EXPECT_EQ(settings->carCodes.size(), 10u);
    EXPECT_FALSE(settings->allLevelsCode.empty());
    EXPECT_FALSE(settings->allCarsCode.empty());
}

TEST(BuildSettingsFile, AMalformedFileIsRefusedWithOneLineNamingTheKey) {
    // Each pair is a file's text and the message it must give, which names the key by its full
    // dotted path. The cases mark the limits: a coin amount of -5, 1.5 or 0 is refused, and so is
    // level 100, one past the last. Unknown keys are errors too, so a misspelt "activateCheat"
    // cannot pass unnoticed.
    const SettingsRefusal cases[] = {
        {R"([])", "settings.json: the build's settings are one object, got []"},
        {R"({"activateCheat": true})", "settings.json: field 'activateCheat': unknown key"},
        {R"({"activateCheats": 1})", "settings.json: field 'activateCheats': expected true or false, got 1"},
        {R"({"developerCodes": []})", "settings.json: field 'developerCodes': expected an object"},
        {R"({"developerCodes": {"coins": {"X": -5}}})", "settings.json: field 'developerCodes.coins.X': "},
        {R"({"developerCodes": {"coins": {"X": 1.5}}})", "settings.json: field 'developerCodes.coins.X': "},
        {R"({"developerCodes": {"coins": {"X": 0}}})",
         "settings.json: field 'developerCodes.coins.X': number 0"},
        {R"({"developerCodes": {"levels": {"X": 100}}})", "settings.json: field 'developerCodes.levels.X': "},
        {R"({"developerCodes": {"cars": {"": 1}}})",
         "settings.json: field 'developerCodes.cars.': a code is"},
        {R"({"developerCodes": {"allCars": 5}})",
         "settings.json: field 'developerCodes.allCars': expected a code"},
        {R"({"developerCodes": {"secret": "X"}})",
         "settings.json: field 'developerCodes.secret': unknown key"},
    };
    ExpectEachRefused(cases);
}

TEST(BuildSettingsFile, TheAnalyticsSectionNamesAnEndpointAndItsRetriesOrIsRefusedWithOneLine) {
    // An empty object is a valid file: every key is optional and the defaults apply.
    const BuildSettings shipped = BuildSettings::Read(Json::object(), "settings.json");
    EXPECT_EQ(shipped.analytics.endpoint, "");
    // All four analytics keys are set together here, with a longest wait of 30 seconds that is not
    // below the first wait of 1, as the reader demands.
    const BuildSettings set = BuildSettings::Read(
        Json::parse(R"({"analytics": {"endpoint": "http://127.0.0.1:9/collect", "batchLines": 5,
                                      "retrySeconds": 1, "retryMaxSeconds": 30}})"),
        "settings.json");
    EXPECT_EQ(set.analytics.endpoint, "http://127.0.0.1:9/collect");
    EXPECT_EQ(set.analytics.batchLines, 5);
    EXPECT_EQ(set.analytics.retrySeconds, 1);
    EXPECT_EQ(set.analytics.retryMaxSeconds, 30);
    // Besides each key's own type and range, one rule ties two keys together: with retrySeconds at
    // 10 a retryMaxSeconds of 5 is refused, although 5 would be fine beside a shorter first wait.
    const SettingsRefusal cases[] = {
        {R"({"analytics": []})", "settings.json: field 'analytics': expected an object, got []"},
        {R"({"analytics": {"endpoint": "file:///etc/passwd"}})",
         "settings.json: field 'analytics.endpoint': only http and https addresses are fetched, got "},
        {R"({"analytics": {"endpoint": 5}})", "settings.json: field 'analytics.endpoint': expected an http"},
        {R"({"analytics": {"batchLines": 0}})", "settings.json: field 'analytics.batchLines': "},
        {R"({"analytics": {"retrySeconds": -1}})",
         "settings.json: field 'analytics.retrySeconds': expected a number from 0.1 to 86400, got -1"},
        {R"({"analytics": {"retrySeconds": 10, "retryMaxSeconds": 5}})",
         "settings.json: field 'analytics.retryMaxSeconds': is shorter than retrySeconds (10), got 5"},
        {R"({"analytics": {"url": "http://x/"}})", "settings.json: field 'analytics.url': unknown key"},
    };
    ExpectEachRefused(cases);
}

TEST(BuildSettingsFile, AMissingOrBrokenFileLeavesEverythingOff) {
    TempDir content;
    // The text breaks off in the middle of "true", so it fails as JSON before any key is looked
    // at.
    content.Write("settings.json", "{\"activateCheats\": tru");
    TestScene scene(content.path());
    // The two readers differ on a broken file: Of throws, so the caller learns the reason, while
    // OfOrDefaults carries on with defaults that keep the codes off.
    EXPECT_THROW(BuildSettings::Of(scene->content()), ContentError);
    EXPECT_FALSE(BuildSettings::OfOrDefaults(scene->content())->activateCheats);
}

TEST(QualityPanels, TheGaragePanelSwitchesAtOnceWithoutTheCostlyPartsAndTheSimplerPanelWithThem) {
    const int before = QualitySettings::level();
    // Starting from level 5 marks the costly parts: as long as they still equal level 5's values,
    // nothing has switched them.
    QualitySettings::SetLevel(5);
    TestScene scene;
    // The garage's panel offers level 2, so its opening has a valid stored level to work with
    // before the test makes its own switches.
    scene.prefs->SetInt(keys::kQuality, 2);
    scene->LoadSceneNow("SettingsMenu");
    scene.Run(1);
    auto* panel = scene->FindObjectOfType<Settings>();
    auto* menu = scene->FindObjectOfType<SettingsMenu>();
    ASSERT_TRUE(panel && menu);

    // the cheap parts follow the level at once; antialiasing, the resolution scale and the
    // reflections' picture size stay as they were
    panel->SetQualityLevel(0);
    const QualityLevel& now = QualitySettings::current();
    EXPECT_EQ(QualitySettings::level(), 0);
    EXPECT_FALSE(now.reflections);
    EXPECT_FALSE(now.shadows);
    EXPECT_EQ(now.pixelLightCount, QualityLevelAt(0).pixelLightCount);
    // The level now reads 0, yet these three still match level 5, so the current quality can be a
    // mix of two levels and need not equal any single entry of the table.
    EXPECT_EQ(now.msaa, QualityLevelAt(5).msaa);
    EXPECT_EQ(now.resolutionScale, QualityLevelAt(5).resolutionScale);
    EXPECT_EQ(now.reflectionTextureSize, QualityLevelAt(5).reflectionTextureSize);
    panel->SetQualityLevel(2);
    EXPECT_TRUE(QualitySettings::current().reflections) << "reflections from level 2";

    // the simpler panel applies everything
    menu->SetQualityLevel(3);
    // After the garage panel's switches the antialiasing was still level 5's. It matches level 3
    // here because this panel's switch includes the costly parts.
    EXPECT_EQ(QualitySettings::current().msaa, QualityLevelAt(3).msaa);
    EXPECT_EQ(QualitySettings::current().reflectionTextureSize, QualityLevelAt(3).reflectionTextureSize);
    menu->SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::current().resolutionScale, QualityLevelAt(0).resolutionScale);
    EXPECT_FALSE(QualitySettings::current().reflections);
    QualitySettings::SetLevel(before);
}

}  // namespace
}  // namespace ls::test
