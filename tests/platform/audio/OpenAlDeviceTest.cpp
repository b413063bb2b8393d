// The OpenAL output, heard through OpenAL's loopback device: each frame mixes exactly that frame's time,
// so what a scene plays can be measured sample by sample, with no sound card.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/audio/AudioListener.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// At 44100 Hz one step mixes 735 stereo frames.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kTone = 441;  // whole cycles in a second, so a one-second clip loops seamlessly

// A mono sine of amplitude 0.5, with an RMS of about 0.35, silent for the first silentLead
// seconds. At 22050 Hz a cycle of kTone takes 50 samples. A fractional sample count is cut off:
// 0.25 s gives 5512.
AudioClip Sine(float seconds, float silentLead = 0) {
    constexpr int kRate = 22050;
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        samples[i] = t < silentLead ? 0.0f : 0.5f * std::sin(2 * kPi * kTone * t);
    }
    return AudioClip(kRate, 1, std::move(samples));
}
// Joined by &&, so a clip is registered only if the ones before it returned true.
[[maybe_unused]] const bool kClips =
    AudioClips::Register("DeviceTestLoop", [] { return Sine(1); }) &&
    AudioClips::Register("DeviceTestBeep", [] { return Sine(0.25f); }) &&
    AudioClips::Register("DeviceTestLateBeep", [] { return Sine(0.5f, 0.25f); });

/// The stereo mix of some frames, read by channel over spans of time.
struct Heard {
    // Interleaved left and right: frame i is at 2 * i and 2 * i + 1.
    std::vector<float> samples;
    int rate = 44100;

    // The root mean square of one channel, 0 for an empty span. Times past the end of the mix are
    // cut off, so a span wholly beyond it also reads as silence.
    float Rms(float from, float to, int channel) const {
        auto [a, b] = Span(from, to);
        double sum = 0;
        for (std::size_t i = a; i < b; ++i) sum += samples[2 * i + channel] * samples[2 * i + channel];
        return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
    }
    // The louder channel, so a sound on one side is not missed.
    float Level(float from, float to) const { return std::max(Rms(from, to, 0), Rms(from, to, 1)); }
    /// Rising zero crossings per second of the left channel.
    float Frequency(float from, float to) const {
        auto [a, b] = Span(from, to);
        // Positions in frames; -1 means no crossing seen yet.
        double first = -1, last = -1;
        int crossings = 0;
        for (std::size_t i = a + 1; i < b; ++i) {
            float p = samples[2 * (i - 1)], q = samples[2 * i];
            if (p < 0 && q >= 0) {
                // The crossing is placed between the two frames on a straight line: from -0.1 to
                // 0.3 it lies a quarter of the way. Whole frames would be too coarse for the 1%
                // tolerance over short spans.
                double at = static_cast<double>(i - 1) + p / (p - q);
                if (first < 0) first = at;
                last = at;
                ++crossings;
            }
        }
        // N crossings enclose N - 1 cycles: five of them over 400 frames at 44100 Hz give 4 *
        // 44100 / 400 = 441. Fewer than two give no frequency, so 0.
        return crossings > 1 ? static_cast<float>((crossings - 1) * rate / (last - first)) : 0.0f;
    }

  private:
    std::pair<std::size_t, std::size_t> Span(float from, float to) const {
        std::size_t frames = samples.size() / 2;
        auto at = [&](float t) {
            // Negative times are raised to 0 before the cast, since converting a negative float to
            // an unsigned type is undefined. 0.25 s at 44100 Hz is frame 11025.
            return std::min(frames, static_cast<std::size_t>(std::max(t, 0.0f) * rate));
        };
        return {at(from), at(to)};
    }
};

/// A scene whose engine has a loopback device, heard from a main camera at the origin looking along +z.
struct Loopback {
    // The order of these members matters: the scene's engine is built with the device, and ears
    // refers to an object in that scene.
    std::shared_ptr<OpenAlDevice> device;
    TestScene scene;
    Transform& ears;

    explicit Loopback(AudioOptions options = {})
        : device(MakeDevice(options)), scene(Scene(device)), ears(MainCamera(*scene)) {}

