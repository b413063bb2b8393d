#pragma once

#include <string_view>

// The tags that scene files give objects and that the game's components look for.
namespace ls::tags {

inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kTrafficCar = "Traffic Car";
/// The road's solid sides and barriers.
inline constexpr std::string_view kRoad = "Road";

}  // namespace ls::tags
