#pragma once

// Key codes of a small keyboard, standing in for the window system's in the controls' tests.

#include <string_view>
#include <utility>

namespace ls::test {

/// The code of the key named `name` (as the controls file names keys), −1 for a name it does not know.
inline int KeyCode(std::string_view name) {
    static const std::pair<std::string_view, int> kCodes[] = {{"W", 26},
                                                              {"A", 4},
                                                              {"S", 22},
                                                              {"D", 7},
                                                              {"C", 6},
                                                              {"H", 11},
                                                              {"I", 12},
                                                              {"J", 13},
                                                              {"K", 14},
                                                              {"Space", 44},
                                                              {"Escape", 41},
                                                              {"Left Shift", 225},
                                                              {"Left", 80},
                                                              {"Right", 79},
                                                              {"Up", 82},
                                                              {"Down", 81},
                                                              {"Tab", 43},
                                                              {"Return", 40},
                                                              {"Keypad Enter", 88},
                                                              {"Right Shift", 229},
                                                              {"AC Back", 270}};
    for (auto [n, code] : kCodes)
        if (n == name) return code;
    return -1;
}

}  // namespace ls::test
