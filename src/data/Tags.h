#pragma once

#include <string_view>

// The tags that scene files give objects and that the game's components look for.
namespace ls::tags {

inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kTrafficCar = "Traffic Car";
/// The road's solid sides and barriers.
inline constexpr std::string_view kRoad = "Road";

}  // namespace ls::tags

// The layers that templates put objects on and that the game's components rely on.
namespace ls::layers {

/// Every traffic car's root, so that the rider can pass through traffic after a respawn.
inline constexpr int kTraffic = 8;
/// The rider's figure, which the cockpit camera leaves out.
inline constexpr int kRiderFigure = 9;
/// The rider while it passes through traffic: its solids and the traffic's do not touch.
inline constexpr int kPassingRider = 10;
/// Small things a reflecting road never mirrors (the traffic's indicator lamps): not worth a draw each.
inline constexpr int kNeverReflected = 4;

}  // namespace ls::layers
