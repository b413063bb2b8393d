#pragma once

#include <cstdint>
#include <functional>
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
/// accelerometers. The window's loop hands it every event; before each frame it turns what the devices
/// hold into the engine's Input by the player's ControlSettings. While a menu or panel with focusable
/// controls is shown, the gamepad moves and uses the focus instead of riding.
class SdlInput : public EngineService {
  public:
    explicit SdlInput(ControlSettings settings);
    ~SdlInput() override;

    /// Key codes by SDL's key names ("Left Shift"), for reading the controls file.
    static KeyCodeOf KeyCodes();

    /// Takes one event; false when it is none of the input's (a window or quit event).
    bool HandleEvent(const SDL_Event& event);

    const ControlSettings& settings() const { return settings_; }
    /// Gamepads open now.
    std::size_t padCount() const { return pads_.size(); }

    /// Opens the game controller layer; pads already plugged in announce themselves as events.
    void Attach(Engine& engine) override;
    /// Sets the engine's raw input for the frame about to run.
    void BeginFrame(Engine& engine) override;
    /// Closes every pad and the game controller layer.
    void Detach(Engine& engine) override;

  private:
    struct Pad {
        int32_t instance = -1;
        _SDL_GameController* controller = nullptr;
        GamepadState state;
    };
    void OpenPad(int deviceIndex);
    void ClosePad(int32_t instance);
    Pad* FindPad(int32_t instance);
    void ReadPads();
    void Pointer(int finger, float x, float y, bool down);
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
    uint32_t windowId_ = 0;
};

}  // namespace ls
