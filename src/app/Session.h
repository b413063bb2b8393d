#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefStore.h"

namespace ls {

class AudioDevice;
class SceneLibrary;
class EngineService;
class ScriptPlayer;
class Shell;
class RideRecorder;
class RideReplayer;
struct RideRecording;
struct InputScript;

/// The scene a run starts in when none is named: the start scene, which loads the garage.
inline constexpr const char* kBootScene = "Start";

/// How the game runs.
enum class SessionMode {
    Window,    // the game in its window, with its sound
    Picture,   // frames drawn offscreen at a fixed frame time, the last one written as a PNG; silent
    Headless,  // no window and no sound card, at a fixed frame time as fast as the machine allows
};

/// How one ride is run: which scene, for how long, at which frame rate, on whose data.
struct RideOptions {
    std::string scene = kBootScene;
    double seconds = 0;  // unscaled frame time to simulate; 0 runs until stopped (real time only)
    uint32_t seed = 1;
    double fps = 60;
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;
    /// When set, the build's settings are read from this file instead of the content folder's.
    std::filesystem::path settingsFile;
    bool autopilot = false;
    bool retry = false;      // the autopilot presses Retry whenever a ride ends
    int windowWidth = 1280;  // the window's size; a ride with no window records it as the screen size
    int windowHeight = 720;
    /// When set, the ride's sound is mixed for each frame's time into this WAV file (the ride itself runs
    /// the same with or without it).
    std::filesystem::path recordSound;
    /// The window's and pictures' graphics quality: this level, else the stored setting.
    std::optional<int> quality;
    /// A script of timed actions played against the game (already read; see InputScript).
    std::shared_ptr<const InputScript> script;
    std::string scriptName;
    /// When set, the ride is recorded to this file so that it can be ridden again.
    std::filesystem::path recordRide;
    /// A recorded ride to ride again: its seed, scene, frame rate, stored settings and input replace
    /// the options' (the store must be empty); headless, its frame times too and its length.
    std::shared_ptr<const RideRecording> replay;
    /// Headless, when not empty: the time of each frame in turn, in place of 1/fps for the seconds.
    std::vector<float> frameTimes;
};

/// What a headless run did.
struct HeadlessRun {
    std::unique_ptr<Engine> engine;  // as the last frame left it
    long long frames = 0;
    double startupSeconds = 0;  // from the process's start to the end of the first frame
    double wallSeconds = 0;     // the frames took
    double simSeconds = 0;      // the frames' time: frames/fps at a fixed frame time, else their sum
};

/// The one way in: assembles the engine and its services for every way the game runs, picks the boot
/// scene and starts it. The command line only chooses the options and writes reports; tests use
/// TestSetup. A new service of the engine is attached in Services() (Session.cpp), and nowhere else.
class Session {
  public:
    /// Opens the player's store from the options' data folder (the user's one when none is named).
    Session(SessionMode mode, RideOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const RideOptions& options() const { return options_; }
    /// The player's store. A ride started directly seeds a fresh store, as the garage does, when the
    /// engine is assembled; until then it reads as it was found.
    const std::shared_ptr<PrefStore>& prefs() const { return prefs_; }
    /// A service of the caller's (the headless report's traffic census), handed to the engine after the
    /// input pump and before the sound and the renderer.
    void AddService(std::shared_ptr<EngineService> service);

    /// Headless: the engine, assembled and started on the boot scene (or the options' scene). Throws
    /// ContentError for a malformed scene.
    std::unique_ptr<Engine> StartEngine();
    /// Headless: the started engine runs frames of 1/fps s for the options' seconds (without end when
    /// none) as fast as the machine allows, until `afterFrame`, asked after every frame, returns false
    /// or the game asks its shell to quit.
    HeadlessRun RunHeadless(const std::function<bool(Engine&)>& afterFrame = {});
    /// The window or a picture: opens the window, assembles the engine once it is open, starts it with
    /// `start` (by default the boot scene, with the autopilot when asked) and runs the loop until the
    /// window closes or the picture is written. Exceptions from the start (a broken scene) pass through.
    AppResult Run(AppOptions app, const std::function<void(Engine&)>& start = {});
    /// The boot: puts the autopilot on when asked (it outlives the scenes, for every ride of the run) and
    /// loads the options' scene, by default the boot scene.
    void Start(Engine& engine) const;
    /// The sound device once the engine is assembled; null for a silent run. Its recordingProblem()
    /// says, once the engine is gone, whether a recording was written whole.
    const std::shared_ptr<AudioDevice>& sound() const { return sound_; }
    /// The script's player once the engine is assembled; null without a script. Its failure() names
    /// the line that could not be carried out.
    const std::shared_ptr<ScriptPlayer>& script() const { return script_; }
    /// Why a line of the script, or an action of the replayed recording, could not be carried out;
    /// empty while all were.
    std::string ScriptFailure() const;
    /// Why the game itself could not go on (its shell's failure(): the start screen could not load the
    /// garage); empty while it could.
    std::string GameFailure() const;
    /// Ends the ride's recording and puts it in place; why it could not be, else empty (also without one).
    std::string FinishRecording();

    /// The tests' way in: an engine over their store and content folders, with their fakes and stand-ins
    /// as its services, no window, no sound card and no seeding.
    static EngineSetup TestSetup(std::shared_ptr<SceneLibrary> content, std::shared_ptr<PrefStore> prefs,
                                 uint32_t seed = 1,
                                 std::vector<std::shared_ptr<EngineService>> services = {});

  private:
    void SeedStore();
    void ApplyQuality() const;
    EngineSetup Setup();
    std::vector<std::shared_ptr<EngineService>> Services(SceneLibrary& content);

    SessionMode mode_;
    RideOptions options_;
    std::shared_ptr<PrefStore> prefs_;
    bool seeded_ = false;
    bool fetchHeadless_ = false;  // the build's settings let a run without a window fetch from this machine
    std::vector<std::shared_ptr<EngineService>> callerServices_;
    std::shared_ptr<AudioDevice> sound_;
    std::shared_ptr<ScriptPlayer> script_;
    std::shared_ptr<Shell> shell_;
    std::vector<PrefEntry> prefsAtStart_;
    std::shared_ptr<RideRecorder> recorder_;
    std::shared_ptr<RideReplayer> replayer_;
};

}  // namespace ls
