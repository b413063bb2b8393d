#pragma once

#include "platform/core/Component.h"
#include "platform/routine/Routine.h"

namespace ls {

class AudioSource;
class Toggle;

/// The garage's music switch: keeps the menu music playing or paused as the stored "Music" says, and
/// stores the switch's state when the player flips it.
class SettingsLoader : public Component {
    LS_COMPONENT(SettingsLoader)
  public:
    Ref<AudioSource> musicSource;
    Ref<Toggle> musicToggle;
    /// The most recently started music switch; cleared when that one goes.
    static SettingsLoader* Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Stores the switch's state once this frame's changes are in (at most one save waits at a time).
    void toggleMusic();

  private:
    Routine chekcMusic();
};

}  // namespace ls
