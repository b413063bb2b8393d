#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/EngineService.h"

namespace ls {

class AudioListener;

/// How the game's sound is put out.
struct AudioOptions {
    enum class Output {
        /// The system's sound device; silent, with one line in the log, when there is none.
        Speakers,
        /// Mixed each frame for that frame's unscaled time into a buffer the caller takes (tests).
        Loopback,
        /// No sound at all, and no OpenAL: a NullAudioDevice.
        None,
    };
    Output output = Output::Speakers;
    /// When set, the mix goes into this WAV file (16-bit stereo) instead of the speakers, rendered for
    /// each frame's unscaled time, so the recording follows the game's clock even when frames run
    /// faster or slower than real time.
    std::filesystem::path recordFile;
    /// A device by its OpenAL name; empty for the system's default.
    std::string deviceName;
    int sampleRate = 44100;
    /// Clips that can sound at once, one-shots included; further sounds wait or are skipped.
    int voices = 64;
    /// The device's master volumes. The stored "MusicVolume" and "FXVolume" are applied by the game's
    /// components to the volumes of their sources, so these stay at 1 unless the platform turns a whole
    /// group down.
    float musicVolume = 1;
    float effectsVolume = 1;
};

/// The audio output: an engine service that plays what the scene's audio sources model. Sources and
/// listeners register themselves while they are shown and enabled; the device syncs them at the end of
/// each frame, touching only what changed.
class AudioDevice : public EngineService {
  public:
    virtual void AddSource(AudioSource& source) {}
    virtual void RemoveSource(AudioSource& source) {}
    /// A registered source is about to sound (Play, PlayOneShot).
    virtual void WakeSource(AudioSource& source) {}
    virtual void AddListener(AudioListener& listener) {}
    virtual void RemoveListener(AudioListener& listener) {}

    /// A master volume in 0..1 that scales every source of the group.
    void SetGroupVolume(AudioGroup group, float volume);
    float groupVolume(AudioGroup group) const { return groupVolumes_[Index(group)]; }

    /// Where the sound goes, for the log: "speakers (NAME)", "silent", "loopback", "WAV file PATH".
    virtual std::string outputName() const = 0;

    /// Why the sound recording asked for (AudioOptions::recordFile) was not made, or is not whole once
    /// the device has been detached; empty when it was, or when none was asked for.
    virtual std::string recordingProblem() const { return {}; }

  protected:
    // a device keeps each source's place in its list inside the source, so removal needs no search
    static void Register(AudioSource& source, AudioDevice* device, int slot) {
        source.device_ = device;
        source.deviceSlot_ = slot;
    }
    static int SlotOf(const AudioSource& source) { return source.deviceSlot_; }
    static void Register(AudioListener& listener, AudioDevice* device);
    /// A group's index into per-group tables; an out-of-range value from a file counts as effects.
    static int Index(AudioGroup group) { return group == AudioGroup::Music ? 1 : 0; }

  private:
    std::array<float, 2> groupVolumes_{1, 1};
};

/// The device of a run with no sound: sources only model playback.
class NullAudioDevice final : public AudioDevice {
  public:
    std::string outputName() const override { return "none"; }
};

/// The device the options ask for: an OpenAL output, or a NullAudioDevice for Output::None. Never fails:
/// without a sound device, or with a recording file that cannot be written, it runs silent and says so
/// once in the log.
std::shared_ptr<AudioDevice> MakeAudioDevice(const AudioOptions& options);

}  // namespace ls
