#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace ls {

/// The audio output over OpenAL Soft. At the end of each frame it brings OpenAL in line with the audio
/// sources: a clip plays on one of a pool of OpenAL sources ("voices") from its Play to its end, each
/// one-shot on a voice of its own, and only what changed since the last frame is sent.
///
/// Spatial blend b mixes a flat and a placed sound: the gain is (1 − b) + b × minDistance / distance
/// (full up to minDistance, no quieter past maxDistance), and the direction swings from straight ahead
/// at b = 0 to the source's true direction at b = 1. A negative pitch plays the clip backwards from a
/// reversed copy of its samples. One engine per device.
class OpenAlDevice final : public AudioDevice {
  public:
    explicit OpenAlDevice(const AudioOptions& options);
    ~OpenAlDevice() override;

    void Attach(Engine& engine) override;
    void EndFrame(Engine& engine) override;
    void Detach(Engine& engine) override;

    void AddSource(AudioSource& source) override;
    void RemoveSource(AudioSource& source) override;
    void WakeSource(AudioSource& source) override;
    void AddListener(AudioListener& listener) override;
    void RemoveListener(AudioListener& listener) override;
    std::string outputName() const override;
    std::string recordingProblem() const override;

    int sampleRate() const;
    /// With Output::Loopback: the stereo samples (left, right, left...) mixed since the last call.
    std::vector<float> TakeRendered();

    struct Stats {
        int sources = 0;  // sources registered
        int awake = 0;    // sources looked at each frame: playing, or just stopped
        int voices = 0;   // OpenAL sources in use
        int changes = 0;  // OpenAL calls that changed a voice in the last frame
    };
    Stats stats() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ls
