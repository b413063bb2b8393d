// The ride's music, made from code at first use: eight bars of driving electronic music at 128 beats a
// minute in A minor, 22050 Hz stereo, that loop without a seam. Bars 1 to 4 are drums, bass and pads;
// bars 5 to 8 add an arpeggio with echoes and quicker hats, and end on a snare fill into the loop's start.

#include <array>
#include <cmath>
#include <vector>

#include "recipes/Synth.h"

namespace ls {
namespace {

using namespace synth;

constexpr int kRate = 22050;
constexpr float kBpm = 128;
constexpr int kBars = 8;
constexpr float kBeat = 60.0f / kBpm;  // seconds
constexpr float kLength = kBars * 4 * kBeat;
constexpr int kLeft = 0, kRight = 1;

/// One chord for every two bars: Am, F, C, G, as notes from low to high.
constexpr std::array<std::array<int, 3>, 4> kChords{{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}};
constexpr std::array<int, 4> kRoots{33, 29, 36, 31};  // A1, F1, C2, G1

long FrameAt(float beat) {
    return std::lround(beat * kBeat * kRate);
}

const std::array<int, 3>& ChordAt(float beat) {
    return kChords[static_cast<std::size_t>(beat / 8) % kChords.size()];
}

/// `seconds` of a sound, sample k from `render(tau)` at `tau` = k / rate.
template <typename Render>
std::vector<float> Sound(float seconds, Render render) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = render(static_cast<float>(k) / kRate);
    return samples;
}

/// Adds a sound at `beat`, `loud` times as loud, placed between the two channels by `pan` (-1 left, 1
/// right).
void Place(LoopBuffer& out, float beat, const std::vector<float>& sound, float loud = 1, float pan = 0) {
    float left = loud * std::sqrt(0.5f * (1 - pan)), right = loud * std::sqrt(0.5f * (1 + pan));
    out.AddRun(FrameAt(beat), static_cast<long>(sound.size()), left, right,
               [&sound](long k) { return sound[static_cast<std::size_t>(k)]; });
}

/// Adds a note rendered where it sounds, for notes that each differ: sample k from `render()`.
template <typename Render>
void AddNote(LoopBuffer& out, float beat, float seconds, float pan, Render render) {
    float left = std::sqrt(0.5f * (1 - pan)), right = std::sqrt(0.5f * (1 + pan));
    out.AddRun(FrameAt(beat), static_cast<long>(seconds * kRate), left, right,
               [&render](long) { return render(); });
}

void Kicks(LoopBuffer& out) {
    // the pitch falls from 150 Hz to 45 Hz within the first hundredth of a second
    std::vector<float> kick = Sound(0.35f, [phase = 0.0f](float tau) mutable {
        phase += (45 + 105 * std::exp(-tau / 0.012f)) / kRate;
        float click = tau < 0.003f ? 1 - tau / 0.003f : 0.0f;
        return 0.95f * std::sin(kTwoPi * phase) * std::exp(-tau / 0.12f) + 0.3f * click;
    });
    for (int beat = 0; beat < kBars * 4; ++beat) Place(out, static_cast<float>(beat), kick);
}

void Snares(LoopBuffer& out) {
    std::vector<float> snare =
        Sound(0.25f, [noise = Noise(0x5a4e), band = BandPass(1800, 0.9f, kRate)](float tau) mutable {
            float body = std::sin(kTwoPi * 190 * tau) * std::exp(-tau / 0.04f);
            return 0.5f * body + 1.2f * band(noise.Next()) * std::exp(-tau / 0.07f);
        });
    for (int bar = 0; bar < kBars; ++bar)
        for (int beat : {1, 3}) Place(out, static_cast<float>(bar * 4 + beat), snare, 0.6f, 0.05f);
    // the fill: sixteenths rising through the last beat
    for (int k = 0; k < 4; ++k)
        Place(out, kBars * 4 - 1 + 0.25f * static_cast<float>(k), snare, 0.3f + 0.1f * static_cast<float>(k),
              0.05f);
}

void Hats(LoopBuffer& out) {
    auto hat = [](float decay, uint32_t seed) {
        return Sound(0.12f, [decay, noise = Noise(seed), high = OnePole(6000, kRate)](float tau) mutable {
            return high.High(noise.Next()) * std::exp(-tau / decay);
        });
    };
    std::vector<float> open = hat(0.04f, 0x4a7), closed = hat(0.015f, 0x4a8);
    for (int step = 0; step < kBars * 16; ++step) {
        // off-beat eighths throughout, and sixteenths in the second half
        bool offbeat = step % 4 == 2, secondHalf = step >= kBars * 8;
        if (offbeat)
            Place(out, 0.25f * static_cast<float>(step), open, 0.35f, 0.3f);
        else if (secondHalf && step % 2 == 0)
            Place(out, 0.25f * static_cast<float>(step), closed, 0.12f, 0.3f);
    }
}

void Bass(LoopBuffer& out) {
    // eighths on the chord's root, the off-beats an octave up
    auto note = [](int midi) {
        return Sound(0.24f, [saw = Saw(NoteHz(static_cast<float>(midi)), kRate), low = OnePole(500, kRate),
                             low2 = OnePole(900, kRate)](float tau) mutable {
            float tone = low2.Low(low.Low(saw.Next()));
            return 0.9f * tone * Envelope(tau, 0.24f, 0.004f, 0.05f) * (0.6f + 0.4f * std::exp(-tau / 0.08f));
        });
    };
    for (std::size_t chord = 0; chord < kRoots.size(); ++chord) {
        std::vector<float> low = note(kRoots[chord]), high = note(kRoots[chord] + 12);
        for (int step = 0; step < 16; ++step)
            Place(out, static_cast<float>(chord * 8) + 0.5f * static_cast<float>(step),
                  step % 2 ? high : low);
    }
}

void Pads(LoopBuffer& out) {
    LoopBuffer pads(out.frames(), 2);
    constexpr float kHeld = 8 * kBeat + 0.6f;
    for (int chord = 0; chord < kBars / 2; ++chord)
        for (int side : {kLeft, kRight}) {
            // each side detuned its own way, so the chord is wide; the chord's three notes are made in
            // one pass, side by side
            float cents = side == kLeft ? -7.0f : 6.0f;
            const auto& notes = kChords[static_cast<std::size_t>(chord)];
            auto voice = [&](std::size_t i) {
                return Saw(NoteHz(static_cast<float>(notes[i]) + cents / 100), kRate,
                           0.3f * static_cast<float>(i));
            };
            AddNote(pads, static_cast<float>(chord * 8), kHeld, side == kLeft ? -1.0f : 1.0f,
                    [a = voice(0), b = voice(1), c = voice(2), la = OnePole(1200, kRate),
                     lb = OnePole(1200, kRate), lc = OnePole(1200, kRate),
                     ramp = Ramp(kHeld, 0.35f, 0.7f, kRate)]() mutable {
                        return 0.22f * (la.Low(a.Next()) + lb.Low(b.Next()) + lc.Low(c.Next())) * ramp.Next();
                    });
        }
    // the pads duck under each kick, as if a compressor listened to it
    const float recover = std::exp(-1.0f / (0.11f * kRate));
    std::vector<float>& from = pads.samples();
    std::vector<float>& to = out.samples();
    float duck = 1;
    long nextBeat = 0;
    for (std::size_t i = 0, beat = 0; i < out.frames(); ++i) {
        if (static_cast<long>(i) == nextBeat) {
            duck = 1;
            nextBeat = FrameAt(static_cast<float>(++beat));
        }
        float gain = 1 - 0.65f * duck;
        duck *= recover;
        to[2 * i] += gain * from[2 * i];
        to[2 * i + 1] += gain * from[2 * i + 1];
    }
}

void Arpeggio(LoopBuffer& out) {
    LoopBuffer arp(out.frames(), 2);
    constexpr int kPattern[] = {0, 1, 2, 3, 4, 5, 4, 3};  // up through two octaves of the chord and back
    for (int step = kBars * 8; step < kBars * 16; ++step) {
        float beat = 0.25f * static_cast<float>(step);
        const auto& chord = ChordAt(beat);
        int index = kPattern[step % 8];
        int note = chord[static_cast<std::size_t>(index % 3)] + 12 * (1 + index / 3);
        float pan = step % 2 ? 0.35f : -0.35f;
        AddNote(arp, beat, 0.2f, pan,
                [a = Saw(NoteHz(static_cast<float>(note)), kRate),
                 b = Saw(NoteHz(static_cast<float>(note) + 12.05f), kRate, 0.25f), low = OnePole(3200, kRate),
                 pluck = Decay(0.09f, kRate), ramp = Ramp(0.2f, 0.002f, 0, kRate)]() mutable {
                    return 0.2f * low.Low(a.Next() - 0.5f * b.Next()) * pluck.Next() * ramp.Next();
                });
    }
    // echoes three sixteenths later on the other side, round the loop like everything else
    const std::vector<float>& dry = arp.samples();
    std::vector<float>& to = out.samples();
    const std::size_t n = out.frames(), delay = static_cast<std::size_t>(FrameAt(0.75f));
    auto before = [n](std::size_t i, std::size_t d) { return 2 * (i >= d ? i - d : i + n - d); };
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t once = before(i, delay), twice = before(i, 2 * delay);
        to[2 * i] += dry[2 * i] + 0.35f * dry[once + 1] + 0.15f * dry[twice];
        to[2 * i + 1] += dry[2 * i + 1] + 0.35f * dry[once] + 0.15f * dry[twice + 1];
    }
}

std::vector<float> LevelMusic() {
    LoopBuffer mix(static_cast<std::size_t>(std::lround(kLength * kRate)), 2);
    Kicks(mix);
    Snares(mix);
    Hats(mix);
    Bass(mix);
    Pads(mix);
    Arpeggio(mix);
    std::vector<float> samples = std::move(mix.samples());
    for (float& s : samples) s = Saturate(s, 1.2f);
    Normalize(samples, 0.8f);
    return samples;
}

[[maybe_unused]] const bool kRegistered = RegisterClip("LevelMusic", kRate, 2, kLength, LevelMusic);

}  // namespace
}  // namespace ls
