#pragma once

// Tuning values the game fixes by the rider's name rather than taking from the templates, kept in one
// place. Where a template sets another value, the table wins and a warning names the template and the
// field, so a designer's edit that has no effect does not go unnoticed.

#include <array>
#include <optional>
#include <string_view>

namespace ls::tuning {

struct NamedValue {
    std::string_view name;  // the rider's object: a copy of the bike's template, named with "(Clone)"
    float value;
};

/// The base drive of each garage bike in newtons (BikeController.moveSpeed), set once at start.
inline constexpr std::array<NamedValue, 4> kBikeBaseDrive{{
    {"Racer_1(Clone)", 165000.0f},
    {"Racer_2(Clone)", 180000.0f},
    {"Racer_3(Clone)", 200000.0f},
    {"Racer_4(Clone)", 220000.0f},
}};

/// The table's value for that name, if it has one.
template <std::size_t N>
constexpr std::optional<float> Find(const std::array<NamedValue, N>& table, std::string_view name) {
    for (const NamedValue& entry : table)
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

}  // namespace ls::tuning
