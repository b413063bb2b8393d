/*
 * Feeds made-up device states through ControlMapper and checks the game keys, axis and tilt that
 * come out of Input. A test sets keys, pad and mouse in a Rig and calls Frame, which maps them by
 * the settings and then begins the input frame, so that presses and releases can be read. What is
 * held stays until the test changes it, while taps last for one Frame.
 */
#include <gtest/gtest.h>

#include "platform/input/ControlMapper.h"
#include "support/KeyCodes.h"

namespace ls {
namespace {

using test::KeyCode;

std::size_t At(PadButton b) {
    return static_cast<std::size_t>(b);
}

// Keeps its mapper and Input across frames, since key presses, releases and the ramp of the axis
// depend on the frame before.
struct Rig {
    ControlSettings settings = ControlSettings::Defaults(KeyCode);
    DeviceState devices;
    ControlMapper mapper;
    Input input;

    Rig() { devices.windowWidth = 1000; }
    void Frame(float dt = 0.1f) {
        // Mapping comes before BeginFrame, so that what the devices hold now already counts as
        // pressed or released when Frame returns.
        mapper.Apply(devices, settings, input, dt);
        input.BeginFrame(dt);
        // Taps stand for one batch of events; left in place they would press the key again on the
        // next frame.
        devices.keysTapped.reset();
        for (GamepadState& pad : devices.pads) pad.tapped = {};
    }
    // Plugs in a pad on first use. The reference points into the vector, so it must not be used
    // after pads has been cleared.
    GamepadState& Pad() {
        if (devices.pads.empty()) devices.pads.emplace_back();
        return devices.pads[0];
    }
};

TEST(ControlMapper, BoundKeysPressTheGameKeysAndATapLastsAFrame) {
    Rig rig;
    rig.devices.keysDown[KeyCode("Left Shift")] = true;
    rig.Frame();
    EXPECT_TRUE(rig.input.GetKeyDown(Key::LeftShift));

    rig.devices.keysDown.reset();
    // Tapped but never held: the key still goes down in this frame and up in the next, so a press
    // shorter than a frame is not lost.
    rig.devices.keysTapped[KeyCode("Space")] = true;
    rig.Frame();
    EXPECT_TRUE(rig.input.GetKeyUp(Key::LeftShift));
    EXPECT_TRUE(rig.input.GetKeyDown(Key::Space));
    rig.Frame();
    EXPECT_TRUE(rig.input.GetKeyUp(Key::Space));

    // Assigning the list replaces the default binding, so the W key itself no longer has any
    // effect on Key::W.
    rig.settings.keys[static_cast<std::size_t>(Key::W)] = {KeyCode("I")};
    rig.devices.keysDown[KeyCode("W")] = true;
    rig.devices.keysDown[KeyCode("Return")] = true;
    rig.Frame();
    EXPECT_FALSE(rig.input.GetKey(Key::W)) << "W was rebound to I";
    EXPECT_TRUE(rig.input.GetKey(Key::Return));
}

TEST(ControlMapper, ThePadRidesAndPullingItOutLetsGoOfEverything) {
    Rig rig;
    GamepadState& pad = rig.Pad();
    pad.rightTrigger = 0.7f;
    pad.leftTrigger = 0.1f;  // resting inside the dead zone
    pad.buttons[At(PadButton::B)] = true;
    pad.buttons[At(PadButton::DpadRight)] = true;
    pad.leftStick = {0.6f, 0.0f};
    rig.Frame();
    EXPECT_TRUE(rig.input.GetKey(Key::W));
    EXPECT_FALSE(rig.input.GetKey(Key::S));
    EXPECT_TRUE(rig.input.GetKey(Key::Space));
    EXPECT_TRUE(rig.input.GetKey(Key::Right));
    // The stick's dead zone of 0.2 is cut off and the rest stretched back to the full range: (0.6
    // - 0.2) / (1 - 0.2) = 0.5.
    EXPECT_NEAR(rig.input.GetAxis(Axis::Horizontal), 0.5f, 1e-5f);

    rig.devices.keysDown[KeyCode("S")] = true;
    rig.devices.pads.clear();
    rig.Frame();
    // Pulling the pad out counts as letting go, so the keys report a release instead of staying
    // stuck, and a key held on the keyboard in the same frame is not affected.
    EXPECT_TRUE(rig.input.GetKeyUp(Key::W));
    EXPECT_TRUE(rig.input.GetKeyUp(Key::Space));
    EXPECT_TRUE(rig.input.GetKey(Key::S)) << "the keyboard goes on";
    EXPECT_EQ(rig.input.GetAxis(Axis::Horizontal), 0.0f) << "the stick and the D-pad are gone";
}

TEST(ControlMapper, InAMenuThePadMovesAndUsesTheFocusInsteadOfRiding) {
    Rig rig;
    rig.devices.menuShown = true;
    GamepadState& pad = rig.Pad();
    pad.buttons[At(PadButton::A)] = true;
    pad.buttons[At(PadButton::B)] = true;
    pad.rightTrigger = 1.0f;
    // Negative y is down on the stick.
    pad.leftStick = {0.0f, -0.9f};
    rig.Frame();
    EXPECT_TRUE(rig.input.GetKey(Key::Return));
    EXPECT_TRUE(rig.input.GetKey(Key::Escape));
    EXPECT_TRUE(rig.input.GetKey(Key::Down));
    EXPECT_FALSE(rig.input.GetKey(Key::Up));
    EXPECT_FALSE(rig.input.GetKey(Key::LeftShift));
    EXPECT_FALSE(rig.input.GetKey(Key::Space));
    EXPECT_FALSE(rig.input.GetKey(Key::W));

    // Nothing is let go on the pad here; the same held buttons change their meaning with the menu.
    // A goes from Return to LeftShift, and the trigger, ignored in the menu, now gives W.
    rig.devices.menuShown = false;
    rig.Frame();
    EXPECT_FALSE(rig.input.GetKey(Key::Return));
    EXPECT_FALSE(rig.input.GetKey(Key::Down)) << "outside menus the stick only steers";
    EXPECT_TRUE(rig.input.GetKey(Key::LeftShift));
    EXPECT_TRUE(rig.input.GetKey(Key::W));
}

TEST(ControlMapper, InAMenuAQuickPadPressOverWithinOneBatchOfEventsStillCounts) {
    Rig rig;
    rig.devices.menuShown = true;
    GamepadState& pad = rig.Pad();
    // The buttons themselves are never marked as held, so the key presses below can come from the
    // taps alone.
    pad.tapped[At(PadButton::A)] = true;
    pad.tapped[At(PadButton::B)] = true;
    rig.Frame();
    EXPECT_TRUE(rig.input.GetKeyDown(Key::Return));
    EXPECT_TRUE(rig.input.GetKeyDown(Key::Escape));
}

// One case of the tilt the game reads: what the devices hold and the tilt x that results.
struct TiltCase {
    const char* what;
    TiltEmulation emulation;
    bool mouseIn;
    float mouseX;  // of a window 1000 wide
    Vec2 stick;
    bool hasPad, hasAccelerometer;
    // The sign is opposite to the tilt: -0.4 on the pad becomes 0.4 in the game, with no dead zone
    // taken off.
    float accelerometerX;  // g, as the pad reports it
    float tilt;
};

TEST(ControlMapper, TiltComesFromTheAccelerometerElseTheChosenEmulation) {
    // The mouse is measured from the middle of the window. At 750 of 1000 it is halfway to the
    // edge, so (0.5 - 0.2) / 0.8 = 0.375; at 590 it is at 0.18, inside the dead zone of 0.2, and
    // gives 0. A pad with a sensor decides even when it is level, whatever the mouse does.
    const TiltCase cases[] = {
        {"mouse at the right edge", TiltEmulation::Mouse, true, 1000, {}, false, false, 0, 1.0f},
        {"mouse three quarters across", TiltEmulation::Mouse, true, 750, {}, false, false, 0, 0.375f},
        {"mouse at the left edge", TiltEmulation::Mouse, true, 0, {}, false, false, 0, -1.0f},
        {"mouse inside the middle's dead zone", TiltEmulation::Mouse, true, 590, {}, false, false, 0, 0.0f},
        {"mouse out of the window", TiltEmulation::Mouse, false, 1000, {}, false, false, 0, 0.0f},
        {"stick emulation leaves the mouse alone",
         TiltEmulation::Stick,
         true,
         1000,
         {},
         false,
         false,
         0,
         0.0f},
        {"stick emulation follows the stick",
         TiltEmulation::Stick,
         true,
         1000,
         {-0.6f, 0},
         true,
         false,
         0,
         -0.5f},
        {"the stick tilts over the mouse", TiltEmulation::Mouse, true, 1000, {0.6f, 0}, true, false, 0, 0.5f},
        {"a pad rolled right", TiltEmulation::Mouse, true, 0, {}, true, true, -0.4f, 0.4f},
        {"a pad rolled left", TiltEmulation::Stick, true, 0, {}, true, true, 0.25f, -0.25f},
        {"a level pad reads exactly 0", TiltEmulation::Mouse, true, 1000, {}, true, true, 0.0f, 0.0f},
        {"a pad without a sensor", TiltEmulation::Mouse, true, 250, {}, true, false, 0, -0.375f},
    };
    for (const TiltCase& c : cases) {
        Rig rig;
        rig.settings.tiltEmulation = c.emulation;
        rig.devices.mouseInWindow = c.mouseIn;
        rig.devices.mouse = {c.mouseX, 300};
        // Pad() creates the pad when it is called, so cases without one must not call it.
        if (c.hasPad) {
            rig.Pad().leftStick = c.stick;
            if (c.hasAccelerometer) rig.Pad().accelerometer = Vec3{c.accelerometerX, 1, 0};
        }
        rig.Frame();
        EXPECT_NEAR(rig.input.acceleration.x, c.tilt, 1e-5f) << c.what;
    }
}

TEST(ControlMapper, HeldSteeringKeysTiltLikeTheAxisOverEverythingElse) {
    Rig rig;
    rig.devices.mouseInWindow = true;
    rig.devices.mouse = {0, 0};  // tilting fully left
    rig.devices.keysDown[KeyCode("D")] = true;
    // The axis climbs by 3 per second, which is 0.3 for each frame of 0.1 s.
    const float expected[] = {0.3f, 0.6f, 0.9f};
    for (float e : expected) {
        rig.Frame();
        EXPECT_NEAR(rig.input.acceleration.x, e, 1e-5f);
        EXPECT_NEAR(rig.input.acceleration.x, rig.input.GetAxis(Axis::Horizontal), 1e-5f);
    }
    rig.devices.keysDown.reset();
    // Two frames take the axis from 0.9 down to 0.3. The keys keep control of the tilt until the
    // axis is back at 0 in the third frame; then the mouse at the left edge takes over with -1.
    for (int i = 0; i < 2; ++i) rig.Frame();
    EXPECT_NEAR(rig.input.acceleration.x, 0.3f, 1e-5f) << "falling back at the gravity";
    rig.Frame();
    EXPECT_FLOAT_EQ(rig.input.acceleration.x, -1.0f) << "at rest, the mouse tilts again";
}

// Neither a width of 0 nor an infinite position may reach the game as a tilt, so both read as
// level. A position far outside the window is limited to full tilt.
TEST(MouseTilt, AWindowWithoutWidthIsLevel) {
    EXPECT_EQ(MouseTilt(500, 0, 0.2f), 0.0f);
    EXPECT_EQ(MouseTilt(std::numeric_limits<float>::infinity(), 1000, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(MouseTilt(5000, 1000, 0.2f), 1.0f);
}

}  // namespace
}  // namespace ls