    // Adds a source that stays quiet until the test calls Play or PlayOneShot. The clip's name
    // also names the object.
    AudioSource& Source(const char* clip, Vec3 position = {}, bool loop = true) {
        GameObject& go = scene->CreateObject(clip);
        go.transform().SetPosition(position);
        auto& source = go.AddComponent<AudioSource>();
        source.playOnAwake = false;
        source.loop = loop;
        source.clip = AudioClips::Find(clip);
        return source;
    }
    // Steps the scene and takes what was mixed since the last take, so times in the result count
    // from the start of this run, not of the scene.
    Heard Run(float seconds) {
        scene.RunFor(seconds, kDt);
        return Heard{device->TakeRendered(), device->sampleRate()};
    }

  private:
    static std::shared_ptr<OpenAlDevice> MakeDevice(AudioOptions options) {
        // Overrides whatever output the caller's options name; the other options are kept.
        options.output = AudioOptions::Output::Loopback;
        return std::make_shared<OpenAlDevice>(options);
    }
    static TestScene Scene(std::shared_ptr<OpenAlDevice> device) {
        TestScene scene;
        // Replaces the test scene's engine with one that drives the device, on the same content
        // and prefs.
        scene.engine = std::make_unique<Engine>(EngineSetup{scene.content, scene.prefs, 1, {device}});
        return scene;
    }
    // No AudioListener is added, so the scene is heard from this camera.
    static Transform& MainCamera(Engine& engine) {
        GameObject& camera = engine.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        return camera.transform();
    }
};

TEST(OpenAlDevice, PlaysAClipOnceBackwardsOrInALoop) {
    struct Case {
        const char* clip;
        bool loop;
        float pitch;
        bool soundEarly, soundLate;  // in 0..0.2 s and in 0.3..0.45 s
    };
    // The beep lasts 0.25 s and is over before the late window unless it loops. The late beep is
    // silent for its first 0.25 s and sounds for the next, so played backwards it is heard early
    // and then falls silent.
    const Case cases[] = {
        {"DeviceTestBeep", false, 1, true, false},
        {"DeviceTestBeep", true, 1, true, true},
        {"DeviceTestLateBeep", false, 1, false, true},
        {"DeviceTestLateBeep", false, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << ", loop " << c.loop << ", pitch " << c.pitch);
        Loopback speakers;
        AudioSource& source = speakers.Source(c.clip, {}, c.loop);
        source.pitch = c.pitch;
        source.Play();
        Heard heard = speakers.Run(0.5f);
        // The windows keep clear of starts and ends. The limit of 0.1 lies between silence and the
        // tone's level, which the volume test puts above 0.15.
        EXPECT_EQ(heard.Level(0.02f, 0.2f) > 0.1f, c.soundEarly) << heard.Level(0.02f, 0.2f);
        EXPECT_EQ(heard.Level(0.3f, 0.45f) > 0.1f, c.soundLate) << heard.Level(0.3f, 0.45f);
    }
}

TEST(OpenAlDevice, PitchScalesTheFrequencyAndFollowsChanges) {
    Loopback speakers;
    AudioSource& source = speakers.Source("DeviceTestLoop");
    source.Play();
    // The source is never restarted, so each pitch has to reach a sound already playing. Backwards
    // at 1.5 the tone is still 661.5 Hz, hence the fabs.
    for (float pitch : {1.0f, 2.0f, 0.5f, -1.5f}) {
        SCOPED_TRACE(pitch);
        source.pitch = pitch;
        Heard heard = speakers.Run(0.5f);
        EXPECT_NEAR(heard.Frequency(0.05f, 0.5f), kTone * std::fabs(pitch), 0.01f * kTone * std::fabs(pitch));
    }
}

