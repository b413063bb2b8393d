/*
 * Checks the clip registry, the playback clock of AudioSource and the sounds the game ships. The
 * first tests play a flat test tone in a scene stepped by kDt and read back the source's time,
 * volume and one-shots. The last test takes the game's clips from the same registry by name and
 * examines their samples directly, with no source or scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Json.h"
#include "platform/core/Reflection.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

constexpr float kDt = 0.125f;  // exact in binary, so playback lands on clip ends

// one second of samples at 64 Hz
AudioClip Tone() {
    // The length follows from the samples and the rate: 64 samples at 64 Hz in one channel last
    // one second.
    AudioClip clip;
    clip.sampleRate = 64;
    clip.samples.assign(64, 0.5f);
    return clip;
}
// Runs during static initialisation, so the tone is registered before the first test looks it up.
[[maybe_unused]] const bool kToneRegistered = AudioClips::Register("AudioTestTone", Tone);

// Each Speaker has a scene of its own, so no playback state passes between cases. The source
// refers into that scene and must be declared after it.
struct Speaker {
    TestScene scene;
    AudioSource& source = scene->CreateObject("Speaker").AddComponent<AudioSource>();

    Speaker() { source.clip = AudioClips::Find("AudioTestTone"); }
    void RunFor(float seconds) { scene.RunFor(seconds, kDt); }
};

TEST(AudioClips, AreMadeOnFirstUseAndKept) {
    static int made;
    made = 0;
    AudioClips::Register("AudioTestCounted", [] {
        ++made;
        return Tone();
    });
    // Registering alone must not run the maker; the first Find does.
    EXPECT_EQ(made, 0);
    AudioClipRef first = AudioClips::Find("AudioTestCounted");
    AudioClipRef again = AudioClips::Find("AudioTestCounted");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->name, "AudioTestCounted");
    EXPECT_FLOAT_EQ(first->length(), 1);
    EXPECT_EQ(AudioClips::Find("NoSuchSound"), nullptr);
}

TEST(AudioClips, FilesNameThemOrNull) {
    LoadContext ctx(nullptr, "test");
    // Starts out holding a clip, so that reading null is seen to clear it.
    AudioClipRef clip = AudioClips::Find("AudioTestTone");
    ReadValue(clip, Json(nullptr), ctx);
    EXPECT_EQ(clip, nullptr);
    ReadValue(clip, Json("AudioTestTone"), ctx);
    EXPECT_EQ(clip, AudioClips::Find("AudioTestTone"));
    try {
        ReadValue(clip, Json("Hooter"), ctx);
        ADD_FAILURE() << "accepted";
    } catch (const ValueError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown audio clip 'Hooter'"), std::string::npos) << e.what();
    }
}

TEST(AudioSource, PlaybackEndsOrLoopsAtTheClipsLength) {
    struct Case {
        bool loop;
        float pitch, seconds;
        bool playing;
        float time;
    };
    // Pitch multiplies the time covered: 0.625 s at pitch 2 is 1.25 s of clip, which ends an
    // unlooped source at time 0 and leaves a looped one at 0.25. At pitch -1 playback runs down
    // from the end, 1 - 0.25 = 0.75.
    const Case cases[] = {
        {false, 1, 0.5f, true, 0.5f}, {false, 1, 1.25f, false, 0},    {true, 1, 1.25f, true, 0.25f},
        {false, 2, 0.625f, false, 0}, {true, 2, 0.625f, true, 0.25f}, {false, -1, 0.25f, true, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loop " << c.loop << ", pitch " << c.pitch << ", " << c.seconds << " s");
        Speaker speaker;
        speaker.source.loop = c.loop;
        speaker.source.pitch = c.pitch;
        speaker.source.Play();
        speaker.RunFor(c.seconds);
        EXPECT_EQ(speaker.source.isPlaying(), c.playing);
        EXPECT_NEAR(speaker.source.time(), c.time, 1e-4f);
    }
}

TEST(AudioSource, FollowsUnscaledTimeAndHoldsWhilePaused) {
    Speaker speaker;
    speaker.source.loop = true;
    speaker.source.Play();
    speaker.scene->time().timeScale = 0;
    speaker.RunFor(0.25f);
    EXPECT_NEAR(speaker.source.time(), 0.25f, 1e-4f);

    // Pausing the whole scene's audio holds the time at 0.25, as does pausing the one source
    // below; only after UnPause does the last quarter second count, giving 0.5.
    speaker.scene->audioPaused = true;
    speaker.RunFor(0.25f);
    EXPECT_NEAR(speaker.source.time(), 0.25f, 1e-4f);
    speaker.scene->audioPaused = false;

    speaker.source.Pause();
    speaker.RunFor(0.25f);
    EXPECT_FALSE(speaker.source.isPlaying());
    EXPECT_NEAR(speaker.source.time(), 0.25f, 1e-4f);
    speaker.source.UnPause();
    speaker.RunFor(0.25f);
    EXPECT_TRUE(speaker.source.isPlaying());
    EXPECT_NEAR(speaker.source.time(), 0.5f, 1e-4f);
}

TEST(AudioSource, OneShotsOverlapUntilEachEnds) {
    Speaker speaker;
    AudioClipRef tone = AudioClips::Find("AudioTestTone");
    speaker.source.PlayOneShot(tone, 0.5f);
    speaker.RunFor(0.5f);
    speaker.source.PlayOneShot(tone);
    speaker.RunFor(0.25f);
    const auto& shots = speaker.source.oneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(shots[0].id, shots[1].id);
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.5f);
    // The first shot has run for 0.5 + 0.25 s, the second only for the last 0.25 s.
    EXPECT_NEAR(shots[0].time, 0.75f, 1e-4f);
    EXPECT_NEAR(shots[1].time, 0.25f, 1e-4f);
    speaker.RunFor(0.5f);
    ASSERT_EQ(shots.size(), 1u);
    // Full volume scale shows that the survivor is the second shot, not the first at 0.5.
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 1);
    speaker.RunFor(0.5f);
    EXPECT_TRUE(shots.empty());
    EXPECT_FALSE(speaker.source.isPlaying());
}

TEST(AudioSource, VolumeIsKeptWithinZeroToOneFromCodeAndFromFiles) {
    struct Case {
        float given, kept;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}};
    Speaker speaker;
    // Reflection is the way a scene file's value reaches the field, so it must apply the same
    // limits as SetVolume.
    const TypeInfo::Field* field = AudioSource::StaticType().FindField("volume");
    ASSERT_NE(field, nullptr);
    LoadContext ctx(nullptr, "test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        speaker.source.SetVolume(c.given);
        EXPECT_FLOAT_EQ(speaker.source.volume(), c.kept);
        // A value inside the range, so that a read which did nothing would fail for the cases
        // after it.
        speaker.source.SetVolume(0.5f);
        field->read(speaker.source, Json(c.given), ctx);
        EXPECT_FLOAT_EQ(speaker.source.volume(), c.kept);
    }
}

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
        // Within a tenth of the nominal length: Collision may last from 0.27 to 0.33 s.
        EXPECT_NEAR(clip->length(), c.seconds, 0.1f * c.seconds);
        float peak = 0;
        for (float s : clip->samples) {
            // Must come before the peak: std::max would keep the old peak when compared with a
            // NaN, and the bad sample would go unseen.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
    }
    // the engine loop's end runs into its start without a jump
    AudioClipRef loop = AudioClips::Find("EngineLoop");
    // On looping, playback steps from the last sample to the first. That step may be no larger
    // than the largest one between neighbours within the clip.
    float seam = std::fabs(loop->samples.back() - loop->samples.front());
    float largestStep = 0;
    for (std::size_t i = 1; i < loop->samples.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(loop->samples[i] - loop->samples[i - 1]));
    EXPECT_LE(seam, largestStep);
}

}  // namespace
}  // namespace ls::test
