/*
 * Checks the engine loop's volume and pitch and the automatic gear changes against pinned speeds.
 * Each ride stores its volume, loads the scene and then looks up the audio component. Tests pin a
 * speed, let frames run and read gear, revs, pitch and the gear source's play count, which stands
 * for the clacks heard.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "rider/VehicleAudio.h"
#include "support/ControlsFixture.h"

namespace ls::test {
namespace {

struct AudioRide : ControlsFixture {
    VehicleAudio* audio = nullptr;
    void Ride(float fxVolume = 0.7f) {
        Begin(1, 1, false, 14.0f, fxVolume);
        audio = bike->GetComponent<VehicleAudio>();
    }
    uint32_t Clacks() const { return audio->gearSource->playCount(); }
    // holds a speed until the gear has settled
    void Hold(float speed, double seconds = 3.0) {
        // Pinning keeps the physics steps from replacing the speed with the measured one while the
        // scene runs.
        Pin(speed);
        scene.RunFor(seconds);
    }
};

struct VehicleAudioTest : ::testing::Test, AudioRide {};

TEST_F(VehicleAudioTest, TheEngineLoopsAtTheEffectsVolumeLessAThirdPartlyInSpace) {
    Ride();
    ASSERT_NE(audio->engineSource, nullptr);
    EXPECT_TRUE(audio->engineSource->isPlaying());
    EXPECT_TRUE(audio->engineSource->loop);
    // 0.7 stored less 0.3 leaves 0.4.
    EXPECT_NEAR(audio->engineSource->volume(), 0.4f, 1e-6f);
    EXPECT_FLOAT_EQ(audio->engineSource->spatialBlend, 0.43f);
    EXPECT_EQ(audio->engineSource->clip->name, "EngineLoop");
    EXPECT_FALSE(audio->gearSource->isPlaying());
    EXPECT_FLOAT_EQ(audio->gearSource->volume(), 1.0f);

    // The volume is stored before the scene loads, so another volume needs a second ride of its
    // own.
    AudioRide silent;
    silent.Ride(0.0f);
    EXPECT_EQ(silent.audio->engineSource->volume(), 0.0f) << "0.0 less 0.3 is silence";
}

TEST_F(VehicleAudioTest, PitchFiguresStandingStillAndAtASteady100) {
    Ride();
    Hold(0.0f);
    EXPECT_EQ(audio->gear(), 0);
    EXPECT_NEAR(audio->engineSource->pitch, 0.7f, 1e-4f);
    Hold(100.0f, 8.0);
    // Gear 2 covers about 85.7 to 128.6 km/h, so 100 settles there.
    EXPECT_EQ(audio->gear(), 2);
    EXPECT_NEAR(audio->revs(), 0.660f, 5e-4f);
    // The pitch is the standing 0.7 plus the revs: 0.7 + 0.660 = 1.360.
    EXPECT_NEAR(audio->engineSource->pitch, 1.360f, 5e-4f);
    // The multiplier scales the whole sum, standing pitch included: 2 * 1.360 = 2.720.
    audio->pitchMultiplier = 2.0f;
    Frame();
    EXPECT_NEAR(audio->engineSource->pitch, 2.720f, 1e-3f);
}

TEST_F(VehicleAudioTest, EachGearsBandShiftsUpStrictlyAboveItsTopAndDownStrictlyBelowItsFloor) {
    // gear n covers 300 n / 7 to 300 (n + 1) / 7 km/h
    for (int n = 0; n < 7; ++n) {
        AudioRide ride;
        ride.Ride();
        const float floor = 300.0f * n / 7.0f, top = 300.0f * (n + 1) / 7.0f;
        // Higher gears are reached one shift after another, so the wait grows with n: 0.9 s for
        // gear 0, 3.3 s for gear 6.
        ride.Hold(floor + 1.0f, 0.4 * (n + 1) + 0.5);
        ASSERT_EQ(ride.audio->gear(), n);
        ride.Hold(top - 0.05f, 1.0);
        EXPECT_EQ(ride.audio->gear(), n) << "just below the top of " << n;
        // Gear 0 has nothing below it to shift down to.
        if (n >= 1) {
            ride.Hold(floor + 0.05f, 1.0);
            EXPECT_EQ(ride.audio->gear(), n) << "just above the floor of " << n;
            ride.Hold(floor - 0.05f, 1.0);
            EXPECT_EQ(ride.audio->gear(), n - 1) << "just below the floor of " << n;
        }
    }
}

TEST_F(VehicleAudioTest, From0To300ThereAreSixUpshiftsEachWithAClackAndAGesture) {
    Ride();
    int gestures = 0;
    // At half a km/h a frame, a band of about 42.9 km/h lasts some 86 frames, or 1.4 s, which
    // leaves room for each 0.3 s shift to finish before the next is due.
    for (float speed = 0.0f; speed <= 300.0f; speed += 0.5f) {
        Pin(speed);
        const bool before = bike->IsRoutineRunning("ChangeAnim");
        const int gear = audio->gear();
        Frame();
        // Counts only the change from idle to running, so a gesture that lasts many frames counts
        // once.
        if (!before && bike->IsRoutineRunning("ChangeAnim")) ++gestures;
        EXPECT_GE(audio->gear(), gear);
    }
    scene.RunFor(2.0);
    EXPECT_EQ(audio->gear(), 6);
    EXPECT_EQ(Clacks(), 6u);
    EXPECT_EQ(gestures, 6);
    Hold(400.0f);
    EXPECT_EQ(Clacks(), 6u) << "the top gear has no seventh";

    // a fall to a standstill steps down one gear a pass, without a sound
    Hold(0.0f, 1.0);
    EXPECT_EQ(audio->gear(), 0);
    EXPECT_EQ(Clacks(), 6u);
}

TEST_F(VehicleAudioTest, DuringAnUpshiftThePitchClimbsThenFallsToTheNewGearsFloor) {
    Ride();
    Hold(40.0f);
    // Just above gear 0's top of about 42.86, and so near gear 1's floor once the shift is done.
    Pin(45.0f);
    scene.RunFor(0.2);
    EXPECT_EQ(audio->gear(), 0) << "the shift takes 0.3 s";
    const float climbing = audio->engineSource->pitch;
    EXPECT_GT(climbing, 1.5f);
    scene.RunFor(1.5);
    EXPECT_EQ(audio->gear(), 1);
    EXPECT_LT(audio->engineSource->pitch, climbing);
}

TEST_F(VehicleAudioTest, WithoutAShiftClipUpshiftsAreSilentButStillGestureAndShift) {
    Ride();
    audio->gearShiftClip = nullptr;
    // 60 lies inside gear 1's band, so exactly one upshift is due.
    Pin(60.0f);
    scene.RunFor(0.1);
    EXPECT_TRUE(bike->IsRoutineRunning("ChangeAnim"));
    scene.RunFor(0.5);
    EXPECT_EQ(audio->gear(), 1);
    EXPECT_EQ(Clacks(), 0u);
}

}  // namespace
}  // namespace ls::test
