/*
 * Opens an OpenAL output and looks after the buffers and sources that sounds are played with. The
 * constructor tries the speakers, then a loopback device, and kind_ records which one it got.
 * Buffer turns a clip into 16-bit samples once per direction and keeps the result, while
 * AcquireSource and ReleaseSource lend sources from a pool that grows on demand. Buffer,
 * AcquireSource and ReleaseSource act on OpenAL's current context and do not set it, so
 * MakeCurrent has to come first.
 */
#include "platform/audio/AlOutput.h"

#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace ls {

namespace {

/// Runs `open` with standard error sent nowhere, unless the player asked OpenAL for its log: with no
/// sound card the sound libraries print a dozen lines of their own, and the game says it in one. The
/// game's own lines from other threads wait meanwhile instead of being lost.
template <typename Open>
ALCdevice* Quietly(Open open) {
    if (std::getenv("ALSOFT_LOGLEVEL")) return open();
    const auto held = Log::HoldLines();
    // Lines already buffered go out to the real standard error before it is redirected.
    std::fflush(stderr);
    int saved = ::dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without both descriptors the output could not be redirected and restored, so the device is
    // opened with the libraries' messages showing.
    if (saved < 0 || null < 0) {
        if (saved >= 0) ::close(saved);
        if (null >= 0) ::close(null);
        return open();
    }
    ::dup2(null, STDERR_FILENO);
    ::close(null);
    ALCdevice* device = open();
    // Flushed while still redirected, or text the libraries left in the buffer would appear after
    // the restore.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return device;
}

// Converts the clip's floats to 16-bit samples, asking the clip for them, which may generate them
// now. Reversing swaps whole frames and keeps the channels in order, so left stays left: with
// three stereo frames, output frame 0 takes samples 4 and 5.
std::vector<int16_t> Pcm16(const AudioClip& clip, bool reversed) {
    const std::vector<float>& samples = clip.samples();
    std::vector<int16_t> pcm(samples.size());
    const int channels = clip.channels();
    const int frames = clip.frames();
    for (int f = 0; f < frames; ++f) {
        int from = reversed ? frames - 1 - f : f;
        for (int c = 0; c < channels; ++c) {
            float s = samples[static_cast<std::size_t>(from * channels + c)];
            s = s > -1.0f ? std::min(s, 1.0f) : (s <= -1.0f ? -1.0f : 0.0f);  // NaN is silence
            // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.25
            // gives 8192 after rounding.
            pcm[static_cast<std::size_t>(f * channels + c)] = static_cast<int16_t>(std::lrint(s * 32767.0f));
        }
    }
    return pcm;
}

}  // namespace

// Out-of-range options are pulled in rather than refused: 0 voices become 1, and 1000 become 255.
// If neither kind of device opens, kind_ keeps its initial Dead and context_ stays null, which the
// other methods test for.
AlOutput::AlOutput(const AudioOptions& options, bool loopback)
    : sampleRate_(std::clamp(options.sampleRate, 8000, 192000)),
      maxSources_(std::clamp(options.voices, 1, 255)) {
    if (!loopback && OpenSpeakers(options)) {
        kind_ = Kind::Speakers;
    } else if (OpenLoopback()) {
        kind_ = loopback ? Kind::Loopback : Kind::Silent;
    } else {
        Log::Warn("audio: OpenAL has no loopback device either; the game runs without sound");
    }
}

bool AlOutput::OpenSpeakers(const AudioOptions& options) {
    const char* name = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
    device_ = Quietly([name] { return alcOpenDevice(name); });
    if (!device_) {
        char code[16];
        // There is no device to ask, so the error is read from the null device.
        std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(alcGetError(nullptr)));
        Log::Warn("audio: no sound device", name ? std::string(" '") + name + "'" : std::string(),
                  " could be opened (OpenAL error ", code,
                  "); the game runs silent (ALSOFT_LOGLEVEL=3 shows OpenAL's reasons)");
        return false;
    }
    const ALCint attributes[] = {ALC_FREQUENCY, sampleRate_, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_) {
        Log::Warn("audio: the sound device opened but refused a context; the game runs silent");
        alcCloseDevice(device_);
        device_ = nullptr;
        return false;
    }
    const ALCchar* opened = alcGetString(device_, ALC_ALL_DEVICES_SPECIFIER);
    deviceName_ = opened ? opened : "";
    // The device may run at another rate than requested, so the actual one is read back; starting
    // from the request keeps that value if the query writes nothing.
    ALCint rate = sampleRate_;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
    sampleRate_ = rate;
    return true;
}

