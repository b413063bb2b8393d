/*
 * Fills a settings panel from the preference store when it starts and writes later changes back.
 * The sliders and the numbered choices are stored at once, while the two switches go through
 * routines that read the toggle at the end of the frame. Of these settings, only the quality level
 * is also applied to the running game from here. EnterCheat writes to the same store to add coins
 * and to mark levels and cars as owned.
 */
#include "menus/SettingsMenu.h"

#include "data/BuildSettings.h"
#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Quality.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace ls {

LS_REGISTER_COMPONENT(SettingsMenu) {
    t.Field("engineVolume", &SettingsMenu::engineVolume)
        .Field("musicVolume", &SettingsMenu::musicVolume)
        .Field("showDistance", &SettingsMenu::showDistance)
        .Field("coinAudio", &SettingsMenu::coinAudio)
        .Field("cheatBox", &SettingsMenu::cheatBox)
        .Field("currentResolution", &SettingsMenu::currentResolution)
        .Field("currentQuality", &SettingsMenu::currentQuality)
        .Method("SetEngineVolume", &SettingsMenu::SetEngineVolume)
        .Method("SetMusicVolume", &SettingsMenu::SetMusicVolume)
        .Method("SetShowDistance", &SettingsMenu::SetShowDistance)
        .Method("SetCoinAudio", &SettingsMenu::SetCoinAudio)
        .Method("SetResolution", &SettingsMenu::SetResolution)
        .Method("SetQualityLevel", &SettingsMenu::SetQualityLevel)
        .Method("EnterCheat", &SettingsMenu::EnterCheat);
}

void SettingsMenu::Start() {
    const PrefStore& prefs = engine().prefs();
    // Only the exact value kYes shows a switch as on. The controls are set without notifying, so
    // that filling the panel does not count as a change by the player.
    if (showDistance) showDistance->SetIsOnWithoutNotify(prefs.GetInt(keys::kShowDistance) == keys::kYes);
    if (coinAudio) coinAudio->SetIsOnWithoutNotify(prefs.GetInt(keys::kCoinAudio) == keys::kYes);
    ShowResolution(prefs.GetInt(keys::kResolution));
    ShowQuality(prefs.GetInt(keys::kQuality));
    if (engineVolume) engineVolume->SetValueWithoutNotify(StoredSetting(prefs, keys::kEngineVolume));
    if (musicVolume) musicVolume->SetValueWithoutNotify(StoredSetting(prefs, keys::kMusicVolume));
}

void SettingsMenu::SetEngineVolume() {
    if (engineVolume) engine().prefs().SetFloat(keys::kEngineVolume, engineVolume->value());
}

// Only stores the number; this class holds no audio source to adjust.
void SettingsMenu::SetMusicVolume() {
    if (musicVolume) engine().prefs().SetFloat(keys::kMusicVolume, musicVolume->value());
}

void SettingsMenu::SetShowDistance() {
    StartRoutine("saveDistance", saveDistance());
}

void SettingsMenu::SetCoinAudio() {
    StartRoutine("saveCoinAudio", saveCoinAudio());
}

Routine SettingsMenu::saveDistance() {
    // the toggle takes its new state during this frame
    co_await EndOfFrame();
    if (showDistance) engine().prefs().SetInt(keys::kShowDistance, showDistance->isOn() ? keys::kYes : 0);
}

Routine SettingsMenu::saveCoinAudio() {
    co_await EndOfFrame();
    // The toggle is tested after the wait, at the moment it is read, so a panel without this
    // switch stores nothing.
    if (coinAudio) engine().prefs().SetInt(keys::kCoinAudio, coinAudio->isOn() ? keys::kYes : 0);
}

void SettingsMenu::SetResolution(int val) {
    // the label only: the screen's resolution stays as it is
    engine().prefs().SetInt(keys::kResolution, val);
    ShowResolution(val);
}

void SettingsMenu::SetQualityLevel(int val) {
    // Tested before anything is written, so a refused level leaves the stored value, the label and
    // the running quality as they were.
    if (!QualitySettings::IsLevel(val)) {
        Log::Warn("settings menu: quality level ", val, " is not one of the ", kQualityLevelCount,
                  " levels; ignored");
        return;
    }
    engine().prefs().SetInt(keys::kQuality, val);
    ShowQuality(val);
    QualitySettings::SetLevel(val, true);
}

void SettingsMenu::ShowResolution(int val) {
    static constexpr const char* kNames[] = {"500", "720P", "1080P"};
    // The value is an index into the names: 1 shows "720P". SetResolution stores any number, so
    // the range is tested here; -1 or 3 would read outside the array and instead leaves the label
    // alone.
    if (currentResolution && val >= 0 && val < 3) currentResolution->SetText(kNames[val]);
}

void SettingsMenu::ShowQuality(int val) {
    // the three levels this panel names; another level leaves the label as it was
    if (!currentQuality) return;
    if (val == 0) currentQuality->SetText("Low");
    if (val == 3) currentQuality->SetText("Medium");
    if (val == 5) currentQuality->SetText("High");
}

void SettingsMenu::EnterCheat() {
    auto build = BuildSettings::OfOrDefaults(engine().content());
    // Without the build's switch the typed text is not even read, and nothing is stored.
    if (!build->activateCheats || !cheatBox) return;
    const std::string& typed = cheatBox->text();
    PrefStore& prefs = engine().prefs();
    // Declared ahead of the loops so that its lifetime spans all the grants below.
    PrefStore::Batch batch(prefs);
    // The loop does not stop at a match, so entries sharing one code are all granted. Nothing
    // marks a code as used: entering it again adds its coins again.
    for (const DeveloperCode& code : build->coinCodes)
        if (typed == code.code) prefs.SetInt(keys::kCoins, AddCoins(prefs.GetInt(keys::kCoins), code.value));
    // For levels and cars the code's value is an item index, not an amount: a value of 4 marks
    // item 4 as owned.
    for (const DeveloperCode& code : build->levelCodes)
        if (typed == code.code) prefs.SetInt(keys::Indexed(keys::kLevelPrefix, code.value), keys::kYes);
    for (const DeveloperCode& code : build->carCodes)
        if (typed == code.code) prefs.SetInt(keys::Indexed(keys::kCarPrefix, code.value), keys::kYes);
    // An empty code counts as not set; without this test an empty text box would match it and
    // unlock everything.
    if (!build->allLevelsCode.empty() && typed == build->allLevelsCode)
        for (int n = 0; n < BuildSettings::kAllCount; ++n)
            prefs.SetInt(keys::Indexed(keys::kLevelPrefix, n), keys::kYes);
    if (!build->allCarsCode.empty() && typed == build->allCarsCode)
        for (int n = 0; n < BuildSettings::kAllCount; ++n)
            prefs.SetInt(keys::Indexed(keys::kCarPrefix, n), keys::kYes);
}

}  // namespace ls
