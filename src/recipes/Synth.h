#pragma once

// Small sound-making parts shared by the game's generated clips: noise, oscillators, filters and
// envelopes. Everything is deterministic: the same calls make the same samples on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace ls::synth {

constexpr float kTwoPi = 2 * kPi;

/// White noise in -1..1 from a fixed seed.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }
    /// In 0..1.
    float Unit() { return 0.5f * (Next() + 1); }

  private:
    uint32_t state_;
};

/// First-order low-pass filter; High() gives the matching high-pass of the same input.
class OnePole {
  public:
    OnePole(float cutoffHz, float rate) { SetCutoff(cutoffHz, rate); }
    void SetCutoff(float cutoffHz, float rate) { a_ = 1 - std::exp(-kTwoPi * cutoffHz / rate); }
    float Low(float x) { return y_ += a_ * (x - y_); }
    float High(float x) { return x - Low(x); }

  private:
    float a_ = 1, y_ = 0;
};

/// Second-order band-pass filter with a peak gain of 1 at its centre.
class BandPass {
  public:
    BandPass(float centreHz, float q, float rate) {
        float w = kTwoPi * centreHz / rate, alpha = std::sin(w) / (2 * q), norm = 1 / (1 + alpha);
        b0_ = alpha * norm;
        a1_ = -2 * std::cos(w) * norm;
        a2_ = (1 - alpha) * norm;
    }
    float operator()(float x) {
        float y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    float b0_, a1_, a2_, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// A sawtooth in -1..1 with its step smoothed, so it does not alias into a hiss at high notes.
class Saw {
  public:
    Saw(float hz, float rate, float phase = 0) : phase_(phase), step_(hz / rate) {}
    float Next() {
        float t = phase_, dt = step_, y = 2 * t - 1;
        if (t < dt) {
            t /= dt;
            y -= t + t - t * t - 1;
        } else if (t > 1 - dt) {
            t = (t - 1) / dt;
            y -= t * t + t + t + 1;
        }
        phase_ += step_;
        if (phase_ >= 1) phase_ -= 1;
        return y;
    }

  private:
    float phase_, step_;
};

/// Rises over `attack` seconds and falls over the last `release` seconds of `length`.
inline float Envelope(float t, float length, float attack, float release) {
    float up = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
    float down = release > 0 ? std::clamp((length - t) / release, 0.0f, 1.0f) : 1.0f;
    return up * down;
}

/// A fall by a factor e every `seconds`, one step per sample: exp(-t / seconds) without the exp.
class Decay {
  public:
    Decay(float seconds, float rate) : factor_(std::exp(-1 / (seconds * rate))) {}
    float Next() {
        float v = value_;
        value_ *= factor_;
        return v;
    }

  private:
    float factor_, value_ = 1;
};

/// Envelope() one step per sample, without its divisions.
class Ramp {
  public:
    Ramp(float length, float attack, float release, float rate)
        : up_(attack > 0 ? 1 / (attack * rate) : 2),
          down_(release > 0 ? 1 / (release * rate) : 2),
          left_(release > 0 ? length / release : 2) {}
    float Next() {
        float v = std::min(rise_, 1.0f) * std::clamp(left_, 0.0f, 1.0f);
        rise_ += up_;
        left_ -= down_;
        return v;
    }

  private:
    float up_, down_, left_, rise_ = 0;
};

/// The frequency of a note: 69 is the A at 440 Hz, one step a semitone.
inline float NoteHz(float note) {
    return 440.0f * std::exp2((note - 69) / 12);
}

/// Scales the samples so the loudest reaches `peak`.
inline void Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0)
        for (float& s : samples) s *= peak / loudest;
}

/// A close and cheap tanh: within 2.5% everywhere, exactly ±1 from ±3 on.
inline float SoftClip(float x) {
    if (x <= -3) return -1;
    if (x >= 3) return 1;
    float x2 = x * x;
    return x * (27 + x2) / (27 + 9 * x2);
}

/// Rounds off the loudest peaks: a gain of about `drive` near 0, approaching ±1 at most.
inline float Saturate(float x, float drive) {
    return SoftClip(drive * x);
}

/// A buffer that a loop is written into: what is added past its end comes round to its start, so tails
/// of the last notes ring on into the first and the loop has no seam.
class LoopBuffer {
  public:
    LoopBuffer(std::size_t frames, int channels) : frames_(frames), channels_(channels) {
        samples_.assign(frames * static_cast<std::size_t>(channels), 0.0f);
    }
    /// Adds to the sample at `frame`, counted round the loop (negative frames count back from its end).
    void Add(long frame, int channel, float value) { samples_[Index(frame, channel)] += value; }
    float At(long frame, int channel) const { return samples_[Index(frame, channel)]; }
    /// Adds `count` frames from `frame` on, sample k from `render(k)` scaled by `left` and `right` (a
    /// stereo buffer) or by `left` alone (a mono one).
    template <typename Render>
    void AddRun(long frame, long count, float left, float right, Render render) {
        std::size_t at = Index(frame, 0), end = samples_.size();
        for (long k = 0; k < count; ++k) {
            float s = render(k);
            samples_[at] += left * s;
            if (channels_ > 1) samples_[at + 1] += right * s;
            at += static_cast<std::size_t>(channels_);
            if (at >= end) at = 0;
        }
    }
    std::size_t frames() const { return frames_; }
    std::vector<float>& samples() { return samples_; }

  private:
    std::size_t Index(long frame, int channel) const {
        long n = static_cast<long>(frames_);
        return static_cast<std::size_t>(((frame % n) + n) % n) * static_cast<std::size_t>(channels_) +
               static_cast<std::size_t>(channel);
    }

    std::size_t frames_;
    int channels_;
    std::vector<float> samples_;
};

/// Registers a clip of `seconds` whose samples `make` gives the first time they are wanted.
inline bool RegisterClip(std::string name, int rate, int channels, float seconds,
                         AudioClip::SampleMaker make) {
    int frames = static_cast<int>(std::lround(seconds * static_cast<float>(rate)));
    return AudioClips::Register(std::move(name), [=] { return AudioClip(rate, channels, frames, make); });
}

}  // namespace ls::synth
