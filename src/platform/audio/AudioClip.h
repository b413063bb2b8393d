#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldValues.h"

namespace ls {

/// A sound held in memory: interleaved float samples in -1..1. A clip may be made of its length alone
/// and get its samples the first time they are wanted, so that a run that never plays it (a headless
/// ride) never spends the time making them.
class AudioClip {
  public:
    using SampleMaker = std::function<std::vector<float>()>;

    AudioClip() = default;
    /// A clip of these samples.
    AudioClip(int sampleRate, int channels, std::vector<float> samples);
    /// A clip of `frames` frames whose samples `make` gives when first wanted; a result of another
    /// length is cut or filled out with silence to `frames` × `channels`.
    AudioClip(int sampleRate, int channels, int frames, SampleMaker make);

    std::string name;

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int frames() const { return frames_; }
    /// Seconds.
    float length() const { return sampleRate_ > 0 ? static_cast<float>(frames_) / sampleRate_ : 0.0f; }
    /// The samples, made now if they were not yet; safe to call from several threads at once.
    const std::vector<float>& samples() const;

  private:
    struct Store {
        std::once_flag once;
        SampleMaker make;
        std::vector<float> samples;
    };

    int sampleRate_ = 22050;
    int channels_ = 1;
    int frames_ = 0;
    std::shared_ptr<Store> store_ = std::make_shared<Store>();
};

/// A clip shared by the sources that play it; null for none.
using AudioClipRef = std::shared_ptr<const AudioClip>;

/// The named clips of the game. Each is made by its generator on first use and kept from then on.
class AudioClips {
  public:
    using Generator = std::function<AudioClip()>;

    /// Adds (or replaces) a clip; returns true so content can register at static-init time:
    ///   static const bool kHorn = AudioClips::Register("Horn", MakeHorn);
    static bool Register(std::string name, Generator generator);
    /// The clip of that name, generating it if this is its first use (or waiting for a Prefetch to finish
    /// it); null for an unknown name.
    static AudioClipRef Find(std::string_view name);
    /// Starts making every clip not made yet, each on a thread of its own, so that they are ready by the
    /// time a scene names them. For runs that will play sound; a headless run makes only what it uses.
    static void Prefetch();
    static std::vector<std::string> Names();
};

/// Reads a clip name, or null for none; an unknown name is an error naming it.
void ReadValue(AudioClipRef& clip, const Json& j, LoadContext& ctx);

}  // namespace ls
