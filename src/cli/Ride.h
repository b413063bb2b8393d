#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/app/AppInfo.h"
#include "platform/core/Engine.h"

namespace ls {

/// How one ride is run: which scene, for how long, at which frame rate, on whose data.
struct RideOptions {
    std::string scene = "Level1";
    double seconds = 0;  // unscaled frame time to simulate; 0 runs until stopped (real time only)
    uint32_t seed = 1;
    double fps = 60;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    bool autopilot = false;
    bool realTime = false;  // pace frames to the wall clock instead of running flat out
};

/// What an engine for this ride is made from: the player's store in the data folder, the content folder
/// and the seed.
EngineSetup RideSetup(const RideOptions& options);
/// Loads the ride's scene into the engine and, when asked, puts the autopilot on the bike. Throws
/// ContentError for a malformed scene.
void StartRide(Engine& engine, const RideOptions& options);

/// Runs the scene for the options' time, with no window and no sound device, and returns the report:
/// the ride's statistics, every label of the ride manager, the stored data before and after. Throws
/// ContentError for a malformed scene. `keepGoing`, when set, is asked after every frame; false ends
/// the ride there.
nlohmann::json RunRide(const RideOptions& options, const std::function<bool(Engine&)>& keepGoing = {});

}  // namespace ls
