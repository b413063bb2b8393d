#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ls {

class Engine;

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

/// Runs the scene for the options' time, with no window and no sound device, and returns the report:
/// the ride's statistics, every label of the ride manager, the stored data before and after. Throws
/// ContentError for a malformed scene. `keepGoing`, when set, is asked after every frame; false ends
/// the ride there.
nlohmann::json RunRide(const RideOptions& options, const std::function<bool(Engine&)>& keepGoing = {});

/// The moment the process started, for start-up figures.
double SecondsSinceProcessStart();

}  // namespace ls
