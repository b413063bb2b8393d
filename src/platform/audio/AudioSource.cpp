/*
 * Models playback as plain state, a position, flags and a list of one-shots, which EngineUpdate
 * moves on by unscaled time with or without an audio device. The device reads that state to make
 * the sound. Play and PlayOneShot therefore change the state first and wake the device last.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"

namespace ls {

LS_REGISTER_COMPONENT(AudioSource) {
    t.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("pitch", &AudioSource::pitch)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("mute", &AudioSource::mute)
        .Field("group", &AudioSource::group)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("storedVolume", &AudioSource::storedVolume)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
}

void AudioSource::Play() {
    playing_ = clip != nullptr;
    paused_ = false;
    time_ = playing_ && pitch < 0 ? clip->length() : 0;
    // Counted even without a clip; the device takes a changed count as a restart and plays from
    // the beginning.
    ++playCount_;
    if (device_) device_->WakeSource(*this);
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    oneShots_.push_back(
        {oneShot, std::max(volumeScale, 0.0f), pitch < 0 ? oneShot->length() : 0, ++nextOneShotId_});
    if (device_) device_->WakeSource(*this);
}

void AudioSource::OnEnable() {
    if (!storedVolume.empty()) SetVolume(engine().prefs().GetFloat(storedVolume));
    if (playOnAwake && clip) Play();
    // Play above ran before this registration, so it woke no device; OpenAlDevice adds a source
    // awake and picks the playback up.
    if (AudioDevice* device = engine().FindService<AudioDevice>()) device->AddSource(*this);
}

void AudioSource::OnDisable() {
    Stop();
    if (device_) device_->RemoveSource(*this);
}

void AudioSource::EngineUpdate() {
    if (paused_ || engine().audioPaused) return;
    float step = engine().time().unscaledDeltaTime * pitch;
    if (playing_) {
        float length = clip ? clip->length() : 0;
        time_ += step;
        if (time_ >= length || time_ < 0) {
            if (loop && length > 0) {
                time_ = std::fmod(time_, length);
                // fmod keeps the sign: with a 2 s clip, -0.5 stays -0.5 and becomes 1.5 here.
                if (time_ < 0) time_ += length;
            } else {
                playing_ = false;
                time_ = 0;
            }
        }
    }
    // Erasing keeps the order, so ids still rise along the list, which the device's matching of
    // voices relies on.
    std::erase_if(oneShots_, [step](OneShot& shot) {
        shot.time += step;
        return shot.time >= shot.clip->length() || shot.time < 0;
    });
}

}  // namespace ls
