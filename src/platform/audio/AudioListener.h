#pragma once

#include "platform/core/Component.h"

namespace ls {

class AudioDevice;

/// The ears of the scene: the audio device hears from the most recently enabled listener's transform.
/// Without one it hears from the main camera.
class AudioListener : public Component {
    LS_COMPONENT(AudioListener)
  public:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioDevice;
    AudioDevice* device_ = nullptr;
};

}  // namespace ls
