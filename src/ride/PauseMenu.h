#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace ls {

class AudioSource;
class CameraShake;
class Dropdown;
class InputSystem;
class Label;
class Slider;
class Toggle;
class VehicleAudio;

/// The ride's pause panel and its control settings. The back key, a pause button or the window losing
/// focus freezes the ride and all sound and opens the panel; from there the player resumes (also with
/// the back key), retries or leaves for the garage. Each change of a control setting is stored at once
/// and handed to the input system. Retry and Exit are also the ways out of an ended ride, which no
/// longer pauses.
class PauseMenu : public Component {
    LS_COMPONENT(PauseMenu)
  public:
    Ref<GameObject> pauseMenu;
    std::string garageName = "Garage";
    bool isFinished = false;
    Ref<Slider> steerSpeed;
    Ref<Label> steerValueText;
    Ref<Dropdown> throttleMode;
    Ref<Dropdown> steerMode;
    Ref<Toggle> useKeyboard;
    std::vector<Ref<Image>> ThrottleModeImage;
    std::vector<Sprite> ThrottleSpriteOn;
    std::vector<Sprite> ThrottleSpriteOff;
    std::vector<Ref<Image>> SteerModeImage;
    std::vector<Sprite> SteerSpriteOn;
    std::vector<Sprite> SteerSpriteOff;
    Ref<AudioSource> musicAudioSource;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    /// The window lost focus (or the gamepad in use went away): the ride pauses as for the back key.
    void OnApplicationPause(bool paused) override;

    void Pause();
    void Resume();
    /// Reloads the ride scene at the end of this frame.
    void Retry();
    /// Loads the garage in the background.
    void Exit();
    void SetTrue(GameObject* object);
    void SetFalse(GameObject* object);
    void SetSteerSpeed();
    void SelectSteerMode(int value);
    void SelectThrottleMode(int value);
    void SetUseKeyboard();

    /// The slider's value as the panel shows it: the shortest text that reads back as the same number.
    static std::string PlainNumber(float value);

  private:
    Routine Opening();
    void UpdateInputSettings();
    VehicleAudio* RiderSound() const;
    bool RiderDown() const;
    bool ListOpen() const;
    void CloseLists();
    Routine save_UseKeyboard();
    void LeaveRide();
    static void ShowSelected(std::vector<Ref<Image>>& icons, const std::vector<Sprite>& on,
                             const std::vector<Sprite>& off, int selected);

    Ref<CameraShake> camShake;
    Ref<InputSystem> inputSystem;
    bool paused_ = false;
    // a list of the panel was open when the last frame ended: this frame's back key closes it
    bool listWasOpen_ = false;
};

}  // namespace ls
