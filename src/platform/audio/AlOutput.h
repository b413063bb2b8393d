#pragma once

// Inside the audio platform only: the OpenAL device and context, the clips' buffers and the pool of
// OpenAL sources the device plays them on.

#include <AL/al.h>
#include <AL/alc.h>

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace ls {

class AlOutput {
  public:
    enum class Kind {
        Speakers,  // a sound device mixes in real time
        Loopback,  // mixed on request into the caller's buffer
        Silent,    // no sound device: sources are set up but nothing is ever mixed
        Dead,      // not even OpenAL's loopback opened: every call does nothing
    };

    /// Opens the speakers, or a loopback device when `loopback` is set. When no sound device opens it
    /// falls back to an unmixed loopback device and logs one line; it never throws.
    AlOutput(const AudioOptions& options, bool loopback);
    ~AlOutput();
    AlOutput(const AlOutput&) = delete;
    AlOutput& operator=(const AlOutput&) = delete;

    Kind kind() const { return kind_; }
    const std::string& deviceName() const { return deviceName_; }
    int sampleRate() const { return sampleRate_; }

    /// Makes this output's context the current one: OpenAL calls go to the current context, and tests
    /// may hold several outputs.
    void MakeCurrent();
    /// Mixes `out.size() / 2` stereo frames into `out` (loopback only).
    void Render(std::span<float> out);

    /// The buffer that holds the clip, played forwards or backwards; made on first use. 0 for a clip
    /// OpenAL cannot play (no samples, more than two channels), which is logged once.
    ALuint Buffer(const AudioClipRef& clip, bool reversed);

    /// A stopped, listener-relative, not looping source without distance fading, or 0 when all are in use.
    ALuint AcquireSource();
    /// Stops the source and returns it to the pool.
    void ReleaseSource(ALuint source);
    int sourcesInUse() const { return static_cast<int>(all_.size() - free_.size()); }

  private:
    struct ClipBuffers {
        AudioClipRef clip;  // keeps the clip, so its address is never reused for another
        ALuint forward = 0, reversed = 0;
        bool unplayable = false;
    };

    bool OpenSpeakers(const AudioOptions& options);
    bool OpenLoopback();

    Kind kind_ = Kind::Dead;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string deviceName_;
    int sampleRate_ = 44100;
    int maxSources_ = 64;
    void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
    std::vector<ALuint> all_, free_;
    std::unordered_map<const AudioClip*, ClipBuffers> buffers_;
};

}  // namespace ls
