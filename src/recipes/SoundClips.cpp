// The game's sound effects, made from code at first use: 22050 Hz mono, the same samples on every run.
// The ride's music is in LevelMusic.cpp.

#include <cmath>
#include <cstdint>

#include "recipes/Synth.h"

namespace ls {
namespace {

using namespace synth;

constexpr int kRate = 22050;

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f);
}

float TimeOf(std::size_t i) {
    return static_cast<float>(i) / kRate;
}

/// An exhaust pop: the pipe's resonances ringing after one firing, with a burst of rasp. `bright` in 0..1
/// opens the upper resonances.
float Pop(float tau, float bright, Noise& noise) {
    float onset = std::min(tau / 0.0005f, 1.0f);  // half a millisecond, or the pop would click
    return onset *
           (0.9f * std::exp(-tau / 0.006f) * std::sin(kTwoPi * 160 * tau) +
            (0.35f + 0.3f * bright) * std::exp(-tau / 0.0025f) * std::sin(kTwoPi * 430 * tau + 0.5f) +
            (0.15f + 0.25f * bright) * std::exp(-tau / 0.0012f) * std::sin(kTwoPi * 1250 * tau + 1.1f) +
            0.25f * bright * std::exp(-tau / 0.002f) * noise.Next());
}

std::vector<float> CountdownBeep() {
    // one short, bright beep at the start of a second: the warning source loops it once a second
    std::vector<float> samples = Silence(1.0f);
    constexpr float kLength = 0.13f, kHz = 1046.5f;  // C6
    for (std::size_t i = 0; i < samples.size() && TimeOf(i) < kLength; ++i) {
        float t = TimeOf(i);
        float tone = std::sin(kTwoPi * kHz * t) + 0.15f * std::sin(kTwoPi * 2 * kHz * t) +
                     0.3f * std::sin(kTwoPi * 3 * kHz * t);
        samples[i] = tone * Envelope(t, kLength, 0.003f, 0.03f);
    }
    Normalize(samples, 0.6f);
    return samples;
}

std::vector<float> OvertakeChime() {
    // a close overtake: two quick bell notes a fourth apart, the second ringing a little longer
    std::vector<float> samples = Silence(0.3f);
    constexpr float kNotes[][3] = {{0.0f, 1318.5f, 0.05f},
                                   {0.07f, 1760.0f, 0.09f}};  // start, E6 and A6, decay
    for (const auto& [start, hz, decay] : kNotes) {
        auto first = static_cast<std::size_t>(start * kRate);
        for (std::size_t i = first; i < samples.size(); ++i) {
            float tau = TimeOf(i - first);
            float bell = std::sin(kTwoPi * hz * tau) +
                         0.3f * std::sin(kTwoPi * 2.76f * hz * tau) * std::exp(-tau / 0.02f);
            samples[i] += bell * std::min(tau / 0.002f, 1.0f) * std::exp(-tau / decay);
        }
    }
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] *= Envelope(TimeOf(i), 0.3f, 0, 0.04f);
    Normalize(samples, 0.5f);
    return samples;
}

