#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/input/SdlInput.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

/// Counts the pauses and resumes the app sends.
class FocusPauseProbe : public Component {
    LS_COMPONENT(FocusPauseProbe)
  public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

}  // namespace

LS_REGISTER_COMPONENT(FocusPauseProbe) {}

namespace {

struct SdlInputTest : ::testing::Test {
    std::shared_ptr<SdlInput> pump = std::make_shared<SdlInput>();
    std::unique_ptr<TestScene> scene;

    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "no SDL events: " << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        scene =
            std::make_unique<TestScene>(FixtureDir(), 1, std::vector<std::shared_ptr<EngineService>>{pump});
        // a window of 640×360 units drawn at twice the pixels
        pump->SetWindowGeometry(640, 360, 1280, 720);
    }
    void TearDown() override {
        scene.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    static void Key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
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
