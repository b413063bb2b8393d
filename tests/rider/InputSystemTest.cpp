/*
 * Puts stored settings, on-screen presses, keys, tilt and mouse events into a ride and checks what
 * InputSystem makes of them on the bike, the horn and its lamp. A test first stores its settings
 * and loads the scene, through the fixture's Begin or by hand, because the start-up reads them; a
 * later change to a setting counts once UpdateSettings runs. Input then reaches BikeController as
 * steerInput, isThrottle and isBrake, some of it in the call itself and some on the next frame, so
 * the place of each Frame matters. The horn tests go on to the traffic car in the bike's probe,
 * the lane table behind it and damaged stored values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/Animator.h"
#include "platform/app/Paths.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/input/SdlInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "rider/CameraLean.h"
#include "rider/CameraSwitch.h"
#include "rider/Needle.h"
#include "rider/SteeringWheelLean.h"
#include "rider/VehicleAudio.h"
#include "rider/Wheelie.h"
#include "support/ControlsFixture.h"
#include "support/SdlEvents.h"
#include "traffic/TrafficCar.h"

namespace ls::test {
namespace {

// These are the integers kept in the preferences for the steer mode, with the throttle modes
// below. Tests that write Begin(1, 1) mean buttons and manual throttle, so renumbering here would
// not reach them.
constexpr int kTilt = 0, kButtons = 1, kWheel = 2;
constexpr int kAuto = 0, kManual = 1;

struct InputSystemTest : ::testing::Test, ControlsFixture {
    bool Shown(const char* path) { return Object(path)->activeSelf(); }
    // Finds the horn by type among the components of the input system's own object and returns the
    // first audio source, or null when there is none. Callers that need a clear failure assert on
    // the result before using it.
    AudioSource* HornSource() {
        for (auto& c : input->gameObject().components())
            if (auto* source = dynamic_cast<AudioSource*>(c.get())) return source;
        return nullptr;
    }
    Light* Lamp() { return input->hornLight.get(); }
};

TEST_F(InputSystemTest, TheStartUpFindsTheBikeItsLampHandlebarAndCameraMount) {
    Begin(kButtons, kManual);
    EXPECT_EQ(input->bike(), bike);
    // The lamp is asserted before its name and intensity are read, since a null here would end the
    // whole test program instead of failing this one test.
    ASSERT_NE(Lamp(), nullptr);
    EXPECT_EQ(Lamp()->gameObject().name(), "HornLight");
    EXPECT_EQ(Lamp()->intensity, 0.0f);
    EXPECT_EQ(input->SWL.get(), bike->GetComponent<SteeringWheelLean>());
    EXPECT_EQ(input->CL.get(), bike->GetComponent<CameraLean>());
    AudioSource* horn = HornSource();
    ASSERT_NE(horn, nullptr);
    // 0.7 is what the fixture's usual effects volume gives; the stored-settings test at the end
    // shows other values reaching the same source.
    EXPECT_FLOAT_EQ(horn->volume(), 0.7f);
    EXPECT_EQ(horn->spatialBlend, 0.0f);
    EXPECT_FALSE(horn->loop);
    EXPECT_FALSE(horn->isPlaying());
    ASSERT_NE(horn->clip, nullptr);
    EXPECT_EQ(horn->clip->name, "Horn");
}

TEST(InputSystemOnTheGamesBikes, EveryBikeHasItsHornLampHornCockpitAndWheeliePose) {
    for (int bikeIndex = 0; bikeIndex < 4; ++bikeIndex) {
        // A new scene for each bike keeps one ride's objects and preferences out of the next. The
        // bike index has to be stored before Level1 loads, and one frame runs before the
        // references are looked up.
        TestScene scene(DefaultContentDir());
        scene.prefs->SetInt(keys::kCurrentBike, bikeIndex);
        scene->LoadSceneNow("Level1");
        scene.Run(1);
        auto* input = scene->FindObjectOfType<InputSystem>();
        ASSERT_NE(input, nullptr);
        ASSERT_NE(input->bike(), nullptr) << bikeIndex;
        SCOPED_TRACE(input->bike()->gameObject().name());
        ASSERT_NE(input->hornLight.get(), nullptr);
        EXPECT_EQ(input->hornLight->gameObject().name(), "HornLight");
        EXPECT_NE(input->SWL.get(), nullptr);
        EXPECT_NE(input->CL.get(), nullptr);
        EXPECT_NE(input->SWL->target.get(), nullptr);
        EXPECT_NE(input->CL->target.get(), nullptr);
        const auto* audio = input->bike()->GetComponent<VehicleAudio>();
        ASSERT_NE(audio, nullptr);
        EXPECT_TRUE(audio->EngineSound && audio->gearShiftClip && audio->horn);
        Wheelie* wheelie = scene->FindObjectOfType<Wheelie>();
        ASSERT_NE(wheelie, nullptr);
        // Looking up from the wheelie to its parent bike proves that the one found in the scene
        // belongs to the bike being ridden and not to some other object.
        EXPECT_EQ(wheelie->GetComponentInParent<BikeController>(), input->bike());
        EXPECT_NE(wheelie->GetComponent<Animator>(), nullptr);
        EXPECT_NE(input->bike()->gameObject().GetComponentInChildren<Needle>(), nullptr);
        const CameraSwitch* view = scene->FindObjectOfType<CameraSwitch>();
        ASSERT_NE(view, nullptr);
        EXPECT_NE(view->cockpitCamera(), nullptr);
    }
}

// One stored steer mode and what the setup shows and sets.
struct SteerSetup {
    int stored;
    SteerMode mode;
    // Which groups of on-screen controls are showing. The two throttle groups exclude each other
    // in the rows below: tilt steering takes ThrottleSide, the other modes take ThrottleRight.
    bool buttons, wheel, throttleRight, throttleSide;
    bool accel;
    // The expected accelInput of the handlebar lean, the camera lean and the bike, in that order.
    // Tilt starts all three at 0; the button and wheel modes give 2, 1 and 1.
    float swlScale, clScale, bikeScale;
};

TEST_F(InputSystemTest, UpdateSettingsShowsEachSteerModesControlsAndSetsTheLeanScales) {
    const SteerSetup setups[] = {
        {kTilt, SteerMode::Accelerometer, false, false, false, true, true, 0.0f, 0.0f, 0.0f},
        {kButtons, SteerMode::Buttons, true, false, true, false, false, 2.0f, 1.0f, 1.0f},
        {kWheel, SteerMode::SteeringWheel, false, true, true, false, false, 2.0f, 1.0f, 1.0f},
        {7, SteerMode::Buttons, true, false, true, false, false, 2.0f, 1.0f, 1.0f},  // the scene's mode
        {-1, SteerMode::Buttons, true, false, true, false, false, 2.0f, 1.0f, 1.0f},
    };
    // Each row gets a ride of its own, so the controls and scales left by one mode cannot pass for
    // the result of the next. This matters most for 7 and -1, which must show the mode the scene
    // came with.
    for (const SteerSetup& s : setups) {
        ControlsFixture ride;
        ride.Begin(s.stored, kManual);
        InputSystem* in = ride.input;
        SCOPED_TRACE(s.stored);
        EXPECT_EQ(in->steerMode, s.mode);
        EXPECT_TRUE(ride.Object("Controls")->activeSelf());
        EXPECT_EQ(ride.Object("Controls/SteerButtons")->activeSelf(), s.buttons);
        EXPECT_EQ(ride.Object("Controls/SteeringWheel")->activeSelf(), s.wheel);
        EXPECT_EQ(ride.Object("Controls/ThrottleRight")->activeSelf(), s.throttleRight);
        EXPECT_EQ(ride.Object("Controls/ThrottleSide")->activeSelf(), s.throttleSide);
        // set right after the start-up; in tilt steering the tilt replaces them on the next frame
        EXPECT_EQ(in->SWL->isAccel, s.accel);
        EXPECT_EQ(in->CL->isAccel, s.accel);
        EXPECT_EQ(ride.bike->isAccel, s.accel);
        EXPECT_EQ(in->SWL->accelInput, s.swlScale);
        EXPECT_EQ(in->CL->accelInput, s.clScale);
        EXPECT_EQ(ride.bike->accelInput, s.bikeScale);
    }
}

TEST_F(InputSystemTest, AStoredManualThrottleCutsAtOnceAndAutoThrottlesFromTheNextFrameUnlessBraking) {
    Begin(kButtons, kManual);
    // The throttle is switched on by hand so that there is something for UpdateSettings to clear;
    // without this line the check below would pass even if manual mode did nothing.
    bike->isThrottle = true;
    input->UpdateSettings();
    EXPECT_FALSE(bike->isThrottle) << "Manual clears the throttle at once";

    scene.prefs->SetInt(keys::kThrottleMode, kAuto);
    // Reading the settings only changes the mode. The throttle itself is set in the frame update,
    // which is why it is still off before Frame and on after it.
    input->UpdateSettings();
    EXPECT_EQ(input->throttleMode, ThrottleMode::Auto);
    EXPECT_FALSE(bike->isThrottle);
    Frame();
    EXPECT_TRUE(bike->isThrottle);
    input->Brake(true);
    EXPECT_TRUE(bike->isBrake);
    Frame();
    EXPECT_FALSE(bike->isThrottle) << "holding the brake cuts the automatic throttle";
    input->Brake(false);
    Frame();
    EXPECT_TRUE(bike->isThrottle);

    // 9 names no throttle mode, so the mode already in force stays. It is Auto at this point,
    // which differs from the Manual the ride began with, so a fall back to the starting mode would
    // show.
    scene.prefs->SetInt(keys::kThrottleMode, 9);
    input->UpdateSettings();
    EXPECT_EQ(input->throttleMode, ThrottleMode::Auto) << "a stored value outside the modes changes nothing";
}

TEST_F(InputSystemTest, KeyboardModeHidesTheControlsAndLeavesTheLeanScales) {
    Begin(kButtons, kManual);
    // The ride began with buttons, which left the scales at 2 for the handlebar and 1 for the
    // bike. Had the tilt mode stored here been applied in full, they would be 0 and isAccel true,
    // so the old numbers prove that keyboard mode skipped that part.
    scene.prefs->SetInt(keys::kSteerMode, kTilt);
    input->useKeyboard = true;
    input->UpdateSettings();
    EXPECT_FALSE(Object("Controls")->activeSelf());
    EXPECT_EQ(input->steerMode, SteerMode::Accelerometer) << "the mode is still read";
    EXPECT_FALSE(bike->isAccel);
    EXPECT_EQ(bike->accelInput, 1.0f);
    EXPECT_EQ(input->SWL->accelInput, 2.0f);
}

TEST_F(InputSystemTest, SteerStepsTowardsItsValueInTheButtonModesOnlyAndSteerUpCentres) {
    struct Case {
        int mode;
        float steerSpeed;
        float afterOneStep;
    };
    // 2 / 60 * 14 is about 0.467, so one press from the centre moves the steering to 0.467 of the
    // way to its target. The wheel row steers to -1 and expects -0.467; tilt mode ignores the
    // call, and a steering speed of 0 makes the step 0.
    const float step = 2.0f * (1.0f / 60.0f) * 14.0f;  // the fraction of one step at 60 frames a second
    const Case cases[] = {{kButtons, 14.0f, step * 1.0f},
                          {kWheel, 14.0f, step * -1.0f},
                          {kTilt, 14.0f, 0.0f},
                          {kButtons, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        ControlsFixture ride;
        ride.Begin(c.mode, kManual, false, c.steerSpeed);
        ride.Frame();  // a frame time to step with
        ride.input->Steer(c.mode == kWheel ? -1.0f : 1.0f);
        EXPECT_NEAR(ride.bike->steerInput, c.afterOneStep, 1e-6f) << c.mode << " at " << c.steerSpeed;
        // Starting from 0.4 gives SteerUp something to centre in the rows that never moved. It
        // must reach exactly 0 in one call, in tilt mode too, and not ease there.
        ride.bike->steerInput = 0.4f;
        ride.input->SteerUp();
        EXPECT_EQ(ride.bike->steerInput, 0.0f);
    }
}

TEST_F(InputSystemTest, TiltSteersByTheTiltEachFrameAndExactlyNotAtAllWhenLevel) {
    Begin(kTilt, kManual);
    keys().acceleration = {0.25f, 0, 0};
    Frame();
    // At 60 frames a second this is 2 * 0.25 / 60 * 14, about 0.117, and at 30 it is about 0.233.
    // The second value is not added to the first: tilt works the steering out afresh each frame,
    // so a level device gives exactly 0 at once.
    EXPECT_NEAR(bike->steerInput, 2.0f * 0.25f * dt() * 14.0f, 1e-6f);
    scene.Run(1, 1.0f / 30.0f);
    EXPECT_NEAR(bike->steerInput, 2.0f * 0.25f * (1.0f / 30.0f) * 14.0f, 1e-6f)
        << "more per frame when slower";
    keys().acceleration = {};
    Frame();
    EXPECT_EQ(bike->steerInput, 0.0f);
    keys().SetKey(Key::D, true);
    Frame();
    EXPECT_EQ(bike->steerInput, 0.0f) << "tilt steering reads the tilt, which the window's keys move";
}

TEST_F(InputSystemTest, KeyboardModeSteersByTheAxisAndDrivesWithWSShiftAndSpace) {
    Begin(kTilt, kManual, true);
    // A strong tilt is set as a decoy. If keyboard mode read it, the steering would follow 0.9 and
    // not the axis value compared below.
    keys().acceleration = {0.9f, 0, 0};
    Hold(Key::D, true);
    Hold(Key::W, true);
    Frame();
    const float axis = keys().GetAxis("Horizontal");
    EXPECT_GT(axis, 0.0f);
    EXPECT_NEAR(bike->steerInput, 2.0f * axis * dt() * 14.0f, 1e-6f) << "the axis, not the tilt";
    EXPECT_TRUE(bike->isThrottle);
    Hold(Key::W, false);
    Hold(Key::S, true);
    Frame();
    EXPECT_FALSE(bike->isThrottle) << "cleared in the frame W is released";
    EXPECT_TRUE(bike->isBrake);
    Hold(Key::S, false);
    Frame();
    EXPECT_FALSE(bike->isBrake);
    Hold(Key::D, false);
    // The axis takes several frames to return to rest after the key is let go, so the steering is
    // only exactly 0 after a wait.
    scene.Run(30);
    EXPECT_EQ(bike->steerInput, 0.0f);

    // A wheelie needs a speed of at least 43, so the speed is held at 60 before Shift is pressed;
    // a standing bike would refuse it whatever the key did.
    Pin(60.0f);
    Frame();
    Hold(Key::LeftShift, true);
    Frame();
    Wheelie* wheelie = scene->FindObjectOfType<Wheelie>();
    EXPECT_TRUE(wheelie->isOn());
    Frame();
    EXPECT_TRUE(wheelie->isOn()) << "only the frame Shift goes down toggles";
    Hold(Key::LeftShift, false);
    Frame();
    Hold(Key::Space, true);
    Frame();
    EXPECT_TRUE(HornSource()->isPlaying());
    EXPECT_EQ(Lamp()->intensity, 15.0f);
    Hold(Key::Space, false);
    Frame();
    EXPECT_FALSE(HornSource()->isPlaying());
    EXPECT_EQ(Lamp()->intensity, 0.0f);
}

TEST_F(InputSystemTest, InTouchModeTheKeysAndStickStillRideAsOneMoreControl) {
    Begin(kButtons, kManual);
    Hold(Key::A, true);
    Hold(Key::W, true);
    Frame();
    EXPECT_LT(bike->steerInput, 0.0f);
    EXPECT_TRUE(bike->isThrottle);
    // The on-screen throttle is let go while W is still down, and W is released before the next
    // frame, so neither source holds the throttle when that frame runs.
    input->Throttle(false);
    Hold(Key::W, false);
    Frame();
    EXPECT_FALSE(bike->isThrottle);
    input->Throttle(true);
    Frame();
    EXPECT_TRUE(bike->isThrottle) << "an untouched W leaves the on-screen throttle alone";
    Hold(Key::A, false);
    scene.Run(30);
    EXPECT_EQ(bike->steerInput, 0.0f) << "let go once the axis is back at rest";
    input->Steer(1.0f);
    Frame();
    EXPECT_GT(bike->steerInput, 0.0f) << "and then the on-screen buttons steer undisturbed";
}

TEST_F(InputSystemTest, InManualModeThrottleAndBrakeHeldTogetherThrottle) {
    Begin(kButtons, kManual);
    input->Throttle(true);
    input->Brake(true);
    // With automatic throttle the brake wins, as tested above. In manual mode the throttle wins,
    // and the rising speedFactor shows that the bike really gains speed and does not just carry
    // the flag.
    const float before = bike->speedFactor;
    Frame();
    EXPECT_TRUE(bike->isThrottle);
    EXPECT_GT(bike->speedFactor, before);
}

TEST_F(InputSystemTest, TheHornSoundsOncePerPressAndItsLampFollowsThePress) {
    Begin(kButtons, kManual);
    AudioSource* horn = HornSource();
    input->Horn(true);
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_EQ(Lamp()->intensity, 15.0f);
    const uint32_t plays = horn->playCount();
    // 7 is a marker the horn itself does not set. If the second press lit the lamp again it would
    // read 15, so finding 7 shows that the press was ignored as a whole, sound and lamp alike.
    Lamp()->intensity = 7.0f;
    input->Horn(true);
    EXPECT_EQ(horn->playCount(), plays) << "a second press while it sounds does nothing";
    EXPECT_EQ(Lamp()->intensity, 7.0f);

    scene.RunFor(horn->clip->length() + 0.1);
    EXPECT_FALSE(horn->isPlaying()) << "the clip does not loop";
    EXPECT_EQ(Lamp()->intensity, 7.0f);
    input->Horn(false);
    EXPECT_EQ(Lamp()->intensity, 0.0f) << "released after the clip ended, the lamp goes dark";

    // A held key asks for the horn again frame after frame, and the request is refused while the
    // clip sounds. The count therefore rises by one at once and again only after the clip's length
    // has gone by.
    Hold(Key::Space, true);
    Frame();
    EXPECT_EQ(horn->playCount(), plays + 1);
    scene.RunFor(horn->clip->length() + 0.1);
    EXPECT_GE(horn->playCount(), plays + 2) << "held, it sounds again once the clip has ended";
}

TEST_F(InputSystemTest, WithoutAStoredEffectsVolumeTheHornIsSilent) {
    // After the two modes Begin takes keyboard mode, steering speed and effects volume, so this
    // ride differs from the usual one only in its volume of 0.
    Begin(kButtons, kManual, false, 14.0f, 0.0f);
    ASSERT_NE(HornSource(), nullptr);
    EXPECT_EQ(HornSource()->volume(), 0.0f);
}

TEST_F(InputSystemTest, TheSteeringButtonsSteerWhileHeldAndCentreWhenLetGo) {
    Begin(kButtons, kManual);
    Touch(kMouseFinger, "Controls/SteerButtons/Left", true);
    Frame();
    const float first = bike->steerInput;
    EXPECT_LT(first, 0.0f);
    scene.Run(10);
    EXPECT_LT(bike->steerInput, first) << "each frame held is one more step";
    // If each step covers 0.467 of what is left, the eleven frames held leave 0.533 to the power
    // 11, about 0.001, well inside the tolerance of 0.01.
    EXPECT_NEAR(bike->steerInput, -1.0f, 0.01f);
    Touch(kMouseFinger, "Controls/SteerButtons/Left", false);
    Frame();
    EXPECT_EQ(bike->steerInput, 0.0f);
}

TEST_F(InputSystemTest, TwoThumbsSteerAndThrottleAtOnce) {
    Begin(kButtons, kManual);
    // Separate finger numbers keep the two presses apart, so lifting finger 1 must end the
    // throttle without touching the steering that finger 0 holds.
    Touch(0, "Controls/SteerButtons/Right", true);
    Touch(1, "Controls/ThrottleRight/Throttle", true);
    scene.Run(3);
    EXPECT_GT(bike->steerInput, 0.0f);
    EXPECT_TRUE(bike->isThrottle);
    Touch(1, "Controls/ThrottleRight/Throttle", false);
    Frame();
    EXPECT_FALSE(bike->isThrottle);
    EXPECT_GT(bike->steerInput, 0.0f) << "the other thumb still steers";
    Touch(0, "Controls/SteerButtons/Right", false);
    Frame();
    EXPECT_EQ(bike->steerInput, 0.0f);
}

TEST_F(InputSystemTest, TiltSteeringHasItsBrakeUnderTheLeftThumbAndTheCommonButtonsWork) {
    Begin(kTilt, kManual);
    Touch(0, "Controls/ThrottleSide/Brake", true);
    Frame();
    EXPECT_TRUE(bike->isBrake);
    Touch(0, "Controls/ThrottleSide/Brake", false);
    Frame();
    EXPECT_FALSE(bike->isBrake);

    // 80 is well above the 43 a wheelie needs, so a failure below points to the button and not to
    // the speed.
    Pin(80.0f);
    Frame();
    Touch(0, "Controls/Wheelie", true);
    Frame();
    EXPECT_TRUE(bike->isWheelie);
    Touch(0, "Controls/Wheelie", false);
    Touch(1, "Controls/Horn", true);
    Frame();
    EXPECT_EQ(Lamp()->intensity, 15.0f);
    Touch(1, "Controls/Horn", false);
    Frame();
    EXPECT_EQ(Lamp()->intensity, 0.0f);
}

TEST_F(InputSystemTest, InKeyboardModeTheHiddenControlsTakeNoTouch) {
    Begin(kButtons, kManual, true);
    EXPECT_FALSE(Object("Controls")->activeInHierarchy());
    // The position is given directly because the control is hidden. Three frames of pressing would
    // show as steering if a hidden button still took touches.
    keys().SetPointer(0, {111, 111}, true);  // where the left button would be
    scene.Run(3);
    EXPECT_EQ(bike->steerInput, 0.0f);
}

// On a computer the mouse stands in for the tilt: where it presses the on-screen throttle it must not
// steer the bike into the side.
TEST(InputSystemMouseTilt, TheMouseOnAnOnScreenControlOrHoldingOneReadsLevel) {
    // The test keeps its own handle on the input source it gives the scene, so it can send real
    // mouse events through it; ControlsFixture is not used here for that reason.
    auto pump = std::make_shared<SdlInput>(ControlSettings::Defaults(SdlInput::KeyCodes()));
    TestScene scene(FixtureDir(), 1, {pump});
    scene.prefs->SetInt(keys::kSteerMode, kTilt);
    scene.prefs->SetInt(keys::kThrottleMode, kManual);
    scene.prefs->SetFloat(keys::kSteerSpeed, 14.0f);
    scene->LoadSceneNow("ControlsRide");
    scene.Run(1);
    auto* input = scene->FindObjectOfType<InputSystem>();
    BikeController* bike = input->bike();
    ASSERT_NE(bike, nullptr);
    Transform* throttleObject = input->transform().Find("Controls/ThrottleSide/Throttle");
    ASSERT_NE(throttleObject, nullptr);
    // the test window is the canvas's size: canvas units are pixels from the lower left
    const Vec2 throttle = throttleObject->gameObject().GetComponent<Selectable>()->rect().center();
    // The road point has the throttle's own x, so moving between the two changes only the height.
    // The tilt comes from how far right the mouse is, so any difference in it must come from the
    // control under the mouse or held by it.
    const Vec2 road{throttle.x, 420};  // above the throttle, over the road
    auto mouse = [&](MouseAction action, Vec2 at, bool held) {
        // Mouse events count y down from the top of the 720-pixel window while the canvas counts
        // up from the bottom, so the road point at 420 is sent as 300.
        SendMouse(*pump, action, static_cast<int>(at.x), 720 - static_cast<int>(at.y), held);
        scene.Run(1);
    };
    const Input& keys = scene->input();

    mouse(MouseAction::Move, road, false);
    const float tilt = keys.acceleration.x;
    EXPECT_GT(tilt, 0.7f) << "the mouse far right tilts right";
    EXPECT_GT(bike->steerInput, 0.0f);

    mouse(MouseAction::Move, throttle, false);
    EXPECT_EQ(keys.acceleration.x, 0.0f) << "over the throttle the mouse is level";
    EXPECT_EQ(bike->steerInput, 0.0f);
    mouse(MouseAction::Press, throttle, false);
    EXPECT_TRUE(bike->isThrottle);
    EXPECT_EQ(keys.acceleration.x, 0.0f);
    EXPECT_EQ(bike->steerInput, 0.0f) << "throttling does not steer";
    mouse(MouseAction::Move, road, true);
    EXPECT_EQ(keys.acceleration.x, 0.0f) << "dragged off while held, it still presses";
    EXPECT_EQ(bike->steerInput, 0.0f);
    mouse(MouseAction::Release, road, false);
    EXPECT_FALSE(bike->isThrottle);
    scene.Run(1);  // the control lets go in the frame of the release
    EXPECT_FLOAT_EQ(keys.acceleration.x, tilt) << "let go of, it tilts from where it is";
    EXPECT_GT(bike->steerInput, 0.0f);
}

// A horn press with a traffic car standing in the bike's probe: which way the car is sent.
struct HornCase {
    int wayMode, lane;
    TrafficCar::IndicatorsOn signal;  // Off: left alone; All: either way
};

TEST(InputSystemHorn, SendsTheCarAheadIntoTheLaneTheTableGives) {
    using I = TrafficCar::IndicatorsOn;
    // With way mode 1 only lanes 2 and 3 are cleared, to the right and to the left. With way mode
    // 0 the outer lanes 0 and 3 move inwards, and lanes 1 and 2 may go either way, so for those
    // the test only asks that some indicator is on.
    const HornCase cases[] = {{1, 2, I::Right}, {1, 3, I::Left}, {1, 0, I::Off}, {1, 1, I::Off},
                              {0, 0, I::Right}, {0, 3, I::Left}, {0, 1, I::All}, {0, 2, I::All}};
    for (const HornCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.wayMode) + "/" + std::to_string(c.lane));
        ControlsFixture ride;
        ride.scene.prefs->SetInt(keys::kWayId, c.wayMode);
        ride.Begin(1, 1);
        GameObject& car = ride.scene->Instantiate(*ride.scene->content().GetTemplate("TrafficCar_Saloon"),
                                                  {5, 0, 30}, Quat::Identity());
        TrafficCar* traffic = car.GetComponent<TrafficCar>();
        traffic->isActive = false;
        traffic->TrafficCarLineNo = c.lane;
        // The horn acts on what the probe last hit, so the probe needs time to find the car before
        // the press. The assertion below makes sure the car was in reach, without which the rows
        // that expect no move would pass for the wrong reason.
        ride.scene.RunFor(0.3);  // the bike's probe finds it
        ASSERT_EQ(ride.bike->hitInfo.gameObject.get(), &car);
        ride.input->Horn(true);
        ride.Frame();
        if (c.signal == I::Off) {
            // A car that is sent away has SideMove cleared and an indicator lit; one left alone
            // keeps SideMove true and its indicators off.
            EXPECT_TRUE(traffic->SideMove);
            EXPECT_EQ(traffic->indicatorsOn, I::Off);
        } else if (c.signal == I::All) {
            EXPECT_FALSE(traffic->SideMove);
            EXPECT_NE(traffic->indicatorsOn, I::Off);
        } else {
            EXPECT_FALSE(traffic->SideMove);
            EXPECT_EQ(traffic->indicatorsOn, c.signal);
        }
        // a second press while the horn still sounds sends nothing more
        traffic->SideMove = true;
        // SideMove was just set back to true, so a second order to the car would show by clearing
        // it. The horn's clip is still playing one frame after the first press, which is what
        // blocks the order.
        ride.input->Horn(true);
        ride.Frame();
        EXPECT_TRUE(traffic->SideMove);
    }
}

TEST(InputSystemHorn, ACarNotInTheProbeOrNotATrafficCarOnlyHearsTheHorn) {
    ControlsFixture ride;
    ride.Begin(1, 1);
    // The wall stands where the car stood in the test before and is hit by the same probe, but it
    // carries no TrafficCar. The horn has to cope with a hit that has no car to send.
    GameObject& wall = ride.scene->CreateObject("Wall");
    wall.transform().SetPosition({5, 0.5f, 30});
    wall.AddComponent<BoxCollider>().size = {4, 2, 1};
    ride.scene.RunFor(0.3);
    ASSERT_EQ(ride.bike->hitInfo.gameObject.get(), &wall);
    ride.input->Horn(true);
    EXPECT_EQ(ride.input->hornLight->intensity, 15.0f) << "sound and lamp, and nothing else";
}

// Which lane change the horn asks for, by road and lane of the car ahead.
struct NudgeCase {
    int wayMode, lane;
    InputSystem::HornNudge nudge;
};

TEST(HornTable, TwoWayAndOneWayRoads) {
    using N = InputSystem::HornNudge;
    // Way mode 5 gives the same answer as 0, so only 1 is treated apart. Lanes 4 and -1 lie just
    // outside the four lanes and must give no nudge.
    const NudgeCase cases[] = {
        {1, 2, N::Right}, {1, 3, N::Left},  {1, 0, N::None}, {1, 1, N::None},  {0, 0, N::Right},
        {0, 3, N::Left},  {5, 0, N::Right}, {0, 4, N::None}, {0, -1, N::None},
    };
    Random random(7);
    for (const NudgeCase& c : cases)
        EXPECT_EQ(InputSystem::HornNudgeFor(c.wayMode, c.lane, random), c.nudge)
            << c.wayMode << "/" << c.lane;
}

TEST(HornTable, TheOneWayRoadsMiddleLanesGoEitherWayWithEqualChance) {
    Random random(11);
    for (int lane : {1, 2}) {
        int right = 0;
        const int draws = 2000;
        for (int i = 0; i < draws; ++i)
            if (InputSystem::HornNudgeFor(0, lane, random) == InputSystem::HornNudge::Right) ++right;
        // A fair choice gives about 1000 rights in 2000 draws, and 100 either way is allowed. That
        // is more than four standard deviations of about 22, and the fixed seed makes the count
        // the same on each run.
        EXPECT_NEAR(right, draws / 2, draws / 20) << "lane " << lane;
    }
}

// A store that was damaged or edited by hand: each setting the ride reads is taken as the nearest
// sensible value, so steering can never throw the bike to an infinite or NaN place.
TEST(InputSystemStoredSettings, AStoredValueOutsideItsRangeIsReadAsTheNearestSensibleOne) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored;
        float steerSpeed, hornVolume;
    };
    // The steering speed is held to 4 to 30 and the volume to 0 to 1, so 0.5 is read as 4 and 0.5.
    // NaN has no nearest value and gives the defaults, 14 and 0.7. 3e38 is still finite as a
    // float, but doubling it, as a steering step does, would overflow to infinity.
    const Case cases[] = {{3e38f, 30.0f, 1.0f}, {inf, 30.0f, 1.0f}, {-inf, 4.0f, 0.0f},
                          {nan, 14.0f, 0.7f},   {1.0f, 4.0f, 1.0f}, {-2.0f, 4.0f, 0.0f},
                          {22.0f, 22.0f, 1.0f}, {0.5f, 4.0f, 0.5f}};
    for (const Case& c : cases) {
        ControlsFixture ride;
        // One stored number serves as both steering speed and effects volume, so each row checks
        // two ranges in one ride. Keyboard mode is on so that W and D can drive the bike below.
        ride.Begin(kTilt, kManual, true, c.stored, c.stored);
        EXPECT_EQ(ride.bike->steerSpeed, c.steerSpeed) << c.stored;
        AudioSource* horn = nullptr;
        for (auto& component : ride.input->gameObject().components())
            if (auto* source = dynamic_cast<AudioSource*>(component.get())) horn = source;
        ASSERT_NE(horn, nullptr);
        EXPECT_FLOAT_EQ(horn->volume(), c.hornVolume) << c.stored;
        ride.Hold(Key::W, true);
        ride.Hold(Key::D, true);
        // Two seconds at 60 frames a second of full throttle and steering give a bad value time to
        // spread from the steering into the position, where a single infinite or NaN frame would
        // stay.
        ride.scene.Run(120);
        const Vec3 at = ride.bike->transform().position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z))
            << c.stored << ": the bike is at " << at.x << ", " << at.y << ", " << at.z;
        EXPECT_TRUE(std::isfinite(ride.bike->steerInput)) << c.stored;
    }
}

}  // namespace
}  // namespace ls::test
