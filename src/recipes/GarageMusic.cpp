// The garage's music, made from code at first use: eight calm bars at 92 beats a minute in F major,
// 22050 Hz stereo, that loop without a seam: wide held chords, a soft bass on the beats, bell-like keys
// walking through each chord and quiet off-beat hats, so the menus sound like a place to rest between
// rides.

#include <array>
#include <cmath>
#include <vector>

#include "recipes/Synth.h"

namespace ls {
namespace {

using namespace synth;

constexpr int kRate = 22050;
constexpr float kBpm = 92;
constexpr int kBars = 8;
constexpr float kBeat = 60.0f / kBpm;  // seconds
constexpr float kLength = kBars * 4 * kBeat;

/// One chord a bar: Fmaj7, Am7, Dm7, Bbmaj7, twice, as notes from low to high.
constexpr std::array<std::array<int, 4>, 4> kChords{
    {{53, 57, 60, 64}, {57, 60, 64, 67}, {50, 53, 57, 60}, {46, 50, 53, 57}}};

long FrameAt(float beat) {
    return std::lround(beat * kBeat * kRate);
}

const std::array<int, 4>& ChordOfBar(int bar) {
    return kChords[static_cast<std::size_t>(bar) % kChords.size()];
}

/// Adds a note at `beat` lasting `seconds`, placed between the channels by `pan`: sample k from
/// `render()`.
template <typename Render>
void AddNote(LoopBuffer& out, float beat, float seconds, float pan, Render render) {
    float left = std::sqrt(0.5f * (1 - pan)), right = std::sqrt(0.5f * (1 + pan));
    out.AddRun(FrameAt(beat), static_cast<long>(seconds * kRate), left, right,
               [&render](long) { return render(); });
}

void Pads(LoopBuffer& out) {
    constexpr float kHeld = 4 * kBeat + 0.8f;
    for (int bar = 0; bar < kBars; ++bar)
        for (float pan : {-0.8f, 0.8f}) {
            const auto& notes = ChordOfBar(bar);
            const float cents = pan < 0 ? -6.0f : 5.0f;
            auto voice = [&](std::size_t i) {
                return Saw(NoteHz(static_cast<float>(notes[i]) + cents / 100), kRate,
                           0.2f * static_cast<float>(i));
            };
            AddNote(out, static_cast<float>(bar * 4), kHeld, pan,
                    [a = voice(0), b = voice(1), c = voice(2), d = voice(3), low = OnePole(700, kRate),
                     low2 = OnePole(900, kRate), ramp = Ramp(kHeld, 0.6f, 0.8f, kRate)]() mutable {
                        float sum = a.Next() + b.Next() + c.Next() + d.Next();
                        return 0.11f * low2.Low(low.Low(sum)) * ramp.Next();
                    });
        }
}

void Bass(LoopBuffer& out) {
    for (int bar = 0; bar < kBars; ++bar) {
        const float hz = NoteHz(static_cast<float>(ChordOfBar(bar)[0] - 24));
        for (int beat : {0, 2, 3}) {
            const float length = beat == 0 ? 1.8f * kBeat : 0.9f * kBeat;
            AddNote(out, static_cast<float>(bar * 4 + beat), length, 0,
                    [phase = 0.0f, step = hz / kRate, ramp = Ramp(length, 0.01f, 0.15f, kRate)]() mutable {
                        phase += step;
                        if (phase >= 1) phase -= 1;
                        float s = std::sin(kTwoPi * phase);
                        return 0.45f * (s + 0.2f * s * s * s) * ramp.Next();
                    });
        }
    }
}

void Keys(LoopBuffer& out) {
    // eighths up and down the chord an octave above the pads, every other bar answering with a rest
    constexpr int kPattern[] = {0, 2, 1, 3, 2, 1, 3, 2};
    for (int bar = 0; bar < kBars; ++bar)
        for (int step = 0; step < 8; ++step) {
            if (bar % 2 == 1 && step >= 6) continue;
            const int note = ChordOfBar(bar)[static_cast<std::size_t>(kPattern[step])] + 12;
            const float hz = NoteHz(static_cast<float>(note));
            const float pan = step % 2 ? 0.3f : -0.3f;
            AddNote(out, static_cast<float>(bar * 4) + 0.5f * static_cast<float>(step), 0.9f, pan,
                    [phase = 0.0f, step = hz / kRate, bell = Decay(0.35f, kRate),
                     ramp = Ramp(0.9f, 0.003f, 0.1f, kRate)]() mutable {
                        phase += step;
                        if (phase >= 1) phase -= 1;
                        float tone = std::sin(kTwoPi * phase) + 0.25f * std::sin(2 * kTwoPi * phase);
                        return 0.16f * tone * bell.Next() * ramp.Next();
                    });
        }
}

void Hats(LoopBuffer& out) {
    for (int beat = 0; beat < kBars * 4; ++beat)
        AddNote(
            out, static_cast<float>(beat) + 0.5f, 0.08f, 0.25f,
            [noise = Noise(0x6a1 + static_cast<uint32_t>(beat)), high = OnePole(7000, kRate),
             fall = Decay(0.02f, kRate)]() mutable { return 0.08f * high.High(noise.Next()) * fall.Next(); });
}

std::vector<float> GarageMusic() {
    LoopBuffer mix(static_cast<std::size_t>(std::lround(kLength * kRate)), 2);
    Pads(mix);
    Bass(mix);
    Keys(mix);
    Hats(mix);
    std::vector<float> samples = std::move(mix.samples());
    for (float& s : samples) s = Saturate(s, 1.1f);
    Normalize(samples, 0.75f);
    return samples;
}

[[maybe_unused]] const bool kRegistered = RegisterClip("GarageMusic", kRate, 2, kLength, GarageMusic);

}  // namespace
}  // namespace ls
