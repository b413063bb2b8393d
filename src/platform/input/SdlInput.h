#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/input/ControlMapper.h"
#include "platform/input/ControlSettings.h"

union SDL_Event;
struct _SDL_GameController;

namespace ls {

/// The input pump over SDL: the keyboard, the mouse as one finger, real fingers, and gamepads through
/// SDL's game controller layer, plugged in or pulled out while the game runs, with their
/// accelerometers. At the start of each frame it takes the window system's events and turns what the
/// devices hold into the engine's Input by the player's ControlSettings. While a menu or panel with
/// focusable controls is shown, the gamepad moves and uses the focus instead of riding. Focus lost
/// lets go of everything held and pauses the game, and so does pulling out a gamepad the player has
/// used; the app loop reads what concerns the window: close, F11, a new size.
class SdlInput : public EngineService {
  public:
    /// The default controls.
    SdlInput();
    explicit SdlInput(ControlSettings settings);
    ~SdlInput() override;

    /// The player closed the window (or the system asked the game to quit).
    bool quitRequested = false;
    /// F11 presses not yet handled by the app loop.
    int fullScreenToggles = 0;
    /// The window changed size since the app loop last looked.
    bool resized = false;

    /// The window's size in SDL's units and in pixels, so mouse positions come out in pixels.
    void SetWindowGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    /// Key codes by SDL's key names ("Left Shift"), for reading the controls file.
    static KeyCodeOf KeyCodes();

    /// Takes one event; false when it is none of the devices' (a window or quit event).
    bool HandleEvent(const SDL_Event& event);

    const ControlSettings& settings() const { return settings_; }
    /// Gamepads open now.
    std::size_t padCount() const { return pads_.size(); }

    /// Opens the game controller layer; pads already plugged in announce themselves as events.
    void Attach(Engine& engine) override;
    /// Takes the events and sets the engine's raw input for the frame about to run.
    void BeginFrame(Engine& engine) override;
    /// Closes every pad and the game controller layer.
    void Detach(Engine& engine) override;

  private:
    struct Pad {
        int32_t instance = -1;
        _SDL_GameController* controller = nullptr;
        GamepadState state;
        bool used = false;  // a button or stick of it has been used: it is the player's
    };
    void OpenPad(int deviceIndex);
    void ClosePad(int32_t instance);
    Pad* FindPad(int32_t instance);
    void ReadPads();
    void WindowEvent(const SDL_Event& event);
    Vec2 Pixels(int x, int y) const;
    void Pointer(int finger, Vec2 position, bool down);
    int FingerSlot(int64_t touch, int64_t finger, bool create);
    void ReleaseEverything();

    ControlSettings settings_;
    ControlMapper mapper_;
    DeviceState devices_;
    std::vector<Pad> pads_;
    std::map<std::pair<int64_t, int64_t>, int> fingers_;  // SDL's touch and finger ids to ours
    std::vector<int> liftedSlots_;                        // ours, let go of since the last frame
    Engine* engine_ = nullptr;
    bool controllersOpen_ = false;
    bool focusLost_ = false;
    float scaleX_ = 1, scaleY_ = 1;
    int pixelHeight_ = 720;
};

}  // namespace ls