// The loopback calls belong to an OpenAL extension, so they are looked up at run time. On failure
// the device is closed and null again, leaving nothing for the destructor.
bool AlOutput::OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!open) return false;
    device_ = open(nullptr);
    if (!device_) return false;
    renderSamples_ = alcGetProcAddress(device_, "alcRenderSamplesSOFT");
    // Render relies on this format: interleaved stereo floats.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate_,
                                 0};
    context_ = renderSamples_ ? alcCreateContext(device_, attributes) : nullptr;
    if (!context_) {
        alcCloseDevice(device_);
        device_ = nullptr;
        return false;
    }
    deviceName_ = "loopback";
    return true;
}

// A null context means no device is open either, since both open methods close the device when the
// context fails.
AlOutput::~AlOutput() {
    if (!context_) return;
    MakeCurrent();
    // sources let go of their buffers before either is deleted
    for (ALuint source : all_) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    if (!all_.empty()) alDeleteSources(static_cast<ALsizei>(all_.size()), all_.data());
    for (auto& [clip, b] : buffers_) {
        if (b.forward) alDeleteBuffers(1, &b.forward);
        if (b.reversed) alDeleteBuffers(1, &b.reversed);
    }
    // A context has to stop being current before it is destroyed, and has to be gone before its
    // device closes.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void AlOutput::MakeCurrent() {
    if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// Other kinds get silence, so the caller's buffer is still filled. The count passed on is in
// stereo frames: 1024 floats are 512 frames.
void AlOutput::Render(std::span<float> out) {
    if (kind_ != Kind::Loopback || out.size() < 2) {
        std::fill(out.begin(), out.end(), 0.0f);
        return;
    }
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(device_, out.data(),
                                                             static_cast<ALCsizei>(out.size() / 2));
}

ALuint AlOutput::Buffer(const AudioClipRef& clip, bool reversed) {
    if (!context_ || !clip) return 0;
    // Keyed by the clip's address, not its name; the entry's reference keeps that address taken.
    ClipBuffers& b = buffers_[clip.get()];
    if (b.unplayable) return 0;
    ALuint& buffer = reversed ? b.reversed : b.forward;
    if (buffer) return buffer;
    b.clip = clip;
    if (clip->frames() <= 0 || clip->sampleRate() <= 0 || (clip->channels() != 1 && clip->channels() != 2)) {
        Log::Warn("audio: clip '", clip->name, "' cannot be played (", clip->channels(), " channels, ",
                  clip->sampleRate(), " Hz, ", clip->frames(), " frames)");
        b.unplayable = true;
        return 0;
    }
    std::vector<int16_t> pcm = Pcm16(*clip, reversed);
    // Clears any older error, so the check below concerns only this buffer.
    alGetError();
    alGenBuffers(1, &buffer);
    // OpenAL copies the samples, so pcm may go when the method returns.
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Log::Warn("audio: OpenAL refused the samples of clip '", clip->name, "'");
        if (buffer) alDeleteBuffers(1, &buffer);
        buffer = 0;
        // Marks the clip for both directions, so later requests return 0 without another attempt
        // or log line.
        b.unplayable = true;
    }
    return buffer;
}

// Reuses the source released last and makes a new one only when the pool is empty and the limit
// allows it.
ALuint AlOutput::AcquireSource() {
    if (!free_.empty()) {
        ALuint source = free_.back();
        free_.pop_back();
        return source;
    }
    if (!context_ || static_cast<int>(all_.size()) >= maxSources_) return 0;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || !source) {
        maxSources_ = static_cast<int>(all_.size());  // the device has no more to give
        return 0;
    }
    // the device places every sound itself, relative to the listener, and fades it by distance itself
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Set once per source: ReleaseSource leaves this and the relative setting alone, so they still
    // hold on reuse.
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    all_.push_back(source);
    return source;
}

// Takes 0 quietly, so a failed acquire can be handed back. Release a source only once: a second
// time would put it in the pool twice, and two sounds would share it.
void AlOutput::ReleaseSource(ALuint source) {
    if (!source) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    // the next user sets gain, pitch and direction before it plays, but takes looping as off
    alSourcei(source, AL_LOOPING, AL_FALSE);
    free_.push_back(source);
}

}  // namespace ls
