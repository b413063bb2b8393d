#include "ride/PauseMenu.h"

#include <charconv>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "ride/CollisionController.h"
#include "ride/GameManager.h"
#include "rider/BikeController.h"
#include "rider/CameraShake.h"
#include "rider/InputSystem.h"
#include "rider/VehicleAudio.h"
#include "services/AdManager.h"

namespace ls {

// A lookup by name finds these strings, not the C++ identifiers, so a renamed member has to keep
// its string.
LS_REGISTER_COMPONENT(PauseMenu) {
    t.Field("pauseMenu", &PauseMenu::pauseMenu)
        .Field("garageName", &PauseMenu::garageName)
        .Field("isFinished", &PauseMenu::isFinished)
        .Field("steerSpeed", &PauseMenu::steerSpeed)
        .Field("steerValueText", &PauseMenu::steerValueText)
        .Field("throttleMode", &PauseMenu::throttleMode)
        .Field("steerMode", &PauseMenu::steerMode)
        .Field("useKeyboard", &PauseMenu::useKeyboard)
        .Field("ThrottleModeImage", &PauseMenu::ThrottleModeImage)
        .Field("ThrottleSpriteOn", &PauseMenu::ThrottleSpriteOn)
        .Field("ThrottleSpriteOff", &PauseMenu::ThrottleSpriteOff)
        .Field("SteerModeImage", &PauseMenu::SteerModeImage)
        .Field("SteerSpriteOn", &PauseMenu::SteerSpriteOn)
        .Field("SteerSpriteOff", &PauseMenu::SteerSpriteOff)
        .Field("musicAudioSource", &PauseMenu::musicAudioSource)
        .Method("Pause", &PauseMenu::Pause)
        .Method("Resume", &PauseMenu::Resume)
        .Method("Retry", &PauseMenu::Retry)
        .Method("Exit", &PauseMenu::Exit)
        .Method("SetTrue", &PauseMenu::SetTrue)
        .Method("SetFalse", &PauseMenu::SetFalse)
        .Method("SetSteerSpeed", &PauseMenu::SetSteerSpeed)
        .Method("SelectSteerMode", &PauseMenu::SelectSteerMode)
        .Method("SelectThrottleMode", &PauseMenu::SelectThrottleMode)
        .Method("SetUseKeyboard", &PauseMenu::SetUseKeyboard);
}

namespace {
// Guards stored values as well as choices on the panel, since Opening passes both through the
// selectors. With a count of 3, the values 0 to 2 pass, while -1 and 3 are logged and change
// nothing.
bool IsMode(int value, int count, const char* what) {
    if (value >= 0 && value < count) return true;
    Log::Warn("pause panel: ", what, " mode ", value, " is not one of the ", count, " modes; ignored");
    return false;
}
}  // namespace

// to_chars gives the shortest text that reads back as the same float, such as 0.5 or 2, with a
// point in any locale. It writes no terminator, so the string is built from the returned end.
std::string PauseMenu::PlainNumber(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

void PauseMenu::Start() {
    StartRoutine("Opening", Opening());
}

Routine PauseMenu::Opening() {
    PrefStore& prefs = engine().prefs();
    // the input system sits on this object
    inputSystem = MakeRef(GetComponent<InputSystem>());
    if (!inputSystem) inputSystem = MakeRef(engine().FindObjectOfType<InputSystem>());
    if (steerSpeed) {
        steerSpeed->SetValueWithoutNotify(StoredSetting(prefs, keys::kSteerSpeed));
        if (steerValueText) steerValueText->SetText(PlainNumber(steerSpeed->value()));
    }
    const int storedSteer = prefs.GetInt(keys::kSteerMode);
    const int storedThrottle = prefs.GetInt(keys::kThrottleMode);
    if (steerMode) steerMode->SetValueWithoutNotify(storedSteer);
    if (throttleMode) throttleMode->SetValueWithoutNotify(storedThrottle);
    SelectThrottleMode(storedThrottle);
    SelectSteerMode(storedSteer);
    if (useKeyboard) useKeyboard->SetIsOnWithoutNotify(prefs.GetInt(keys::kUseKeyboard) == keys::kYes);
    if (inputSystem && useKeyboard) inputSystem->useKeyboard = useKeyboard->isOn();
    UpdateInputSettings();
    engine().audioPaused = false;
    co_await EndOfFrame();
    camShake = MakeRef(engine().FindObjectOfType<CameraShake>());
}

void PauseMenu::UpdateInputSettings() {
    if (inputSystem) inputSystem->UpdateSettings();
}

VehicleAudio* PauseMenu::RiderSound() const {
    // the rider of this ride: a retry brings a new one
    return engine().FindObjectOfType<VehicleAudio>();
}

bool PauseMenu::RiderDown() const {
    const auto* crash = engine().FindObjectOfType<CollisionController>();
    return crash && crash->isDead();
}

bool PauseMenu::ListOpen() const {
    return (steerMode && steerMode->isOpen()) || (throttleMode && throttleMode->isOpen());
}

void PauseMenu::CloseLists() {
    if (steerMode) steerMode->Close();
    if (throttleMode) throttleMode->Close();
}

void PauseMenu::Update() {
    if (!engine().input().GetKeyDown(Key::Escape)) return;
    if (!paused_) {
        Pause();
    } else if (ListOpen() || listWasOpen_) {
        // the back key closes an open list first (the canvas may have closed it already this frame)
        CloseLists();
    } else {
        Resume();
    }
}

void PauseMenu::LateUpdate() {
    listWasOpen_ = paused_ && ListOpen();
}

void PauseMenu::OnApplicationPause(bool paused) {
    // coming back leaves the panel open: the player resumes when ready
    if (paused) Pause();
}

void PauseMenu::Pause() {
    // the result panel of an ended ride stays as it is: there is nothing left to pause
    if (isFinished || (GameManager::Instance && GameManager::Instance->ended())) return;
    paused_ = true;
    engine().audioPaused = true;
    if (AdManager::Instance) AdManager::Instance->ShowB();
    if (camShake) camShake->isActive = false;
    if (VehicleAudio* sound = RiderSound()) sound->MuteEngine();
    if (pauseMenu) pauseMenu->SetActive(true);
    engine().time().timeScale = 0.0f;
}

void PauseMenu::Resume() {
    if (AdManager::Instance) AdManager::Instance->HideBanner();
    if (camShake) camShake->isActive = engine().prefs().GetInt(keys::kVibrate) == keys::kYes;
    // a rider lying crashed keeps the silence the crash gave it until the respawn
    if (!RiderDown())
        if (VehicleAudio* sound = RiderSound()) sound->ApplyStoredEngineVolume();
    // the music keeps the volume its source read: it follows the store again only with the menus' music
    // settings loaded, which a ride does not have yet
    if (pauseMenu) pauseMenu->SetActive(false);
    paused_ = false;
    engine().time().timeScale = 1.0f;
    engine().audioPaused = false;
    // control changes made on the panel take effect
    UpdateInputSettings();
}

void PauseMenu::Retry() {
    LeaveRide();
    engine().LoadScene(engine().sceneName());
}

void PauseMenu::Exit() {
    LeaveRide();
    engine().LoadSceneAsync(garageName);
}

void PauseMenu::LeaveRide() {
    // the pause of all sound outlives the scene: the next one starts with it lifted
    engine().time().timeScale = 1.0f;
    if (AdManager::Instance) AdManager::Instance->HideBanner();
    engine().audioPaused = false;
    paused_ = false;
}

void PauseMenu::SetTrue(GameObject* object) {
    if (object) object->SetActive(true);
}

void PauseMenu::SetFalse(GameObject* object) {
    if (object) object->SetActive(false);
}

// The value is stored even when the scene has no bike; a bike that is there gets it at once,
// without waiting for Resume.
void PauseMenu::SetSteerSpeed() {
    if (!steerSpeed) return;
    const float value = steerSpeed->value();
    engine().prefs().SetFloat(keys::kSteerSpeed, value);
    if (auto* bike = engine().FindObjectOfType<BikeController>()) bike->steerSpeed = value;
    if (steerValueText) steerValueText->SetText(PlainNumber(value));
}

void PauseMenu::SelectSteerMode(int value) {
    if (!IsMode(value, kSteerModeCount, "steer")) return;
    engine().prefs().SetInt(keys::kSteerMode, value);
    // the pills and the list choose alike: each shows what the other chose
    if (steerMode) steerMode->SetValueWithoutNotify(value);
    ShowSelected(SteerModeImage, SteerSpriteOn, SteerSpriteOff, value);
    UpdateInputSettings();
}

void PauseMenu::SelectThrottleMode(int value) {
    if (!IsMode(value, kThrottleModeCount, "throttle")) return;
    engine().prefs().SetInt(keys::kThrottleMode, value);
    if (throttleMode) throttleMode->SetValueWithoutNotify(value);
    ShowSelected(ThrottleModeImage, ThrottleSpriteOn, ThrottleSpriteOff, value);
    UpdateInputSettings();
}

// Expects one icon per mode: with three icons and 1 selected, they take off[0], on[1] and off[2].
// An icon whose list is too short keeps the sprite it has.
void PauseMenu::ShowSelected(std::vector<Ref<Image>>& icons, const std::vector<Sprite>& on,
                             const std::vector<Sprite>& off, int selected) {
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const std::vector<Sprite>& pictures = static_cast<int>(i) == selected ? on : off;
        if (icons[i] && i < pictures.size()) icons[i]->SetSprite(pictures[i]);
    }
}

// The end of a frame does not depend on game time, so the routine finishes while the panel is open
// and timeScale is 0; a Wait would hold it until Resume.
void PauseMenu::SetUseKeyboard() {
    StartRoutine("save_UseKeyboard", save_UseKeyboard());
}

Routine PauseMenu::save_UseKeyboard() {
    // the toggle takes its new state during this frame
    co_await EndOfFrame();
    if (!useKeyboard) co_return;
    // Opening compares the stored number with kYes, so the 0 written here reads back as off.
    engine().prefs().SetInt(keys::kUseKeyboard, useKeyboard->isOn() ? keys::kYes : 0);
    // the next Resume sets the controls up for it
    if (inputSystem) inputSystem->useKeyboard = useKeyboard->isOn();
}

}  // namespace ls
