#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/app/AppInfo.h"
#include "platform/core/Engine.h"

namespace ls {

class AudioDevice;
class PrefStore;

/// How one ride is run: which scene, for how long, at which frame rate, on whose data.
struct RideOptions {
    std::string scene = "Level1";
    double seconds = 0;  // unscaled frame time to simulate; 0 runs until stopped (real time only)
    uint32_t seed = 1;
    double fps = 60;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    bool autopilot = false;
    bool retry = false;      // the autopilot presses Retry whenever a ride ends
    int windowWidth = 1280;  // the window's size; a ride with no window records it as the screen size
    int windowHeight = 720;
    /// When set, the ride's sound is mixed for each frame's time into this WAV file (the ride itself runs
    /// the same with or without it).
    std::filesystem::path recordSound;
};

/// The player's store for a ride, from the options' data folder.
std::shared_ptr<PrefStore> OpenRideStore(const RideOptions& options);
/// What an engine for this ride is made from: the store (seeded on a first run, as the garage seeds it),
/// the content folder and the seed.
EngineSetup RideSetup(const RideOptions& options, std::shared_ptr<PrefStore> prefs);

/// The ride's sound device: played, or recorded to the options' sound file when one is named; its
/// recordingProblem() says, once the engine is gone, whether that file was written whole.
std::shared_ptr<AudioDevice> RideSound(const RideOptions& options);
/// Loads the ride's scene into the engine and, when asked, puts the autopilot on the bike. Throws
/// ContentError for a malformed scene.
void StartRide(Engine& engine, const RideOptions& options);

/// Runs the scene for the options' time, with no window and no sound device (unless recording the
/// sound), and returns the report:
/// the ride's statistics, every label of the ride manager, the stored data before the ride and as the
/// file holds it after, and whether the ride's changes were saved ("prefs_saved", with the reason in
/// "prefs_problem" when not) and, with a sound file, whether it was written whole ("sound_recorded",
/// with the reason in "sound_problem" when not). A fresh store is seeded first, as the garage seeds it.
/// Throws ContentError for a malformed scene. `keepGoing`, when set, is asked after every frame; false ends
/// the ride there.
nlohmann::json RunRide(const RideOptions& options, const std::function<bool(Engine&)>& keepGoing = {});

}  // namespace ls
