#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"

namespace ls {

/// What the player may rebind, each pressing one of the game's keys.
enum class ControlAction { Throttle, Brake, SteerLeft, SteerRight, Wheelie, Horn, Camera, Pause, Count };
constexpr std::size_t kControlActionCount = static_cast<std::size_t>(ControlAction::Count);

/// What stands in for the device tilt when no gamepad with an accelerometer is plugged in: the mouse's
/// place across the window, or the left stick alone.
enum class TiltEmulation { Mouse, Stick };

/// The code a window reports for a key of that name ("Left Shift", "W"), or -1 for no such key.
using KeyCodeOf = std::function<int(std::string_view)>;

/// Which physical keys and gamepad buttons press each of the game's keys, the sticks' dead zone and the
/// tilt emulation. Read from the controls file in the player's data folder.
struct ControlSettings {
    std::array<std::vector<int>, kKeyCount> keys;
    std::array<std::vector<PadButton>, kKeyCount> padButtons;
    float deadZone = 0.2f;
    TiltEmulation tiltEmulation = TiltEmulation::Mouse;

    static ControlSettings Defaults(const KeyCodeOf& codeOf);
};

/// The settings a controls file gives, and one warning for each line it could not use; that line's
/// setting keeps its default.
struct ControlsFile {
    ControlSettings settings;
    std::vector<std::string> warnings;
};
ControlsFile ParseControls(std::string_view text, std::string_view fileName, const KeyCodeOf& codeOf);

/// The controls file's text with every default written out and explained.
std::string DefaultControlsText();

/// The controls file inside a data folder.
std::filesystem::path ControlsFilePath(const std::filesystem::path& dataDir);

/// Reads the controls file, logging a warning for each line it cannot use; a missing file is written
/// with the defaults so the player finds it, never through a link (a link to a missing file is left
/// alone). Never fails and never waits: an unreadable file, or a folder, FIFO or device of that name,
/// gives the defaults.
ControlSettings LoadControls(const std::filesystem::path& file, const KeyCodeOf& codeOf);

}  // namespace ls
