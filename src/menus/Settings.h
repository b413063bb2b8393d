#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace ls {

class Dropdown;
class Label;
class Slider;
class Toggle;

/// The garage's settings panel: the effects and camera-shake switches, the music and effects volumes,
/// the throttle and steer modes and the graphics quality. Every change is stored at once; the ride reads
/// the keys when it starts. The quality takes effect at once, without its costly changes (antialiasing,
/// resolution scale, reflection picture size), which come with the next start. Sits on the panel's root: the
/// panel shows the stored settings each time it opens.
class Settings : public Component {
    LS_COMPONENT(Settings)
  public:
    Ref<Image> EffectImage;
    Sprite effectOn, effectOff;
    Ref<Image> CamVibrateImage;
    Sprite vibrateOn, vibrateOff;
    // the switches' buttons: each press flips the stored value, whatever the toggle's own state
    Ref<Toggle> Effect;
    Ref<Toggle> camVibrate;
    Ref<Slider> musicVolume;
    Ref<Slider> fxVolume;
    // the figures beside the sliders, in percent
    Ref<Label> musicValueText;
    Ref<Label> fxValueText;
    std::vector<Ref<Image>> ThrottleModeImage;
    std::vector<Sprite> ThrottleSpriteOn, ThrottleSpriteOff;
    std::vector<Ref<Image>> SteerModeImage;
    std::vector<Sprite> SteerSpriteOn, SteerSpriteOff;
    std::vector<Ref<Image>> QualityImage;
    std::vector<Sprite> QualitySpriteOn, QualitySpriteOff;
    // the analytics switch: on unless the player switched the launch report off ("AnalyticsOff")
    Ref<Image> AnalyticsImage;
    Sprite analyticsOn, analyticsOff;
    Ref<Toggle> analytics;
    /// The panel shown again when this one closes (the main menu); none: only this one hides.
    Ref<GameObject> returnTo;
    /// The back key closes the panel.
    bool backOnEscape = true;

    /// The sky drop-down: shows the stored "Skybox" when the panel opens; its SkyboxChanger switches
    /// the scene's sky.
    Ref<Dropdown> skyList;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    void Set_Effect();
    void Set_CamVibrate();
    void Set_Analytics();
    void Set_MusicVolume();
    void Set_FXVolume();
    void SelectThrottleMode(int value);
    void SelectSteerMode(int value);
    void SetQualityLevel(int value);
    /// Stores the chosen sky (its index in the sky list).
    void SelectSky(int value);
    /// Hides the panel and shows `returnTo`.
    void Back();

    /// The quality levels this panel offers, 0 to kQualityChoices - 1.
    static constexpr int kQualityChoices = 3;

  private:
    void Opening();
    Routine Effect_Save();
    Routine Vibrate_Save();
    Routine Analytics_Save();
    void ShowSwitch(const Ref<Image>& image, const Ref<Toggle>& toggle, bool on, const Sprite& onPicture,
                    const Sprite& offPicture);
    void ShowVolume(const Ref<Label>& text, float value);
    void TellInputSystem();
    void ShowSky(int stored);
    static void ShowSelected(std::vector<Ref<Image>>& images, int count, const std::vector<Sprite>& on,
                             const std::vector<Sprite>& off, int selected);

    bool started_ = false;
};

}  // namespace ls
