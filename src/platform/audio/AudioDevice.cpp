#include "platform/audio/AudioDevice.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"

namespace ls {

void AudioDevice::SetGroupVolume(AudioGroup group, float volume) {
    groupVolumes_[Index(group)] = volume > 0 ? std::min(volume, 1.0f) : 0.0f;  // NaN reads as 0
}

void AudioDevice::Register(AudioListener& listener, AudioDevice* device) {
    listener.device_ = device;
}

std::shared_ptr<AudioDevice> MakeAudioDevice(const AudioOptions& options) {
    if (options.output == AudioOptions::Output::None && options.recordFile.empty())
        return std::make_shared<NullAudioDevice>();
    // the clips are made while the rest of the game starts
    AudioClips::Prefetch();
    auto device = std::make_shared<OpenAlDevice>(options);
    // running silent has been said already, with the reason
    if (device->outputName() != "silent") Log::Info("audio: sound goes to ", device->outputName());
    return device;
}

}  // namespace ls
