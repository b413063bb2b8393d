/*
 * Translates between gamepad buttons and their names, and turns raw stick and trigger values into
 * ones the game can use. Both directions of the name lookup rest on one table kept in PadButton's
 * order. Pressed reads the plain buttons from the stored state but sends the triggers through
 * ApplyDeadZone, so a trigger counts as pressed exactly when its rescaled value leaves 0.
 */
#include "platform/input/Gamepad.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace ls {

namespace {
// Indexed by PadButton's value, so the order must follow the enum. The compiler rejects too many
// names, but too few would leave empty ones at the end.
constexpr std::array<std::string_view, kPadButtonCount> kNames{"A",
                                                               "B",
                                                               "X",
                                                               "Y",
                                                               "Back",
                                                               "Guide",
                                                               "Start",
                                                               "Left Stick",
                                                               "Right Stick",
                                                               "Left Shoulder",
                                                               "Right Shoulder",
                                                               "Dpad Up",
                                                               "Dpad Down",
                                                               "Dpad Left",
                                                               "Dpad Right",
                                                               "Left Trigger",
                                                               "Right Trigger"};

// "Left_Trigger" and "left trigger" both become "lefttrigger". The cast to unsigned char keeps
// tolower defined for bytes that are negative as plain char.
std::string Folded(std::string_view name) {
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '_' && c != '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

// Count is not a valid argument: it would index one past the table.
std::string_view PadButtonName(PadButton button) {
    return kNames[static_cast<std::size_t>(button)];
}

std::optional<PadButton> PadButtonFromName(std::string_view name) {
    const std::string wanted = Folded(name);
    if (wanted.empty()) return std::nullopt;
    for (std::size_t i = 0; i < kPadButtonCount; ++i)
        if (Folded(kNames[i]) == wanted) return static_cast<PadButton>(i);
    return std::nullopt;
}

bool GamepadState::Pressed(PadButton button, float deadZone) const {
    switch (button) {
        case PadButton::LeftTrigger:
            return ApplyDeadZone(leftTrigger, deadZone) > 0.0f;
        case PadButton::RightTrigger:
            return ApplyDeadZone(rightTrigger, deadZone) > 0.0f;
        case PadButton::Count:
            return false;
        // The triggers are the last two buttons, so the values that get here fit the shorter
        // array.
        default:
            return buttons[static_cast<std::size_t>(button)];
    }
}

float ApplyDeadZone(float value, float deadZone) {
    if (!std::isfinite(value)) return 0.0f;
    // The cap of 0.95 keeps the divisor below from reaching 0.
    deadZone = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.95f) : 0.0f;
    float magnitude = std::min(std::abs(value), 1.0f);
    if (magnitude <= deadZone) return 0.0f;
    // With a dead zone of 0.2, -0.6 becomes (0.6 - 0.2) / 0.8 = 0.5 and gets its sign back: -0.5.
    return std::copysign((magnitude - deadZone) / (1.0f - deadZone), value);
}

}  // namespace ls