TEST(OpenAlDevice, VolumeMuteAndGroupVolumesScaleTheLevel) {
    Loopback speakers;
    AudioSource& source = speakers.Source("DeviceTestLoop");
    source.Play();
    // The level at full volume is measured first, so the cases compare ratios and not absolute
    // levels.
    float full = speakers.Run(0.25f).Level(0.05f, 0.25f);
    EXPECT_GT(full, 0.15f);

    struct Case {
        float volume;
        bool mute;
        AudioGroup group;
        float musicVolume, effectsVolume, heard;
    };
    // Volume and the master of the source's own group multiply: 0.5 * 0.5 gives 0.25. A music
    // master of 0.5 leaves an effect at 1.
    const Case cases[] = {
        {0.5f, false, AudioGroup::Effects, 1, 1, 0.5f}, {0.25f, false, AudioGroup::Effects, 1, 1, 0.25f},
        {1, true, AudioGroup::Effects, 1, 1, 0},        {1, false, AudioGroup::Music, 0.5f, 1, 0.5f},
        {1, false, AudioGroup::Effects, 0.5f, 1, 1},    {0.5f, false, AudioGroup::Effects, 1, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "volume " << c.volume << ", mute " << c.mute << ", group "
                     << static_cast<int>(c.group) << ", masters " << c.musicVolume << "/" << c.effectsVolume);
        // Each case sets all five values, so nothing carries over from the case before.
        source.SetVolume(c.volume);
        source.mute = c.mute;
        source.group = c.group;
        speakers.device->SetGroupVolume(AudioGroup::Music, c.musicVolume);
        speakers.device->SetGroupVolume(AudioGroup::Effects, c.effectsVolume);
        EXPECT_NEAR(speakers.Run(0.25f).Level(0.05f, 0.25f) / full, c.heard, 0.02f);
    }
}

