// The game's sounds, made from code at first use: 22050 Hz mono, the same samples on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace ls {
namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2 * kPi;

AudioClip Silence(float seconds) {
    AudioClip clip;
    clip.sampleRate = kRate;
    clip.channels = 1;
    clip.samples.assign(static_cast<std::size_t>(seconds * kRate), 0.0f);
    return clip;
}

/// White noise from a fixed seed.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t state_;
};

/// Rises over `attack` seconds and falls over the last `release` seconds of `length`.
float Envelope(float t, float length, float attack, float release) {
    float up = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    float down = release > 0 ? std::clamp((length - t) / release, 0.0f, 1.0f) : 1.0f;
    return up * down;
}

/// Scales the clip so its loudest sample reaches `peak`.
void Normalize(AudioClip& clip, float peak) {
    float loudest = 0;
    for (float s : clip.samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0)
        for (float& s : clip.samples) s *= peak / loudest;
}

AudioClip CountdownBeep() {
    // two short tones, the second a fifth above the first
    AudioClip clip = Silence(0.5f);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        bool second = t >= 0.25f;
        float local = second ? t - 0.25f : t;
        float frequency = second ? 1320.0f : 880.0f;
        float tone = std::sin(kTwoPi * frequency * t) + 0.25f * std::sin(kTwoPi * 2 * frequency * t);
        clip.samples[i] = tone * Envelope(local, 0.22f, 0.005f, 0.04f);
    }
    Normalize(clip, 0.6f);
    return clip;
}

AudioClip EngineLoop() {
    // whole-hertz partials and pulse rate complete whole cycles in the one second, so the end meets the
    // start without a click
    AudioClip clip = Silence(1.0f);
    constexpr float kBase = 55;
    constexpr float kFiring = 11;  // cylinder pulses per second
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float buzz = 0;
        for (int h = 1; h <= 8; ++h) buzz += std::sin(kTwoPi * kBase * h * t + 0.7f * h) / h;
        float pulse = 0.75f + 0.25f * std::sin(kTwoPi * kFiring * t);
        clip.samples[i] = std::tanh(1.6f * buzz) * pulse;
    }
    Normalize(clip, 0.5f);
    return clip;
}

AudioClip Horn() {
    // two slightly detuned reedy tones
    AudioClip clip = Silence(0.8f);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float a = std::sin(kTwoPi * 392 * t), b = std::sin(kTwoPi * 494 * t);
        float reed = std::tanh(3 * a) + std::tanh(3 * b) + 0.3f * std::sin(kTwoPi * 988 * t);
        clip.samples[i] = reed * Envelope(t, 0.8f, 0.02f, 0.08f);
    }
    Normalize(clip, 0.6f);
    return clip;
}

AudioClip GearShift() {
    // a click, then a falling whoosh of smoothed noise
    AudioClip clip = Silence(0.25f);
    Noise noise(0x6ea75u);
    float smoothed = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float click = t < 0.008f ? noise.Next() * (1 - t / 0.008f) : 0.0f;
        smoothed += (noise.Next() - smoothed) * 0.15f;
        float whoosh = smoothed * std::exp(-t * 14) * std::min(t / 0.02f, 1.0f);
        float thunk = std::sin(kTwoPi * (180 - 300 * t) * t) * std::exp(-t * 30);
        clip.samples[i] = click + 1.5f * whoosh + 0.4f * thunk;
    }
    Normalize(clip, 0.6f);
    return clip;
}

AudioClip Collision() {
    // a short, dull burst of noise
    AudioClip clip = Silence(0.3f);
    Noise noise(0xc011u);
    float smoothed = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        smoothed += (noise.Next() - smoothed) * 0.3f;
        clip.samples[i] = smoothed * std::exp(-t * 16) * std::min(t / 0.003f, 1.0f);
    }
    Normalize(clip, 0.8f);
    return clip;
}

AudioClip Crash() {
    // a hard hit, a low rumble and ringing metal, dying away over a second
    AudioClip clip = Silence(1.0f);
    Noise noise(0xc4a54u);
    float smoothed = 0;
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float n = noise.Next();
        smoothed += (n - smoothed) * 0.08f;
        float hit = n * std::exp(-t * 25);
        float rumble = smoothed * 3 * std::exp(-t * 3);
        float metal =
            (std::sin(kTwoPi * 517 * t) + std::sin(kTwoPi * 1233 * t) * 0.6f) * 0.3f * std::exp(-t * 5);
        clip.samples[i] = (hit + rumble + metal) * std::min(t / 0.002f, 1.0f) * Envelope(t, 1.0f, 0, 0.1f);
    }
    Normalize(clip, 0.9f);
    return clip;
}

[[maybe_unused]] const bool kRegistered =
    AudioClips::Register("CountdownBeep", CountdownBeep) && AudioClips::Register("EngineLoop", EngineLoop) &&
    AudioClips::Register("Horn", Horn) && AudioClips::Register("GearShift", GearShift) &&
    AudioClips::Register("Collision", Collision) && AudioClips::Register("Crash", Crash);

}  // namespace
}  // namespace ls
