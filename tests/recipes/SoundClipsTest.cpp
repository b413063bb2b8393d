/*
 * Checks the game's sound clips sample by sample, without playing them. Clips are fetched by name
 * and read as interleaved floats, with one value per channel in each frame. The tests cover length
 * and loudness, the joint where a looping clip starts over, the engine's firing rate and the
 * silence between countdown beeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace ls::test {
namespace {

// The largest absolute sample between two times in seconds, over every channel. The default range
// takes in the whole clip, and an empty range gives 0.
float Peak(const AudioClip& clip, float from = 0, float to = 1e9f) {
    const std::vector<float>& samples = clip.samples();
    const auto rate = static_cast<float>(clip.sampleRate());
    const auto channels = static_cast<std::size_t>(clip.channels());
    // The time is cut to a whole frame before it is multiplied by the channels, so the range
    // starts on a frame's first channel. At 22050 Hz, 0.15 s is frame 3307, which is sample 6614
    // in stereo.
    auto first = static_cast<std::size_t>(from * rate) * channels;
    // The end time is capped before the conversion, since the default is far longer than any clip,
    // and the result is then held to the samples there are.
    auto last = std::min(samples.size(), static_cast<std::size_t>(std::min(to, 1e6f) * rate) * channels);
    float peak = 0;
    for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

TEST(SoundClips, AreOfTheirLengthAndLoudWithoutClipping) {
    struct Case {
        const char* name;
        float seconds;
        int channels;
    };
    // Name, length in seconds and channels. The last length, 32 * 60 / 92, is about 20.87 s.
    const Case cases[] = {{"CountdownBeep", 1, 1}, {"EngineLoop", 1, 1},
                          {"Horn", 0.7f, 1},       {"GearShift", 0.3f, 1},
                          {"Collision", 0.35f, 1}, {"Crash", 1.4f, 1},
                          {"LevelMusic", 15, 2},   {"GarageMusic", 32 * 60.0f / 92, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClipRef clip = AudioClips::Find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate(), 22050);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_NEAR(clip->length(), c.seconds, 0.01f);
        ASSERT_EQ(clip->samples().size(), static_cast<std::size_t>(clip->frames() * c.channels));
        // Has to come before the peaks: std::max keeps its first value when the second is not a
        // number, so Peak would pass over such a sample unnoticed.
        for (float s : clip->samples()) ASSERT_TRUE(std::isfinite(s));
        EXPECT_GT(Peak(*clip), 0.5f);
        EXPECT_LT(Peak(*clip), 0.95f);
    }
}

TEST(SoundClips, LoopsRunFromTheirEndIntoTheirStartWithoutAJump) {
    for (const char* name : {"EngineLoop", "LevelMusic", "GarageMusic", "CountdownBeep"}) {
        SCOPED_TRACE(name);
        AudioClipRef clip = AudioClips::Find(name);
        const std::vector<float>& s = clip->samples();
        const auto channels = static_cast<std::size_t>(clip->channels());
        // The largest step between neighbouring frames within the clip is the measure for the
        // joint. A step no larger than one the sound makes anyway does not stand out.
        float largestStep = 0;
        for (std::size_t i = channels; i < s.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(s[i] - s[i - channels]));
        // Compares each channel's first sample with the same channel's last, which is the step
        // heard when the loop starts over.
        for (std::size_t c = 0; c < channels; ++c)
            EXPECT_LE(std::fabs(s[c] - s[s.size() - channels + c]), largestStep);
    }
}

TEST(SoundClips, TheEngineFiresNinetyTimesASecond) {
    // the note that the engine's pitch moves: 63 Hz at the lowest pitch of 0.7, 153 Hz at the highest
    AudioClipRef clip = AudioClips::Find("EngineLoop");
    const std::vector<float>& s = clip->samples();
    // How well the clip matches itself when shifted by the lag: 1 for no shift, near 0 for no
    // likeness. The index wraps round because the clip is played as a loop.
    auto correlation = [&](std::size_t lag) {
        double sum = 0, energy = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            sum += s[i] * s[(i + lag) % s.size()];
            energy += s[i] * s[i];
        }
        return sum / energy;
    };
    // Exactly 245 samples, the distance between two firings.
    const std::size_t period = 22050 / 90;
    EXPECT_GT(correlation(period), 0.7);
    // Tries the lags from 110 to 550 samples, that is repeat rates from about 200 down to 40 a
    // second, to show that none of them fits better.
    for (std::size_t lag = 22050 / 200; lag < 22050 / 40; ++lag) {
        // Lags 243 to 247 belong to the peak itself. From 488 on the lag nears twice the period,
        // where a repeating sound matches itself again, so those are left out too.
        bool nearPeriod = lag + 2 >= period && lag <= period + 2, nearTwice = lag + 2 >= 2 * period;
        if (nearPeriod || nearTwice) continue;
        EXPECT_LT(correlation(lag), correlation(period)) << lag;
    }
}

TEST(SoundClips, TheCountdownBeepsOnceASecond) {
    // the warning source loops it, one beep for each second counted down
    AudioClipRef clip = AudioClips::Find("CountdownBeep");
    EXPECT_GT(Peak(*clip, 0, 0.15f), 0.5f);
    // Exactly 0, not just quiet, from 0.15 s to the end of the clip.
    EXPECT_EQ(Peak(*clip, 0.15f), 0);
}

}  // namespace
}  // namespace ls::test