TEST(OpenAlDevice, PauseOfAllHoldsEverySoundAndResumesIt) {
    Loopback speakers;
    AudioSource& loop = speakers.Source("DeviceTestLoop");
    loop.Play();
    AudioSource& other = speakers.Source("DeviceTestLoop", {}, false);
    speakers.Run(0.1f);
    // Started 0.1 s after the loop, which is 44.1 cycles. The two are only a tenth of a cycle
    // apart, so they add up and do not cancel.
    other.PlayOneShot(AudioClips::Find("DeviceTestLoop"));
    speakers.Run(0.1f);

    speakers.scene->audioPaused = true;
    float held = loop.time();
    Heard paused = speakers.Run(0.5f);
    EXPECT_LT(paused.Level(0.05f, 0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(loop.time(), held);
    // Paused sounds keep their voices, one for the loop and one for the one-shot, so they can go
    // on from where they were held.
    EXPECT_EQ(speakers.device->stats().voices, 2);

    speakers.scene->audioPaused = false;
    Heard resumed = speakers.Run(0.25f);
    EXPECT_GT(resumed.Level(0.02f, 0.25f), 0.3f);
    EXPECT_NEAR(resumed.Frequency(0.02f, 0.25f), kTone, 0.01f * kTone);
}

TEST(OpenAlDevice, StopPauseHidingAndRemovalSilenceASource) {
    struct Case {
        const char* what;
        void (*act)(Engine&, AudioSource&);
        int voicesAfter;
    };
    // Pause alone keeps both voices, since UnPause may follow. The other acts free them, and the
    // one-shot ends along with the source's own clip.
    const Case cases[] = {
        {"Stop", [](Engine&, AudioSource& s) { s.Stop(); }, 0},
        {"Pause", [](Engine&, AudioSource& s) { s.Pause(); }, 2},
        {"disabled", [](Engine&, AudioSource& s) { s.SetEnabled(false); }, 0},
        {"hidden", [](Engine&, AudioSource& s) { s.gameObject().SetActive(false); }, 0},
        {"removed", [](Engine& e, AudioSource& s) { e.Destroy(&s.gameObject()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loopback speakers;
        AudioSource& source = speakers.Source("DeviceTestLoop");
        source.Play();
        source.PlayOneShot(AudioClips::Find("DeviceTestLoop"));
        EXPECT_GT(speakers.Run(0.1f).Level(0.02f, 0.1f), 0.3f);
        EXPECT_EQ(speakers.device->stats().voices, 2);
        c.act(*speakers.scene, source);
        Heard after = speakers.Run(0.25f);
        EXPECT_LT(after.Level(0.02f, 0.25f), 1e-4f);
        EXPECT_EQ(speakers.device->stats().voices, c.voicesAfter);
    }
}

TEST(OpenAlDevice, SpatialBlendFadesAndPlacesTheSound) {
    enum Side { Centre, Left, Right };
    struct Case {
        float blend;
        Vec3 at;
        float gain;  // against the same blend from the same direction within minDistance
        Side side;
    };
    // The gain is (1 - blend) + blend / distance: at 10 away a blend of 0.5 gives 0.5 + 0.05 =
    // 0.55, and 0.25 gives 0.75 + 0.025 = 0.775. The fall-off stops at 500, so 1000 away still
    // gives 1 / 500 = 0.002.
    const Case cases[] = {
        {0, {10, 0, 0}, 1, Centre},           {1, {10, 0, 0}, 0.1f, Right},
        {0.5f, {10, 0, 0}, 0.55f, Right},     {1, {-10, 0, 0}, 0.1f, Left},
        {1, {0, 0, 4}, 0.25f, Centre},        {1, {0, 0, 1000}, 0.002f, Centre},
        {0.25f, {0, 0, -10}, 0.775f, Centre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << " at " << c.at.x << ", " << c.at.z);
        // A fresh scene for each position, so the two measurements share no state.
        auto heard = [&](Vec3 at) {
            Loopback speakers;
            AudioSource& source = speakers.Source("DeviceTestLoop", at);
            source.spatialBlend = c.blend;
            source.Play();
            Heard h = speakers.Run(0.25f);
            return std::pair{h.Rms(0.05f, 0.25f, 0), h.Rms(0.05f, 0.25f, 1)};
        };
        auto [left, right] = heard(c.at);
        // The reference is half a unit away in the same direction, so panning is alike in both and
        // only the distance differs.
        auto [nearLeft, nearRight] = heard(c.at.Normalized() * 0.5f);
        // Both channels are combined, so a sound moved to one side does not count as quieter.
        EXPECT_NEAR(std::hypot(left, right) / std::hypot(nearLeft, nearRight), c.gain, 0.02f * c.gain);
        switch (c.side) {
            case Centre:
                EXPECT_NEAR(left, right, 0.01f * right);
                break;
            case Right:
                EXPECT_GT(right, 1.5f * left);
                break;
            case Left:
                EXPECT_GT(left, 1.5f * right);
                break;
        }
    }
}

TEST(OpenAlDevice, HearsFromTheLatestListenerElseTheMainCamera) {
    Loopback speakers;
    AudioSource& source = speakers.Source("DeviceTestLoop", {10, 0, 0});
    source.spatialBlend = 1;
    source.Play();
    // The camera looks along +z with +x on its right, so channel 1 is the louder.
    Heard fromCamera = speakers.Run(0.25f);
    EXPECT_GT(fromCamera.Rms(0.05f, 0.25f, 1), 1.5f * fromCamera.Rms(0.05f, 0.25f, 0));

    // a listener turned round hears the source on its left, and close by
    GameObject& ears = speakers.scene->CreateObject("Ears");
    // Turned by 180 degrees it looks along -z, which puts +x on its left. It is 1 away instead of
    // 10, so about ten times as loud; the check asks for five.
    ears.transform().SetPositionAndRotation({9, 0, 0}, Quat::Euler(0, 180, 0));
    ears.AddComponent<AudioListener>();
    Heard fromListener = speakers.Run(0.25f);
    EXPECT_GT(fromListener.Rms(0.05f, 0.25f, 0), 1.5f * fromListener.Rms(0.05f, 0.25f, 1));
    EXPECT_GT(fromListener.Level(0.05f, 0.25f), 5 * fromCamera.Level(0.05f, 0.25f));

    // With the listener gone, hearing must fall back to the camera.
    speakers.scene->Destroy(&ears);
    Heard again = speakers.Run(0.25f);
    EXPECT_GT(again.Rms(0.05f, 0.25f, 1), 1.5f * again.Rms(0.05f, 0.25f, 0));
}

TEST(OpenAlDevice, OneShotsTakeVoicesOfTheirOwnAndSkipWhenNoneIsFree) {
    AudioOptions options;
    // Play is never called on the source, so both voices are free for the one-shots.
    options.voices = 2;
    Loopback speakers(options);
    AudioSource& source = speakers.Source("DeviceTestLoop");
    AudioClipRef beep = AudioClips::Find("DeviceTestBeep");
    source.PlayOneShot(beep);
    source.PlayOneShot(beep, 0.5f);
    source.PlayOneShot(beep);  // no voice left: skipped
    Heard heard = speakers.Run(0.1f);
    EXPECT_EQ(speakers.device->stats().voices, 2);
    // two beeps in phase at 1 and 0.5 of the volume
    Loopback alone;
    alone.Source("DeviceTestLoop").Play();
    float one = alone.Run(0.1f).Level(0.02f, 0.1f);
    // Both beeps start in the same frame, so their levels add: 1 + 0.5 = 1.5 of a single tone.
    EXPECT_NEAR(heard.Level(0.02f, 0.1f), 1.5f * one, 0.02f * one);
    // 0.4 s in total is past the beep's 0.25 s, so the voices and the list of one-shots must be
    // empty again.
    speakers.Run(0.3f);
    EXPECT_EQ(speakers.device->stats().voices, 0);
    EXPECT_TRUE(source.oneShots().empty());
}

TEST(OpenAlDevice, LooksOnlyAtSoundingSourcesAndSendsOnlyWhatChanged) {
    Loopback speakers;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        AudioSource& s = speakers.Source("DeviceTestLoop", {static_cast<float>(i), 0, 5});
        // Odd sources are fully placed, even ones not at all. Of the 20 that play, ten are placed.
        s.spatialBlend = i % 2 ? 1.0f : 0.0f;
        if (i < 20) s.Play();
        sources.push_back(&s);
    }
    // The first frame sends the settings of the new voices. The second finds nothing changed, and
    // changes counts the latest frame only.
    speakers.scene.Run(2, kDt);
    OpenAlDevice::Stats stats = speakers.device->stats();
    EXPECT_EQ(stats.sources, 40);
    EXPECT_EQ(stats.awake, 20);
    EXPECT_EQ(stats.voices, 20);
    EXPECT_EQ(stats.changes, 0);

    sources[0]->SetVolume(0.5f);
    speakers.scene.Run(1, kDt);
    EXPECT_EQ(speakers.device->stats().changes, 1);

    sources[1]->transform().SetPosition({1, 0, -5});  // as far, but behind the listener
    speakers.scene.Run(1, kDt);
    EXPECT_EQ(speakers.device->stats().changes, 1);

    speakers.ears.SetPosition({0, 0, 100});  // the listener moves: every placed source is heard anew
    speakers.scene.Run(1, kDt);
    // Ten placed sources play, so 20 fits a gain and a position for each. The move above kept the
    // distance and needed one change.
    EXPECT_EQ(speakers.device->stats().changes, 20);
    speakers.scene.Run(1, kDt);
    EXPECT_EQ(speakers.device->stats().changes, 0);

    // a quiet source wakes for a one-shot and sleeps again once it has ended
    sources[30]->PlayOneShot(AudioClips::Find("DeviceTestBeep"));
    // Source 30 was never played, so the one-shot alone makes it the 21st awake.
    speakers.scene.Run(1, kDt);
    EXPECT_EQ(speakers.device->stats().awake, 21);
    EXPECT_EQ(speakers.device->stats().voices, 21);
    speakers.scene.RunFor(0.3, kDt);
    EXPECT_EQ(speakers.device->stats().awake, 20);
    EXPECT_EQ(speakers.device->stats().voices, 20);
}

TEST(OpenAlDevice, RemovingSourcesLeavesTheOthersPlaying) {
    Loopback speakers;
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 6; ++i) {
        sources.push_back(&speakers.Source("DeviceTestLoop"));
        if (i % 2 == 0) sources.back()->Play();
    }
    speakers.Run(0.1f);
    // Sources 0, 2 and 4 play. Taking away 0, 2 and 5 leaves 1, 3 and 4, of which only 4 sounds.
    // The removed entries stay in the vector and must not be used again.
    for (int i : {0, 2, 5}) speakers.scene->Destroy(&sources[static_cast<std::size_t>(i)]->gameObject());
    Heard one = speakers.Run(0.25f);
    OpenAlDevice::Stats stats = speakers.device->stats();
    EXPECT_EQ(stats.sources, 3);
    EXPECT_EQ(stats.awake, 1);
    EXPECT_EQ(stats.voices, 1);
    EXPECT_GT(one.Level(0.05f, 0.25f), 0.15f);

    // a quiet one left behind still wakes
    sources[4]->Stop();
    // Source 1 has not played before; it takes over from 4, so one voice sounds at the same level
    // as before.
    sources[1]->Play();
    Heard other = speakers.Run(0.25f);
    EXPECT_EQ(speakers.device->stats().voices, 1);
    EXPECT_NEAR(other.Level(0.05f, 0.25f), one.Level(0.05f, 0.25f), 0.01f);
}

TEST(OpenAlDevice, RecordsTheMixToAWavFileInTheGamesTime) {
    TempDir dir;
    AudioOptions options;
    options.recordFile = dir.path() / "ride.wav";
    {
        // Built by hand, since Loopback would override the output. The block ends the scene and
        // the device before the file is read.
        auto device = std::make_shared<OpenAlDevice>(options);
        EXPECT_EQ(device->outputName(), "WAV file " + options.recordFile.string());
        TestScene scene;
        scene.engine = std::make_unique<Engine>(EngineSetup{scene.content, scene.prefs, 1, {device}});
        auto& source = scene->CreateObject("Speaker").AddComponent<AudioSource>();
        source.loop = true;
        source.clip = AudioClips::Find("DeviceTestLoop");
        source.Play();
        // frames of a tenth of a second, far faster than real time
        scene.RunFor(1.0, 0.1f);
    }
    std::ifstream in(options.recordFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 44-byte header, then one second of 44100 frames, each two channels of 16 bits.
    ASSERT_EQ(bytes.size(), 44u + 44100u * 4u);
    auto u32 = [&](std::size_t at) {
        uint32_t v = 0;
        // WAV numbers are little-endian, so the highest byte is taken first: 44 AC 00 00 in hex
        // becomes AC44, which is 44100. The cast keeps a signed char from spreading its sign.
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), 44100u * 4u);
    int loud = 0;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        auto s =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
        loud += std::abs(s) > 5000;
    }
    // Of 88200 samples over both channels more than a quarter must be loud, so a file of the right
    // size but full of silence fails.
    EXPECT_GT(loud, 44100 / 2);
}

TEST(OpenAlDevice, WithoutASoundDeviceRunsSilentAndSaysSoOnce) {
    TempDir dir;
    struct Case {
        const char* what;
        AudioOptions options;
        const char* logged;
    };
    AudioOptions noDevice, unwritable;
    noDevice.deviceName = "no such sound device";
    unwritable.recordFile = dir.path() / "missing" / "ride.wav";
    const Case cases[] = {{"no device", noDevice, "no sound device 'no such sound device' could be opened"},
                          {"unwritable recording", unwritable, "cannot record the sound to"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Capture runs from before the device is made until the engine is gone, so a message
        // repeated at any stage in between is counted.
        Log::StartCapture();
        std::shared_ptr<AudioDevice> device = MakeAudioDevice(c.options);
        TestScene scene;
        scene.engine = std::make_unique<Engine>(EngineSetup{scene.content, scene.prefs, 1, {device}});
        auto& source = scene->CreateObject("Speaker").AddComponent<AudioSource>();
        source.clip = AudioClips::Find("DeviceTestBeep");
        source.Play();
        scene.RunFor(0.1, kDt);
        // The clock goes on without an output: 0.1 s into a 0.25 s beep the source still plays.
        EXPECT_TRUE(source.isPlaying());
        scene.engine.reset();
        std::string log = Log::StopCapture();
        EXPECT_EQ(device->outputName(), "silent");
        std::size_t first = log.find(c.logged);
        EXPECT_NE(first, std::string::npos) << log;
        // Searches on from just after the first hit. If there was none, npos + 1 wraps to 0 and
        // this search finds nothing either, so only the check above fails.
        EXPECT_EQ(log.find(c.logged, first + 1), std::string::npos) << log;
    }
}

TEST(NullAudioDevice, IsWhatOutputNoneMakes) {
    AudioOptions options;
    options.output = AudioOptions::Output::None;
    // Only the type is tested; the pointer must not be kept, as the device belongs to the
    // temporary.
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(MakeAudioDevice(options).get()), nullptr);
}

}  // namespace
}  // namespace ls::test
