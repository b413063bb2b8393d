#pragma once

// How traffic cars drive. The cruising push and random lane-change delay follow the bike ridden, from
// the catalog (content/catalog.json, TrafficPace).

namespace ls::traffic {

/// The forward force of a frame is forward × moveSpeed × kPushScale × frame time.
inline constexpr float kPushScale = 100000.0f;
/// The one push a stopped car gets: forward × moveSpeed × kStopPushScale × frame time.
inline constexpr float kStopPushScale = 6000000.0f;

/// The forward ray: push and drag ease at kRayEaseRate × frame time per ray, towards the obstacle's
/// distance and kBrakeDrag behind an obstacle, back to the cruising push and kCruiseDrag when clear.
inline constexpr float kRayEaseRate = 2.0f;
inline constexpr float kBrakeDrag = 3.0f;
inline constexpr float kCruiseDrag = 1.0f;
/// Brake lamps go out this long after the last ray hit.
inline constexpr float kBrakeLightHold = 3.0f;

/// Lane changes: the sideways speed is sideMoveAmount × kShiftRate per second; a random change
/// signals for kSignalSeconds before it shifts, a horn change for kHornSignalSeconds; the decision is
/// made kDecisionDelay after the car starts.
inline constexpr float kShiftRate = 0.4f;
inline constexpr float kSignalSeconds = 2.0f;
inline constexpr float kHornSignalSeconds = 0.1f;
inline constexpr float kDecisionDelay = 0.1f;
/// A random change to a random side that finds both sides blocked looks again this long after.
inline constexpr float kBlockedRetrySeconds = 3.0f;

/// Lamps: fade factor per frame is frame time × inertia × kLampFadeRate; indicators blink with a
/// period of kBlinkPeriod, lit for the first kBlinkLit.
inline constexpr float kLampFadeRate = 35.0f;
inline constexpr float kBlinkLit = 0.5f;
inline constexpr float kBlinkPeriod = 1.0f;

}  // namespace ls::traffic
