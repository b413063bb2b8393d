#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

#include "platform/input/SdlInput.h"
#include "platform/scenes/SceneLibrary.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// An engine fed by the SDL pump, with events made up by the test or sent by a virtual gamepad.
struct PumpRig {
    std::shared_ptr<SdlInput> pump =
        std::make_shared<SdlInput>(ControlSettings::Defaults(SdlInput::KeyCodes()));
    std::shared_ptr<PrefStore> prefs = PrefStore::InMemory();
    Engine engine{EngineSetup{std::make_shared<SceneLibrary>(test::FixtureDir()), prefs, 1, {pump}}};

    Input& input() { return engine.input(); }
    // Expects the pump to report the event as its own, so it suits keys, fingers and the mouse but
    // not window events, for which HandleEvent returns false.
    void Send(const SDL_Event& e) { EXPECT_TRUE(pump->HandleEvent(e)); }
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        Send(e);
    }
    // SDL gives finger positions as fractions of the window with y growing downwards, so x and y
    // run from 0 to 1 here, unlike the mouse's window units.
    void Finger(int64_t id, float x, float y, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Send(e);
    }
    // Refreshes the controllers first, which queues their events, then empties the queue into the
    // pump. The result of HandleEvent is ignored because the queue may also hold events the pump
    // does not take.
    void PumpSdl() {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) pump->HandleEvent(e);
    }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
};

// A gamepad plugged in for a test: SDL's virtual one, with every axis and button of a gamepad, pulled
// out again at the end. `device` is negative where SDL has no virtual gamepads.
struct VirtualPad {
    int device = -1;
    SDL_Joystick* stick = nullptr;

    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        // Attaching gives a device index, or a negative number on failure. The device must also be
        // opened, since the calls that set virtual axes and buttons take the joystick handle.
        device = SDL_JoystickAttachVirtualEx(&desc);
        if (device >= 0) stick = SDL_JoystickOpen(device);
    }
    ~VirtualPad() { Unplug(); }
    // A copy would close and detach the same device twice.
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // May be called more than once: the handle and index are cleared, so the destructor does
    // nothing after a test has unplugged the pad itself. The handle is closed before its device is
    // detached.
    void Unplug() {
        if (stick) SDL_JoystickClose(stick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        stick = nullptr;
        device = -1;
    }
};

TEST(SdlInput, KeysByTheirScancodesAndTapsShorterThanAFrame) {
    PumpRig rig;
    rig.Key(SDL_SCANCODE_LSHIFT, true);
    rig.Key(SDL_SCANCODE_C, true);
    rig.Key(SDL_SCANCODE_C, false);
    rig.Frame();
    EXPECT_TRUE(rig.input().GetKeyDown(Key::LeftShift));
    EXPECT_TRUE(rig.input().GetKeyDown(Key::C));
    rig.Frame();
    EXPECT_TRUE(rig.input().GetKey(Key::LeftShift));
    EXPECT_TRUE(rig.input().GetKeyUp(Key::C));

    SDL_Event away{};
    away.type = SDL_WINDOWEVENT;
    away.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(rig.pump->HandleEvent(away)) << "window events are the window's";
    // The same event goes on SDL's queue this time, and the service, draining it during the frame,
    // lets go of the held keys.
    SDL_PushEvent(&away);
    rig.Frame();
    EXPECT_TRUE(rig.input().GetKeyUp(Key::LeftShift)) << "keys let go of while the window was away";
}

TEST(SdlInput, TwoFingersHoldTwoTouchesAndTheMouseIsAThird) {
    PumpRig rig;
    rig.Finger(77, 0.25f, 0.75f, SDL_FINGERDOWN);
    rig.Finger(91, 0.75f, 0.5f, SDL_FINGERDOWN);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 20;
    rig.Send(click);
    rig.Frame();
    const auto& touches = rig.input().touches();
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0].fingerId, 0);
    // The rig's window is 1280 by 720: 0.25 * 1280 = 320 across, and (1 - 0.75) * 720 = 180 up
    // from the bottom. The click at y = 20 turns into 720 - 20 = 700 in the same way.
    EXPECT_EQ(touches[0].position, (Vec2{320, 180})) << "window pixels from the lower left";
    EXPECT_EQ(touches[1].fingerId, 1);
    EXPECT_EQ(touches[2].fingerId, kMouseFinger);
    EXPECT_EQ(touches[2].position, (Vec2{100, 700}));

    rig.Finger(77, 0.25f, 0.75f, SDL_FINGERUP);
    // Finger 77 ends and finger 12 begins before the same frame. Number 0 is still listed as ended
    // in that frame, so the new finger gets 2; sharing 0 would give two touches one id.
    rig.Finger(12, 0.5f, 0.5f, SDL_FINGERDOWN);
    rig.Frame();
    ASSERT_EQ(rig.input().touches().size(), 4u);
    EXPECT_EQ(rig.input().touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(rig.input().touches()[3].fingerId, 2) << "a number let go of waits for the next frame";
    rig.Frame();
    rig.Finger(55, 0.5f, 0.5f, SDL_FINGERDOWN);
    rig.Frame();
    EXPECT_EQ(rig.input().touches().back().fingerId, 0) << "then it is taken again";

    SDL_Event fromTouch = click;
    fromTouch.type = SDL_MOUSEBUTTONUP;
    // SDL puts this id on mouse events it derives from fingers. Send still expects the pump to
    // report such an event as handled.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    rig.Send(fromTouch);
    rig.Frame();
    EXPECT_EQ(rig.input().touches().size(), 4u) << "mouse events made from fingers are not a mouse";
}

