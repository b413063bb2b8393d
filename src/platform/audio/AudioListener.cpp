/*
 * Joins the engine's audio device, if there is one, on enable; on disable it leaves through the
 * pointer that device set.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(AudioListener) {}

void AudioListener::OnEnable() {
    if (AudioDevice* device = engine().FindService<AudioDevice>()) device->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (device_) device_->RemoveListener(*this);
}

}  // namespace ls
