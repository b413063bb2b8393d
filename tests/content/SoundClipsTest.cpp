/*
 * Looks up the game's sounds by name and checks the samples they hold: format, length, finite
 * values and loudness. The engine sound gets one more check, on the point where its end meets its
 * start, because it is played as a loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace ls::test {
namespace {

TEST(AudioContent, GameSoundsAreMono22050HzOfAboutTheirLengthAndInRange) {
    struct Case {
        const char* name;
        float seconds;
    };
    const Case cases[] = {{"CountdownBeep", 0.5f}, {"EngineLoop", 1},   {"Horn", 0.8f},
                          {"GearShift", 0.25f},    {"Collision", 0.3f}, {"Crash", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClipRef clip = AudioClips::Find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->channels, 1);
        // The length may be off by a tenth: 0.45 to 0.55 seconds for the 0.5 second beep.
        EXPECT_NEAR(clip->length(), c.seconds, 0.1f * c.seconds);
        float peak = 0;
        for (float s : clip->samples) {
            // Checked before the maximum is taken, because std::max(peak, NaN) returns peak and
            // would hide a bad sample.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
    // the engine loop's end runs into its start without a jump
    AudioClipRef loop = AudioClips::Find("EngineLoop");
    // A repeating loop steps from its last sample to its first, so that step may be no larger than
    // the largest one inside the clip.
    float seam = std::fabs(loop->samples.back() - loop->samples.front());
    float largestStep = 0;
    for (std::size_t i = 1; i < loop->samples.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(loop->samples[i] - loop->samples[i - 1]));
    EXPECT_LE(seam, largestStep);
}

}  // namespace
}  // namespace ls::test
