#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/core/Math.h"

namespace ls {

/// The buttons of a gamepad in the common layout (the south button is A), and its two triggers, which
/// count as pressed when pulled past the dead zone.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
    Count
};
constexpr std::size_t kPadButtonCount = static_cast<std::size_t>(PadButton::Count);

/// The name players write for a button, such as "Right Trigger".
std::string_view PadButtonName(PadButton button);
/// The button of a name, case and spaces ignored ("right trigger", "RightTrigger"); none if unknown.
std::optional<PadButton> PadButtonFromName(std::string_view name);

/// One gamepad as its driver last reported it.
struct GamepadState {
    std::array<bool, kPadButtonCount - 2> buttons{};  // all but the triggers
    std::array<bool, kPadButtonCount - 2> tapped{};   // went down since the last frame
    Vec2 leftStick;                                   // -1 to 1, x right, y up
    float leftTrigger = 0, rightTrigger = 0;          // 0 to 1
    /// The pad's own acceleration in g along its axes (x right, y up, z towards the player), when it
    /// has an accelerometer.
    std::optional<Vec3> accelerometer;

    bool Pressed(PadButton button, float deadZone) const;
};

/// A stick or trigger value with its dead zone cut out: 0 inside, then rescaled so that the travel
/// past the dead zone still spans 0 to 1.
float ApplyDeadZone(float value, float deadZone);

}  // namespace ls
