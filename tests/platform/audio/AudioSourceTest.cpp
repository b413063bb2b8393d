/*
 * Checks the clip registry and the playback clock of AudioSource without measuring any sound.
 * Makers are registered under a name, Find turns the name into a shared clip, and a source in a
 * test scene plays it while the scene is stepped by kDt. The tests then read the source's state:
 * whether it plays, its time, its volume and its one-shots. Registered names outlive a single
 * test, so each test that counts makings registers names of its own.
 */
#include <gtest/gtest.h>

#include <atomic>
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
    return AudioClip(64, 1, std::vector<float>(64, 0.5f));
}
// Registering in an initialiser runs before any test body, so every test here can find the clip.
[[maybe_unused]] const bool kToneRegistered = AudioClips::Register("AudioTestTone", Tone);

// The scene must stay declared before the source: members are initialised in that order, and the
// source is created inside the scene.
struct Speaker {
    TestScene scene;
    AudioSource& source = scene->CreateObject("Speaker").AddComponent<AudioSource>();

    Speaker() { source.clip = AudioClips::Find("AudioTestTone"); }
    void RunFor(float seconds) { scene.RunFor(seconds, kDt); }
};

TEST(AudioClips, AreMadeOnFirstUseAndKept) {
    // Static, so the lambda can count in it without a capture.
    static int made;
    made = 0;
    AudioClips::Register("AudioTestCounted", [] {
        ++made;
        return Tone();
    });
    EXPECT_EQ(made, 0);
    AudioClipRef first = AudioClips::Find("AudioTestCounted");
    AudioClipRef again = AudioClips::Find("AudioTestCounted");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first, again);
    // Tone sets no name, so this one comes from the registration.
    EXPECT_EQ(first->name, "AudioTestCounted");
    EXPECT_FLOAT_EQ(first->length(), 1);
    EXPECT_EQ(AudioClips::Find("NoSuchSound"), nullptr);
}

TEST(AudioClips, OfALengthGetTheirSamplesWhenFirstWantedAndOnce) {
    // Atomic because Prefetch may run a maker on another thread.
    static std::atomic<int> made;
    made = 0;
    struct Case {
        const char* name;
        std::size_t given;  // samples the maker returns for a two-channel clip of 32 frames
    };
    // 32 frames of two channels need 64 samples. A maker's 10 are filled up with zeros, so the
    // last sample is 0; its 100 are cut to 64, so the last is still 0.25.
    const Case cases[] = {{"AudioTestLazy", 64}, {"AudioTestLazyShort", 10}, {"AudioTestLazyLong", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The maker stays registered after this pass of the loop, so it captures a copy, not a
        // reference to c.
        std::size_t given = c.given;
        AudioClips::Register(c.name, [given] {
            return AudioClip(64, 2, 32, [given] {
                ++made;
                return std::vector<float>(given, 0.25f);
            });
        });
        made = 0;
        AudioClipRef clip = AudioClips::Find(c.name);
        // The length comes from the declared 32 frames at 64 Hz, without making the samples.
        EXPECT_FLOAT_EQ(clip->length(), 0.5f);
        EXPECT_EQ(made, 0);
        ASSERT_EQ(clip->samples().size(), 64u);
        EXPECT_FLOAT_EQ(clip->samples().front(), 0.25f);
        EXPECT_FLOAT_EQ(clip->samples().back(), given >= 64 ? 0.25f : 0.0f);
        EXPECT_EQ(made, 1);
    }
    // made in the background, once
    AudioClips::Register("AudioTestPrefetched", [] {
        return AudioClip(64, 1, 64, [] {
            ++made;
            return std::vector<float>(64, 0.5f);
        });
    });
    made = 0;
    // Neither the second call nor the read of samples() below may run the maker again. The clips
    // above share the counter, but their samples exist already.
    AudioClips::Prefetch();
    AudioClips::Prefetch();
    EXPECT_EQ(AudioClips::Find("AudioTestPrefetched")->samples().size(), 64u);
    EXPECT_EQ(made, 1);
}

TEST(AudioClips, FilesNameThemOrNull) {
    LoadContext ctx(nullptr, "test");
    AudioClipRef clip = AudioClips::Find("AudioTestTone");
    ReadValue(clip, Json(nullptr), ctx);
    EXPECT_EQ(clip, nullptr);
    ReadValue(clip, Json("AudioTestTone"), ctx);
    EXPECT_EQ(clip, AudioClips::Find("AudioTestTone"));
    // Caught by hand, not with EXPECT_THROW, so that the message can be checked too.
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
    // At pitch 2, 0.625 s covers 1.25 s of the one-second clip: it stops and reads 0, or loops
    // round to 0.25. Backwards playback starts from the end, so 0.25 s at pitch -1 reads 0.75.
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
    // Scaled time stands still from here on, yet the source must go on advancing.
    speaker.scene->time().timeScale = 0;
    speaker.RunFor(0.25f);
    EXPECT_NEAR(speaker.source.time(), 0.25f, 1e-4f);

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
    // A reference, so the checks further down see the list shrink as shots end.
    const auto& shots = speaker.source.oneShots();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(shots[0].id, shots[1].id);
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 0.5f);
    EXPECT_NEAR(shots[0].time, 0.75f, 1e-4f);
    EXPECT_NEAR(shots[1].time, 0.25f, 1e-4f);
    // The first shot would now be at 1.25 s, past its end, so the second, at 0.75 s, moves to the
    // front.
    speaker.RunFor(0.5f);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0].volumeScale, 1);
    speaker.RunFor(0.5f);
    EXPECT_TRUE(shots.empty());
    EXPECT_FALSE(speaker.source.isPlaying());
}

TEST(AudioSource, StoredVolumeIsReadEachTimeTheSourceIsEnabled) {
    Speaker speaker;
    // The key is read on enabling, so the source is switched off before it gets one.
    speaker.source.SetEnabled(false);
    speaker.source.storedVolume = "MusicVolume";
    speaker.scene.prefs->SetFloat("MusicVolume", 0.4f);
    speaker.source.SetEnabled(true);
    EXPECT_FLOAT_EQ(speaker.source.volume(), 0.4f);
    speaker.scene.prefs->SetFloat("MusicVolume", 3);
    speaker.source.SetEnabled(false);
    speaker.source.SetEnabled(true);
    EXPECT_FLOAT_EQ(speaker.source.volume(), 1);
}

TEST(AudioSource, VolumeIsKeptWithinZeroToOneFromCodeAndFromFiles) {
    struct Case {
        float given, kept;
    };
    const Case cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {3, 1}};
    Speaker speaker;
    const TypeInfo::Field* field = AudioSource::StaticType().FindField("volume");
    ASSERT_NE(field, nullptr);
    LoadContext ctx(nullptr, "test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        speaker.source.SetVolume(c.given);
        EXPECT_FLOAT_EQ(speaker.source.volume(), c.kept);
        // Reset in between, so the value read from the file must do the change itself and not pass
        // on what SetVolume left.
        speaker.source.SetVolume(0.5f);
        field->read(speaker.source, Json(c.given), ctx);
        EXPECT_FLOAT_EQ(speaker.source.volume(), c.kept);
    }
}

}  // namespace
}  // namespace ls::test