TEST(SdlInput, AGamepadPluggedInRidesAndPulledOutLeavesTheKeyboard) {
    PumpRig rig;
    VirtualPad pad;
    if (pad.device < 0) GTEST_SKIP() << "no virtual gamepads here: " << SDL_GetError();
    ASSERT_NE(pad.stick, nullptr);
    rig.PumpSdl();
    ASSERT_EQ(rig.pump->padCount(), 1u);

    SDL_JoystickSetVirtualAxis(pad.stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    SDL_JoystickSetVirtualAxis(pad.stick, SDL_CONTROLLER_AXIS_LEFTX, -32767);
    SDL_JoystickSetVirtualButton(pad.stick, SDL_CONTROLLER_BUTTON_Y, 1);
    // Values set on a virtual device count from SDL's next update, so this pump has to come before
    // the frame.
    rig.PumpSdl();
    // S is held on the keyboard alone. It must outlast the unplugging below, which takes back just
    // what the pad was holding.
    rig.Key(SDL_SCANCODE_S, true);
    rig.Frame();
    EXPECT_TRUE(rig.input().GetKey(Key::W)) << "right trigger";
    EXPECT_TRUE(rig.input().GetKey(Key::C)) << "Y switches the camera";
    EXPECT_FLOAT_EQ(rig.input().GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(rig.input().acceleration.x, -1.0f) << "the stick tilts while pushed";

    pad.Unplug();
    rig.PumpSdl();
    EXPECT_EQ(rig.pump->padCount(), 0u);
    rig.Frame();
    EXPECT_TRUE(rig.input().GetKeyUp(Key::W));
    EXPECT_FALSE(rig.input().GetKey(Key::C));
    EXPECT_EQ(rig.input().GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(rig.input().GetKey(Key::S)) << "the keyboard still rides";
}

TEST(SdlInput, WhileAMenuIsShownThePadsAAndBUseAndLeaveIt) {
    PumpRig rig;
    VirtualPad pad;
    if (pad.device < 0) GTEST_SKIP() << "no virtual gamepads here: " << SDL_GetError();
    rig.PumpSdl();
    SDL_JoystickSetVirtualButton(pad.stick, SDL_CONTROLLER_BUTTON_A, 1);
    rig.PumpSdl();
    rig.Frame();
    EXPECT_TRUE(rig.input().GetKey(Key::LeftShift)) << "riding, A pulls a wheelie";
    EXPECT_FALSE(rig.input().GetKey(Key::Return));

    GameObject& menu = rig.engine.Instantiate(*rig.engine.content().GetTemplate("UiControls"));
    rig.Frame();  // the canvas lays its controls out
    // The first frame lays the menu out and the second maps the pad with the menu in place. A
    // stays down throughout, so its key changes from LeftShift to Return without a new press.
    rig.Frame();
    EXPECT_TRUE(rig.input().GetKey(Key::Return)) << "in a menu, A uses the focused control";
    EXPECT_FALSE(rig.input().GetKey(Key::LeftShift));

    rig.engine.Destroy(&menu);
    rig.Frame();
    rig.Frame();
    EXPECT_TRUE(rig.input().GetKey(Key::LeftShift));
    pad.Unplug();
    // SDL's queue is shared by the whole process, so the unplugging is drained here rather than
    // left for a later test.
    rig.PumpSdl();
}

/// Counts the pauses and resumes the app sends.
class FocusPauseProbe : public Component {
    LS_COMPONENT(FocusPauseProbe)
  public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

}  // namespace

// The unnamed namespace is closed for this line and opened again below, so the registration is
// made in ls::test itself; the class is still found from there.
LS_REGISTER_COMPONENT(FocusPauseProbe) {}

namespace {

// Runs a whole scene with the pump as one of its services. Tests push events on SDL's queue and
// call Run, and they keep the pump at hand to read the flags it sets for the window loop.
struct SdlInputTest : ::testing::Test {
    std::shared_ptr<SdlInput> pump = std::make_shared<SdlInput>();
    std::unique_ptr<TestScene> scene;

    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "no SDL events: " << SDL_GetError();
        // Events left over from earlier tests would otherwise be handled in this test's first
        // frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        scene =
            std::make_unique<TestScene>(FixtureDir(), 1, std::vector<std::shared_ptr<EngineService>>{pump});
        // a window of 640×360 units drawn at twice the pixels
        pump->SetWindowGeometry(640, 360, 1280, 720);
    }
    void TearDown() override {
        // The scene goes first, because its service still uses SDL's events until then.
        scene.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Shares its name with the key enum. A call finds this function, while Key::W still finds the
    // enum, as lookup before :: skips functions. SDL copies the pushed event, so a local one is
    // enough.
    static void Key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    // Motion and button events are separate members of SDL's union, so each type fills its own.
    // The motion's state mask says the left button is held during the move.
    static void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
        }
        SDL_PushEvent(&e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlInputTest, TheGamesKeysReachTheInputByTheirPlaceOnTheKeyboard) {
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_RSHIFT, true);
    Key(SDL_SCANCODE_AC_BACK, true);
    scene->Run(1);
    const Input& input = (*scene)->input();
    EXPECT_TRUE(input.GetKeyDown(Key::W));
    EXPECT_TRUE(input.GetKey(Key::LeftShift));
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_GT(input.GetAxis("Vertical"), 0);
    Key(SDL_SCANCODE_W, true, true);  // the keyboard's own repeat changes nothing
    Key(SDL_SCANCODE_W, false);
    scene->Run(1);
    EXPECT_TRUE(input.GetKeyUp(Key::W));
    EXPECT_FALSE(input.GetKey(Key::W));
}

TEST_F(SdlInputTest, TheMouseIsAPointerInPixelsFromTheLowerLeft) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
    scene->Run(1);
    const Input& input = (*scene)->input();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].fingerId, kMouseFinger);
    // Two pixels to a unit: x is 100 * 2 = 200, and y is 720 - 60 * 2 = 600 from the bottom. The
    // move of 10 units below is likewise a delta of 20 pixels.
    EXPECT_EQ(input.touches()[0].position, (Vec2{200, 600}));
    Mouse(SDL_MOUSEMOTION, 110, 60);
    scene->Run(1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].deltaPosition, (Vec2{20, 0}));
    Mouse(SDL_MOUSEBUTTONUP, 110, 60);
    scene->Run(1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(input.mousePosition(), (Vec2{220, 600}));
}

