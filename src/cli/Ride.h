#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/Session.h"
#include "platform/core/Engine.h"

namespace ls {

/// Runs the scene for the options' time, with no window and no sound device (unless recording the
/// sound), and returns the report:
/// the ride's statistics, every label of the ride manager, the stored data before the ride and as the
/// file holds it after, and whether the ride's changes were saved ("prefs_saved", with the reason in
/// "prefs_problem" when not) and, with a sound file, whether it was written whole ("sound_recorded",
/// with the reason in "sound_problem" when not). A fresh store is seeded first, as the garage seeds it.
/// Throws ContentError for a malformed scene. `keepGoing`, when set, is asked after every frame; false ends
/// the ride there. With a recording asked for, `recordingProblem` (when given) receives why it could not
/// be written, else nothing.
nlohmann::json RunRide(const RideOptions& options, const std::function<bool(Engine&)>& keepGoing = {},
                       std::string* recordingProblem = nullptr);

}  // namespace ls
