#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldValues.h"

namespace ls {

/// A sound held in memory: interleaved float samples in -1..1.
struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    int channels = 1;
    std::vector<float> samples;

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    /// Seconds.
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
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
