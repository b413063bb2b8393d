/*
 * Feeds raw bytes to ParseControls as the text of a controls.ini and checks the settings and
 * warnings that come back. The first broken rule goes to Finding, which prints it and aborts, so
 * RunControls returns just for input that passed the checks.
 */
#include "ControlsTarget.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "platform/input/ControlMapper.h"
#include "platform/input/ControlSettings.h"
#include "platform/input/SdlInput.h"

namespace ls::fuzz {

namespace {
[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "fuzz finding: the controls file's parser %s\n", what.c_str());
    std::abort();
}

template <typename T>
bool Distinct(std::vector<T> items) {
    // Works on its own copy, so the caller's order is kept; sorting brings equal items together:
    // {4, 7, 4} becomes {4, 4, 7}.
    std::sort(items.begin(), items.end());
    return std::adjacent_find(items.begin(), items.end()) == items.end();
}
}  // namespace

Outcome RunControls(const uint8_t* data, std::size_t size) {
    static const KeyCodeOf codes = SdlInput::KeyCodes();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ControlsFile parsed;
    try {
        parsed = ParseControls(text, "controls.ini", codes);
    } catch (const std::exception& e) {
        Finding(std::string("threw: ") + e.what());
    }
    const ControlSettings& s = parsed.settings;
    // NaN compares false with both bounds, so the range tests alone would let it through.
    if (!std::isfinite(s.deadZone) || s.deadZone < 0 || s.deadZone > 0.9f)
        Finding("gave a dead zone of " + std::to_string(s.deadZone));
    for (const auto& keys : s.keys) {
        for (int code : keys)
            if (code < 0 || code >= DeviceState::kKeyCodes) Finding("gave key code " + std::to_string(code));
        if (!Distinct(keys)) Finding("bound a key twice to one game key");
    }
    for (const auto& buttons : s.padButtons) {
        for (PadButton b : buttons)
            if (static_cast<int>(b) < 0 || b >= PadButton::Count) Finding("gave an unknown gamepad button");
        if (!Distinct(buttons)) Finding("bound a button twice to one game key");
    }
    if (s.tiltEmulation != TiltEmulation::Mouse && s.tiltEmulation != TiltEmulation::Stick)
        Finding("gave an unknown tilt emulation");
    // rfind from position 0 matches at the start alone. A line break is not printable, so this
    // also holds a warning to one line; unsigned char keeps isprint off negative values.
    for (const std::string& w : parsed.warnings)
        if (w.rfind("controls.ini", 0) != 0 ||
            !std::all_of(w.begin(), w.end(), [](unsigned char c) { return std::isprint(c) != 0; }))
            Finding("warned without the file's name or with what a terminal must not print: " + w);
    return parsed.warnings.empty() ? Outcome::Loaded : Outcome::Refused;
}

}  // namespace ls::fuzz