std::vector<float> EngineLoop() {
    // a twin firing 90 times a second, so 90 firings fill the one-second loop; each firing's timing and
    // strength vary a little, the same on every pass, and its pop rings on into the next second's start
    constexpr int kFirings = 90;
    constexpr float kPeriod = static_cast<float>(kRate) / kFirings;
    constexpr long kPopLength = kRate * 45 / 1000;
    LoopBuffer loop(kRate, 1);
    Noise noise(0xe9e1u);
    for (int k = 0; k < kFirings; ++k) {
        float start = (static_cast<float>(k) + 0.035f * noise.Next()) * kPeriod;
        // the two cylinders differ, which gives the beat beneath the firing note
        float strength = (k % 2 ? 0.8f : 1.0f) * (1 + 0.12f * noise.Next());
        float bright = 0.6f + 0.4f * noise.Unit();
        long first = static_cast<long>(std::ceil(start));
        for (long i = first; i < first + kPopLength; ++i)
            loop.Add(i, 0, strength * Pop((static_cast<float>(i) - start) / kRate, bright, noise));
    }
    // valve and chain noise, a hiss that swells with each firing; filtered over two turns of the loop so
    // that the filter's state is the same at the seam
    std::vector<float> hiss(loop.frames());
    BandPass band(2600, 0.7f, kRate);
    for (int pass = 0; pass < 2; ++pass) {
        Noise hissNoise(0x51u);
        for (std::size_t i = 0; i < hiss.size(); ++i) hiss[i] = band(hissNoise.Next());
    }
    std::vector<float> raw(loop.frames());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        float swell = 0.6f + 0.4f * std::cos(kTwoPi * kFirings * TimeOf(i));
        raw[i] = Saturate(loop.At(static_cast<long>(i), 0) + 0.12f * swell * hiss[i], 1.6f);
    }
    // the rasp stops short of the top of the band, where it would only hiss; two turns again for the seam
    std::vector<float> samples = Silence(1.0f);
    OnePole low(4500, kRate), low2(4500, kRate);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < raw.size(); ++i) samples[i] = low2.Low(low.Low(raw[i]));
    float mean = 0;
    for (float s : samples) mean += s;
    mean /= static_cast<float>(samples.size());
    for (float& s : samples) s -= mean;
    Normalize(samples, 0.7f);
    return samples;
}

std::vector<float> Horn() {
    // two buzzing electric horns a major third apart, through the bell of the horn
    std::vector<float> samples = Silence(0.7f);
    constexpr float kHz[] = {415.3f, 523.3f};
    BandPass bell(2400, 1.8f, kRate);
    OnePole body(3000, kRate);
    float phases[2] = {0, 0.3f};
    Noise noise(0x40u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float t = TimeOf(i);
        float buzz = 0;
        for (int h = 0; h < 2; ++h) {
            // the diaphragm starts a touch sharp and settles
            float hz = kHz[h] * (1 + 0.025f * std::exp(-t / 0.03f));
            phases[h] += hz / kRate;
            phases[h] -= std::floor(phases[h]);
            float saw = 2 * phases[h] - 1;
            buzz += std::tanh(4 * std::sin(kTwoPi * phases[h]) + 0.6f * saw);
        }
        buzz *= 1 + 0.04f * noise.Next();
        samples[i] = (0.6f * body.Low(buzz) + 1.4f * bell(buzz)) * Envelope(t, 0.7f, 0.008f, 0.06f);
    }
    Normalize(samples, 0.7f);
    return samples;
}

std::vector<float> GearShift() {
    // the gearbox's clack as the lever goes home, then the engine's quick blip through the clutch
    std::vector<float> samples = Silence(0.3f);
    Noise noise(0x6ea75u);
    BandPass ringLow(1900, 8, kRate), ringHigh(3300, 10, kRate);
    OnePole pops(2500, kRate);
    float phase = 0, sincePop = 1;
    Noise popNoise(0xb11u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float t = TimeOf(i);
        float hit = noise.Next() * std::exp(-t / 0.004f);
        float clack = hit + 3 * ringLow(hit) + 2 * ringHigh(hit);
        float thunk = std::sin(kTwoPi * (120 - 200 * t) * t) * std::exp(-t / 0.03f);
        // the blip: firings quicken from 110 to 170 a second, then fall away
        float rate = t < 0.1f ? 110 + 600 * t : 170 - 350 * (t - 0.1f);
        phase += rate / kRate;
        if (phase >= 1) {
            phase -= 1;
            sincePop = 0;
        }
        float hump = t < 0.04f ? 0 : std::sin(kPi * std::min((t - 0.04f) / 0.24f, 1.0f));
        float blip = pops.Low(Pop(sincePop, 0.7f, popNoise)) * hump;
        sincePop += 1.0f / kRate;
        samples[i] = 0.5f * clack + 0.6f * thunk + 0.8f * blip;
    }
    Normalize(samples, 0.75f);
    return samples;
}