TEST(SdlInput, PullingOutAGamepadThePlayerUsedPausesTheGame) {
    for (bool used : {false, true}) {
        PumpRig rig;
        auto& probe = rig.engine.CreateObject("Probe").AddComponent<FocusPauseProbe>();
        VirtualPad pad;
        if (pad.device < 0) GTEST_SKIP() << "no virtual gamepads here: " << SDL_GetError();
        ASSERT_NE(pad.stick, nullptr);
        rig.PumpSdl();
        rig.Frame();
        if (used) SDL_JoystickSetVirtualAxis(pad.stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
        rig.PumpSdl();
        rig.Frame();
        pad.Unplug();
        rig.PumpSdl();
        rig.Frame();
        // One frame after the unplugging must deliver both calls, the pause and then the resume. A
        // pad that was plugged in but not touched causes neither.
        const std::vector<bool> expected = used ? std::vector<bool>{true, false} : std::vector<bool>{};
        EXPECT_EQ(probe.calls, expected) << used;
    }
}

TEST_F(SdlInputTest, AControlRemovedUnderTheMouseNoLongerHoldsTheTiltLevel) {
    // the window is the canvas's size; its "Right" button spans x 1000 to 1160, y 100 to 260 from the
    // lower left, right of the middle, where the mouse tilts right
    (*scene)->screen().width = 1280;
    (*scene)->screen().height = 720;
    GameObject& controls = (*scene)->Instantiate(*(*scene)->content().GetTemplate("UiControls"));
    scene->Run(1);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 540, move.motion.y = 270;  // (1080, 180) in pixels from the lower left
    SDL_PushEvent(&move);
    scene->Run(1);
    const Input& input = (*scene)->input();
    EXPECT_EQ(input.acceleration.x, 0.0f) << "over a control the mouse is level";

    (*scene)->Destroy(&controls.transform().Find("Right")->gameObject());
    scene->Run(1);  // removed at the end of this frame
    scene->Run(1);  // the pump reads the canvas before the canvas's own update
    EXPECT_GT(input.acceleration.x, 0.5f) << "where the control was, the mouse tilts right";
}

TEST_F(SdlInputTest, WindowEventsReachTheLoopAndFocusPausesTheGame) {
    auto& probe = (*scene)->CreateObject("Probe").AddComponent<FocusPauseProbe>();
    Key(SDL_SCANCODE_F11, true);
    Key(SDL_SCANCODE_D, true);
    Window(SDL_WINDOWEVENT_SIZE_CHANGED);
    scene->Run(1);
    EXPECT_EQ(pump->fullScreenToggles, 1);
    EXPECT_TRUE(pump->resized);
    EXPECT_TRUE((*scene)->input().GetKey(Key::D));

    // keys held when the window loses the focus are let go: their release is never heard
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    // A second loss without a gain between must not pause again: the probe expects one pause and
    // one resume in all.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    scene->Run(1);
    EXPECT_FALSE((*scene)->input().GetKey(Key::D));
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    scene->Run(1);
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));

    EXPECT_FALSE(pump->quitRequested);
    Window(SDL_WINDOWEVENT_CLOSE);
    scene->Run(1);
    EXPECT_TRUE(pump->quitRequested);
}

}  // namespace
}  // namespace ls::test
