/*
 * Keeps the settings controls and the preference store in step. Opening copies the store into the
 * controls, both at the first start and each time the panel is shown again. From then on each
 * control's method writes its key and, where there is a picture or figure, redraws it. The
 * switches flip the stored value in routines at the end of the frame, while volumes, modes,
 * quality and sky are written at once. Throttle and steer changes are also passed to an
 * InputSystem beside the panel, quality goes to the renderer, and the analytics switch to its
 * sink.
 */
#include "menus/Settings.h"

#include <cmath>
#include <string>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Quality.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "rider/InputSystem.h"

namespace ls {

LS_REGISTER_COMPONENT(Settings) {
    t.Field("EffectImage", &Settings::EffectImage)
        .Field("effectOn", &Settings::effectOn)
        .Field("effectOff", &Settings::effectOff)
        .Field("CamVibrateImage", &Settings::CamVibrateImage)
        .Field("vibrateOn", &Settings::vibrateOn)
        .Field("vibrateOff", &Settings::vibrateOff)
        .Field("Effect", &Settings::Effect)
        .Field("camVibrate", &Settings::camVibrate)
        .Field("musicVolume", &Settings::musicVolume)
        .Field("fxVolume", &Settings::fxVolume)
        .Field("musicValueText", &Settings::musicValueText)
        .Field("fxValueText", &Settings::fxValueText)
        .Field("ThrottleModeImage", &Settings::ThrottleModeImage)
        .Field("ThrottleSpriteOn", &Settings::ThrottleSpriteOn)
        .Field("ThrottleSpriteOff", &Settings::ThrottleSpriteOff)
        .Field("SteerModeImage", &Settings::SteerModeImage)
        .Field("SteerSpriteOn", &Settings::SteerSpriteOn)
        .Field("SteerSpriteOff", &Settings::SteerSpriteOff)
        .Field("QualityImage", &Settings::QualityImage)
        .Field("QualitySpriteOn", &Settings::QualitySpriteOn)
        .Field("QualitySpriteOff", &Settings::QualitySpriteOff)
        .Field("AnalyticsImage", &Settings::AnalyticsImage)
        .Field("analyticsOn", &Settings::analyticsOn)
        .Field("analyticsOff", &Settings::analyticsOff)
        .Field("analytics", &Settings::analytics)
        .Field("returnTo", &Settings::returnTo)
        .Field("backOnEscape", &Settings::backOnEscape)
        .Field("skyList", &Settings::skyList)
        .Method("Set_Effect", &Settings::Set_Effect)
        .Method("Set_CamVibrate", &Settings::Set_CamVibrate)
        .Method("Set_Analytics", &Settings::Set_Analytics)
        .Method("Set_MusicVolume", &Settings::Set_MusicVolume)
        .Method("Set_FXVolume", &Settings::Set_FXVolume)
        .Method("SelectThrottleMode", &Settings::SelectThrottleMode)
        .Method("SelectSteerMode", &Settings::SelectSteerMode)
        .Method("SetQualityLevel", &Settings::SetQualityLevel)
        .Method("SelectSky", &Settings::SelectSky)
        .Method("Back", &Settings::Back);
}

namespace {
// Valid values run from 0 to count - 1: with 3 offered, 2 passes and 3 is refused with a warning
// that uses `what` as the setting's name.
bool InRange(int value, int count, const char* what) {
    if (value >= 0 && value < count) return true;
    Log::Warn("settings panel: ", what, " ", value, " is not one of the ", count, " offered; ignored");
    return false;
}
}  // namespace

// started_ is set here so that OnEnable reads the store only for later showings; an enable before
// this point leaves the first reading to Start.
void Settings::Start() {
    started_ = true;
    Opening();
}

void Settings::OnEnable() {
    // shown again: the store may have changed since (a ride's pause panel, another panel)
    if (started_) Opening();
}

// Controls are set without notifying, so that filling them does not count as a change by the
// player. The modes and an offered quality level go through their public selectors instead, so
// opening the panel also writes them back, tells the InputSystem and applies the quality.
void Settings::Opening() {
    const PrefStore& prefs = engine().prefs();
    ShowSwitch(EffectImage, Effect, prefs.GetInt(keys::kEffect) == keys::kYes, effectOn, effectOff);
    ShowSwitch(CamVibrateImage, camVibrate, prefs.GetInt(keys::kVibrate) == keys::kYes, vibrateOn,
               vibrateOff);
    // The key records that analytics is off, so the test is the reverse of the two above: any
    // value other than kYes shows the switch as on.
    ShowSwitch(AnalyticsImage, analytics, prefs.GetInt(keys::kAnalyticsOff) != keys::kYes, analyticsOn,
               analyticsOff);
    if (musicVolume) musicVolume->SetValueWithoutNotify(StoredSetting(prefs, keys::kMusicVolume));
    if (fxVolume) fxVolume->SetValueWithoutNotify(StoredSetting(prefs, keys::kFxVolume));
    // The figure is read back from the slider, not from the store, so the two agree on screen;
    // with no slider it shows 0.
    ShowVolume(musicValueText, musicVolume ? musicVolume->value() : 0.0f);
    ShowVolume(fxValueText, fxVolume ? fxVolume->value() : 0.0f);
    // a damaged mode reads as the nearest one, which the selection then stores
    SelectThrottleMode(StoredIntSetting(prefs, keys::kThrottleMode));
    SelectSteerMode(StoredIntSetting(prefs, keys::kSteerMode));
    const int quality = StoredIntSetting(prefs, keys::kQuality);
    if (quality < kQualityChoices) {
        SetQualityLevel(quality);
    } else {
        // a finer level than this panel offers (another panel chose it): every picture off, and the
        // level in effect and in the store stay as they are until the player picks one here
        ShowSelected(QualityImage, kQualityChoices, QualitySpriteOn, QualitySpriteOff, -1);
    }
    ShowSky(prefs.GetInt(keys::kSkybox));
}

// Off unless backOnEscape is set, so a panel whose back key is handled elsewhere does not react
// twice.
void Settings::Update() {
    if (backOnEscape && engine().input().GetKeyDown(Key::Escape)) Back();
}

void Settings::Set_Effect() {
    StartRoutine("Effect_Save", Effect_Save());
}

void Settings::Set_CamVibrate() {
    StartRoutine("Vibrate_Save", Vibrate_Save());
}

// Flips what the store holds and does not look at the toggle: a stored kYes becomes 0, anything
// else becomes kYes. The picture and the toggle are then set from the new value, so both follow
// the store even if the toggle had drifted from it.
Routine Settings::Effect_Save() {
    co_await EndOfFrame();
    PrefStore& prefs = engine().prefs();
    const bool on = prefs.GetInt(keys::kEffect) != keys::kYes;
    prefs.SetInt(keys::kEffect, on ? keys::kYes : 0);
    ShowSwitch(EffectImage, Effect, on, effectOn, effectOff);
}

// Works like Effect_Save on the vibration key: the store decides the new state and the controls
// follow.
Routine Settings::Vibrate_Save() {
    co_await EndOfFrame();
    PrefStore& prefs = engine().prefs();
    const bool on = prefs.GetInt(keys::kVibrate) != keys::kYes;
    prefs.SetInt(keys::kVibrate, on ? keys::kYes : 0);
    ShowSwitch(CamVibrateImage, camVibrate, on, vibrateOn, vibrateOff);
}

void Settings::Set_Analytics() {
    StartRoutine("Analytics_Save", Analytics_Save());
}

// `on` is the new state, and it is true when the off key was set, since a press reverses it. The
// value written is therefore the opposite of `on`: switching on stores 0, switching off stores
// kYes. The sink is optional, and without it the choice is still stored.
Routine Settings::Analytics_Save() {
    co_await EndOfFrame();
    PrefStore& prefs = engine().prefs();
    const bool on = prefs.GetInt(keys::kAnalyticsOff) == keys::kYes;
    prefs.SetInt(keys::kAnalyticsOff, on ? 0 : keys::kYes);
    // from this moment: nothing more is written or sent while off
    if (auto* sink = engine().FindService<AnalyticsSink>()) sink->SetCollectionEnabled(on);
    ShowSwitch(AnalyticsImage, analytics, on, analyticsOn, analyticsOff);
}

void Settings::Set_MusicVolume() {
    if (!musicVolume) return;
    // stored only: the music follows it the next time its volume is read from the store
    engine().prefs().SetFloat(keys::kMusicVolume, musicVolume->value());
    ShowVolume(musicValueText, musicVolume->value());
}

// Stores the slider's own value, not the rounded percentage the label shows, so no precision is
// lost when the panel opens again.
void Settings::Set_FXVolume() {
    if (!fxVolume) return;
    engine().prefs().SetFloat(keys::kFxVolume, fxVolume->value());
    ShowVolume(fxValueText, fxVolume->value());
}

// Writes the store before TellInputSystem, so that an InputSystem updating its settings finds the
// new mode there. A refused value returns before the store, the pictures or the InputSystem is
// touched. Opening calls this as well as the player's buttons.
void Settings::SelectThrottleMode(int value) {
    if (!InRange(value, kThrottleModeCount, "throttle mode")) return;
    engine().prefs().SetInt(keys::kThrottleMode, value);
    Log::Debug("settings panel: throttle mode ", value);
    ShowSelected(ThrottleModeImage, kThrottleModeCount, ThrottleSpriteOn, ThrottleSpriteOff, value);
    TellInputSystem();
}

// Keeps the same order as the throttle mode: check, store, redraw, then tell the InputSystem.
void Settings::SelectSteerMode(int value) {
    if (!InRange(value, kSteerModeCount, "steer mode")) return;
    engine().prefs().SetInt(keys::kSteerMode, value);
    Log::Debug("settings panel: steer mode ", value);
    ShowSelected(SteerModeImage, kSteerModeCount, SteerSpriteOn, SteerSpriteOff, value);
    TellInputSystem();
}

// Accepts only the levels this panel has pictures for, which is why Opening does not pass a finer
// stored level here: it would be refused with a warning and the pictures left unset.
void Settings::SetQualityLevel(int value) {
    if (!InRange(value, kQualityChoices, "quality level")) return;
    engine().prefs().SetInt(keys::kQuality, value);
    ShowSelected(QualityImage, kQualityChoices, QualitySpriteOn, QualitySpriteOff, value);
    // at once, but without what is costly to remake (antialiasing, the resolution scale, the
    // reflections' picture size): those follow at the next start, or from the simpler panel
    QualitySettings::SetLevel(value, false);
    Log::Debug("settings panel: quality level ", value);
}

// The list's own options set the range, so without a list no sky can be stored. With 4 options, 0
// to 3 are accepted.
void Settings::SelectSky(int value) {
    if (!skyList || !InRange(value, static_cast<int>(skyList->options.size()), "sky")) return;
    engine().prefs().SetInt(keys::kSkybox, value);
    Log::Debug("settings panel: sky ", value);
}

void Settings::ShowSky(int stored) {
    if (!skyList) return;
    // a damaged choice shows the first sky, and the store keeps it until the player picks one
    const int count = static_cast<int>(skyList->options.size());
    // An empty list also ends up at 0, because no stored value is below a count of 0.
    skyList->SetValueWithoutNotify(stored >= 0 && stored < count ? stored : 0);
}

// The other panel is shown before this one is hidden; with no returnTo this one simply closes.
void Settings::Back() {
    if (returnTo) returnTo->SetActive(true);
    gameObject().SetActive(false);
}

// Draws a state already decided by the caller and stores nothing. Either control may be absent,
// and the other is still set.
void Settings::ShowSwitch(const Ref<Image>& image, const Ref<Toggle>& toggle, bool on,
                          const Sprite& onPicture, const Sprite& offPicture) {
    if (image) image->SetSprite(on ? onPicture : offPicture);
    // the toggle's own mark says the same as the picture
    if (toggle) toggle->SetIsOnWithoutNotify(on);
}

// Turns a fraction into a whole percentage, rounded to the nearest: 0.756 gives 75.6 and shows 76.
// A plain cast would cut it to 75.
void Settings::ShowVolume(const Ref<Label>& text, float value) {
    if (text) text->SetText(std::to_string(static_cast<int>(std::lround(value * 100.0f))));
}

// Looks for the InputSystem through this component's own object; where there is none, the stored
// mode is all that changes.
void Settings::TellInputSystem() {
    if (auto* input = GetComponent<InputSystem>()) input->UpdateSettings();
}

// Redraws the whole group on each call, so the picture chosen before is switched off without being
// remembered. Picture i comes from entry i of the on or off list: with 3 images and `selected` 1,
// image 1 takes on[1] and the others off[0] and off[2]. A `selected` of -1 matches no index and
// turns them all off.
void Settings::ShowSelected(std::vector<Ref<Image>>& images, int count, const std::vector<Sprite>& on,
                            const std::vector<Sprite>& off, int selected) {
    // the group's size is fixed; a list shorter than it leaves the rest as they are
    for (int i = 0; i < count && i < static_cast<int>(images.size()); ++i) {
        const std::vector<Sprite>& pictures = i == selected ? on : off;
        // The picture lists may be shorter than the group, so each index is checked against the
        // list in use; an image without an entry keeps its present picture.
        if (images[i] && i < static_cast<int>(pictures.size())) images[i]->SetSprite(pictures[i]);
    }
}

}  // namespace ls