std::vector<float> Collision() {
    // a dull knock of body panels with a short scuff
    std::vector<float> samples = Silence(0.35f);
    Noise noise(0xc011u);
    OnePole dull(900, kRate);
    BandPass clank(1200, 6, kRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float t = TimeOf(i);
        float n = noise.Next();
        float thud = std::sin(kTwoPi * (75 - 40 * t) * t) * std::exp(-t / 0.06f);
        float scuff = dull.Low(n) * std::exp(-t / 0.05f);
        float ring = clank(n * std::exp(-t / 0.005f)) * 4;
        samples[i] = (thud + 1.5f * scuff + ring) * std::min(t / 0.002f, 1.0f) * Envelope(t, 0.35f, 0, 0.05f);
    }
    Normalize(samples, 0.8f);
    return samples;
}

/// A piece of debris landing at `at` seconds: a thump of noise through a random resonance and a ring of
/// metal, added to the samples.
void AddDebris(std::vector<float>& samples, float at, float strength, Noise& random) {
    BandPass body(600 + 2400 * random.Unit(), 3, kRate);
    float ring[3];
    for (float& hz : ring) hz = 800 + 2700 * random.Unit();
    float ringDecay = 0.1f + 0.25f * random.Unit();
    Noise noise(static_cast<uint32_t>(at * 100000) + 7);
    auto first = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = first; i < samples.size(); ++i) {
        float tau = TimeOf(i - first);
        if (tau > 0.6f) break;
        float metal = 0;
        for (float hz : ring) metal += std::sin(kTwoPi * hz * tau);
        samples[i] += strength * (2 * body(noise.Next() * std::exp(-tau / 0.015f)) +
                                  0.15f * metal * std::exp(-tau / ringDecay));
    }
}

std::vector<float> Crash() {
    // the hit, the bike's metal crunching and scraping along, glass and pieces coming down after
    std::vector<float> samples = Silence(1.4f);
    Noise noise(0xc4a54u), random(0xdeb415u);
    OnePole impactTone(3000, kRate);
    BandPass scrape(1800, 1.5f, kRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float t = TimeOf(i);
        float n = noise.Next();
        float impact = impactTone.Low(n) * std::exp(-t / 0.03f);
        float thump = std::sin(kTwoPi * (90 - 40 * t) * t) * std::exp(-t / 0.12f);
        float wobble = 0.7f + 0.3f * std::sin(kTwoPi * 13 * t + 2 * std::sin(kTwoPi * 3 * t));
        float scraping = 2.5f * scrape(n) * std::min(t / 0.08f, 1.0f) * std::exp(-t / 0.35f) * wobble;
        samples[i] = 1.4f * impact + 1.2f * thump + scraping;
    }
    for (int k = 0; k < 7; ++k)
        AddDebris(samples, 0.05f + 0.65f * random.Unit(), 1 - 0.1f * static_cast<float>(k), random);
    for (int k = 0; k < 25; ++k) {
        // glass: thin tinkles, thicker at first
        float at = 0.02f + 0.9f * random.Unit() * random.Unit();
        float hz = 4000 + 5000 * random.Unit(), loud = 0.1f + 0.15f * random.Unit();
        auto first = static_cast<std::size_t>(at * kRate);
        for (std::size_t i = first; i < samples.size() && i < first + kRate / 10; ++i) {
            float tau = TimeOf(i - first);
            samples[i] += loud * std::sin(kTwoPi * hz * tau) * std::exp(-tau / 0.03f);
        }
    }
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] *= std::min(TimeOf(i) / 0.002f, 1.0f) * Envelope(TimeOf(i), 1.4f, 0, 0.15f);
    Normalize(samples, 0.9f);
    return samples;
}

[[maybe_unused]] const bool kRegistered =
    RegisterClip("CountdownBeep", kRate, 1, 1.0f, CountdownBeep) &&
    RegisterClip("EngineLoop", kRate, 1, 1.0f, EngineLoop) && RegisterClip("Horn", kRate, 1, 0.7f, Horn) &&
    RegisterClip("GearShift", kRate, 1, 0.3f, GearShift) &&
    RegisterClip("Collision", kRate, 1, 0.35f, Collision) && RegisterClip("Crash", kRate, 1, 1.4f, Crash) &&
    RegisterClip("OvertakeChime", kRate, 1, 0.3f, OvertakeChime);

}  // namespace
}  // namespace ls
