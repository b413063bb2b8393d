#pragma once

#include <bitset>
#include <vector>

#include "platform/input/ControlSettings.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"

namespace ls {

/// The devices as the window's events left them before a frame.
struct DeviceState {
    static constexpr int kKeyCodes = 512;
    std::bitset<kKeyCodes> keysDown;
    std::bitset<kKeyCodes> keysTapped;  // went down since the last frame, maybe up again already
    std::vector<GamepadState> pads;
    /// The mouse in window pixels from the lower left corner, and whether it is over the window.
    Vec2 mouse;
    bool mouseInWindow = false;
    /// The mouse is over an on-screen control or holds one down: it presses, so it does not tilt.
    bool mouseOnControl = false;
    int windowWidth = 0;
    /// A menu or panel with focusable controls is shown: the gamepad moves and uses the focus (stick
    /// and D-pad, A and B) instead of riding.
    bool menuShown = false;
};

/// Turns the devices into the game's keys, axes and tilt, by the player's settings. No window system
/// in here, so every rule can be tested on its own.
class ControlMapper {
  public:
    /// A stick pushed this far counts as an arrow key in menus.
    static constexpr float kStickAsArrow = 0.5f;

    /// Sets the raw state of `input` for its next frame; `dt` moves the keys' own tilt.
    void Apply(const DeviceState& devices, const ControlSettings& settings, Input& input, float dt);

    /// The tilt the game reads, in g: the steering keys and the stick while held, else the pad's
    /// accelerometer, else the emulation. The mouse reads level while it is on an on-screen control.
    float Tilt(const DeviceState& devices, const ControlSettings& settings, Vec2 stick) const;

  private:
    struct Pressed {
        bool down = false, tapped = false;
    };
    Pressed KeyState(Key key, const DeviceState& devices, const ControlSettings& settings, Vec2 stick) const;

    float keyTilt_ = 0;
};

/// The mouse's place across a window as a tilt: -1 at the left edge, 1 at the right, level in the
/// middle's dead zone.
float MouseTilt(float mouseX, int windowWidth, float deadZone);

}  // namespace ls
