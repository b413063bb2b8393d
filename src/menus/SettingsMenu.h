#pragma once

#include <string>

#include "platform/core/Component.h"

namespace ls {

class Label;
class Slider;
class Toggle;

/// The simpler settings panel: the engine and music volumes, two switches, the resolution and quality
/// labels, and the developer codes, which the build's settings switch on (content/settings.json, off in a
/// shipped build) and which are listed there too.
class SettingsMenu : public Component {
    LS_COMPONENT(SettingsMenu)
  public:
    Ref<Slider> engineVolume;
    Ref<Slider> musicVolume;
    Ref<Toggle> showDistance;
    Ref<Toggle> coinAudio;
    /// The typed code: the text of this label.
    Ref<Label> cheatBox;
    Ref<Label> currentResolution;
    Ref<Label> currentQuality;

    void Start() override;

    void SetEngineVolume();
    void SetMusicVolume();
    void SetShowDistance();
    void SetCoinAudio();
    void SetResolution(int val);
    void SetQualityLevel(int val);
    /// Grants every developer code that the typed text matches exactly, when the build accepts codes.
    void EnterCheat();

  private:
    Routine saveDistance();
    Routine saveCoinAudio();
    void ShowResolution(int val);
    void ShowQuality(int val);
};

}  // namespace ls
