#include "app/Session.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "data/BuildSettings.h"
#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/app/AppInfo.h"
#include "platform/app/InputScript.h"
#include "platform/app/Paths.h"
#include "platform/app/RideRecording.h"
#include "platform/app/SystemServices.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/input/ControlSettings.h"
#include "platform/input/SdlInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/BakedLightFolder.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/shell/Shell.h"
#include "rider/Autopilot.h"

namespace ls {

Session::Session(SessionMode mode, RideOptions options) : mode_(mode), options_(std::move(options)) {
    if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
    prefs_ = PrefStore::Open(PrefsFile(options_.dataDir));
    if (options_.replay) {
        // the recorded ride's start, on the settings it found
        const RideRecording& ride = *options_.replay;
        if (!prefs_->All().empty())
            throw std::runtime_error("a replay needs a data folder without player data, and " +
                                     options_.dataDir.string() + " has some");
        PrefStore::Batch batch(*prefs_);
        for (const PrefEntry& e : ride.prefs) {
            if (e.type == PrefType::Int) prefs_->SetInt(e.key, e.intValue);
            if (e.type == PrefType::Float) prefs_->SetFloat(e.key, e.floatValue);
            if (e.type == PrefType::String) prefs_->SetString(e.key, e.stringValue);
        }
        options_.seed = ride.seed;
        options_.scene = ride.scene;
        options_.fps = ride.fps;
        options_.autopilot = ride.autopilot;
        options_.retry = ride.retry;
        options_.script.reset();
        options_.recordRide.clear();
        options_.frameTimes.clear();
    }
    // what a recording keeps: the store as the ride found it, before a first run seeds it
    prefsAtStart_ = prefs_->All();
}

Session::~Session() = default;

void Session::AddService(std::shared_ptr<EngineService> service) {
    callerServices_.push_back(std::move(service));
}

void Session::SeedStore() {
    if (seeded_) return;
    seeded_ = true;
    // the garage's main menu seeds a fresh store; a scene started directly (a ride) is seeded here as the
    // garage would have
    if (options_.scene == kBootScene) return;
    SeedFirstRun(*prefs_, kStartingBalance, static_cast<float>(options_.windowWidth),
                 static_cast<float>(options_.windowHeight));
}

void Session::ApplyQuality() const {
    if (options_.quality) {
        QualitySettings::SetLevel(*options_.quality);
        return;
    }
    const int stored = prefs_->GetInt(keys::kQuality);
    const int level = StoredIntSetting(*prefs_, keys::kQuality);
    if (level != stored)
        Log::Warn("stored \"Quality\" ", stored, " is not a level from 0 to ", kQualityLevelCount - 1,
                  "; drawing at level ", level);
    QualitySettings::SetLevel(level);
}

namespace {

// whether the build's settings let a run without a window fetch from this machine; a file that cannot be
// read says no here, and is reported by the readers that need it during the run
bool FetchesHeadless(SceneLibrary& content) {
    try {
        return BuildSettings::Of(content)->remote.fetchHeadless;
    } catch (const ContentError&) {
        return false;
    }
}

/// The local ad network as the build's settings set it up, drawing the game's house ads; none when the
/// settings have no ad network. Its draws follow the ride's seed but come from a stream of its own.
std::optional<LocalAdNetworkSetup> AdNetworkSetup(SceneLibrary& content, uint32_t seed) {
    std::shared_ptr<const BuildSettings> build;
    try {
        build = BuildSettings::Of(content);
    } catch (const ContentError&) {
        // said once by the game's own readers of the file (the advertising manager among them)
        return std::nullopt;
    }
    const AdSettings& ads = build->ads;
    if (!ads.present) return std::nullopt;
    LocalAdNetworkSetup setup;
    setup.fillRate = ads.fillRate;
    setup.loadFailureRate = ads.loadFailureRate;
    setup.showFailureRate = ads.showFailureRate;
    setup.latency = ads.latency;
    setup.closeDelay = ads.closeDelay;
    setup.videoSeconds = ads.videoSeconds;
    setup.requireNetwork = ads.requireNetwork;
    setup.seed = seed ^ 0xad5u;
    setup.interstitials = {"HouseAd_Bikes", "HouseAd_Levels"};
    setup.rewardedVideo = "HouseAd_Video";
    setup.banner = "HouseAd_Banner";
    return setup;
}

}  // namespace

// The engine's services for this session, in the order the engine calls them each frame. Every service
// is attached here: the desktop version for the window (and a picture), the null one (none) headless.
std::vector<std::shared_ptr<EngineService>> Session::Services(SceneLibrary& content) {
    std::vector<std::shared_ptr<EngineService>> services;
    const bool window = mode_ == SessionMode::Window, drawn = mode_ != SessionMode::Headless;
    // the input pump runs first in each frame; a picture plays with the default controls
    if (window)
        services.push_back(std::make_shared<SdlInput>(
            LoadControls(ControlsFilePath(options_.dataDir), SdlInput::KeyCodes())));
    else if (drawn)
        services.push_back(std::make_shared<SdlInput>());
    // a script or a replay presses after the pump, so that what it holds wins over the devices
    if (options_.replay) {
        replayer_ = std::make_shared<RideReplayer>(options_.replay);
        services.push_back(replayer_);
    } else if (options_.script) {
        script_ = std::make_shared<ScriptPlayer>(*options_.script, options_.scriptName);
        services.push_back(script_);
    }
    // the recording takes the input state as the devices, the script and the last frame left it
    if (!options_.recordRide.empty()) {
        RideRecording start;
        start.seed = options_.seed;
        start.scene = options_.scene;
        start.fps = options_.fps;
        start.fixedFrames = mode_ == SessionMode::Headless && options_.frameTimes.empty();
        start.autopilot = options_.autopilot;
        start.retry = options_.retry;
        start.prefs = prefsAtStart_;
        recorder_ = std::make_shared<RideRecorder>(options_.recordRide, start, script_);
        services.push_back(recorder_);
    }
    for (const auto& service : callerServices_) services.push_back(service);
    // the window plays the ride's sound; a picture and a headless ride are silent unless recording it
    if (window || !options_.recordSound.empty()) {
        AudioOptions audio;
        audio.recordFile = options_.recordSound;
        sound_ = MakeAudioDevice(audio);
        services.push_back(sound_);
    }
    // the doors to the system (HTTP, shell, ads, analytics), after the sound and before the renderer:
    // the window reaches the network and the browser; a picture, like a headless ride, reaches neither,
    // unless the build's settings let it fetch the remote documents from this machine in lockstep; its ad
    // network fills nothing unless the settings let it fill without the network
    const SystemMode mode = window           ? SystemMode::Desktop
                            : fetchHeadless_ ? SystemMode::Loopback
                                             : SystemMode::Null;
    SystemSetup system;
    system.ads = AdNetworkSetup(content, options_.seed);
    if (window) {
        // analytics: the player's data folder holds the lines; the build's settings name the endpoint
        const AnalyticsSettings analytics = BuildSettings::OfOrDefaults(content)->analytics;
        system.analytics.file = AnalyticsFile(options_.dataDir);
        system.analytics.endpoint = analytics.endpoint;
        system.analytics.batchLines = analytics.batchLines;
        system.analytics.retrySeconds = analytics.retrySeconds;
        system.analytics.retryMaxSeconds = analytics.retryMaxSeconds;
    }
    SystemServices doors = MakeSystemServices(mode, system);
    shell_ = doors.shell;
    doors.analytics->SetCollectionEnabled(prefs_->GetInt(keys::kAnalyticsOff) != keys::kYes);
    for (auto& service : doors.list()) services.push_back(std::move(service));
    // light baked while a scene loads is kept in the data folder, so the next start reads it
    if (drawn) services.push_back(std::make_shared<BakedLightFolder>(options_.dataDir / "lightmaps"));
    // the renderer draws after every other service's step, with the UI painted over the 3D picture
    if (drawn) services.push_back(MakeWindowRenderer());
    return services;
}

EngineSetup Session::Setup() {
    SeedStore();
    auto content = std::make_shared<SceneLibrary>(options_.contentDir.empty() ? DefaultContentDir()
                                                                              : options_.contentDir);
    if (!options_.settingsFile.empty()) content->SetDocumentFile(BuildSettings::kFile, options_.settingsFile);
    fetchHeadless_ = FetchesHeadless(*content);
    std::vector<std::shared_ptr<EngineService>> services = Services(*content);
    EngineSetup setup{std::move(content), prefs_, options_.seed, std::move(services)};
    // every frame of a headless ride follows from its inputs alone
    setup.loadsOnFixedFrames = mode_ == SessionMode::Headless;
    return setup;
}

void Session::Start(Engine& engine) const {
    if (options_.autopilot) {
        // made before the scene, so each frame it presses the controls before the scene reads them; it
        // rides every ride of the run, so it outlives the scene a retry replaces
        GameObject& pilot = engine.CreateObject("Autopilot");
        auto& autopilot = pilot.AddComponent<Autopilot>();
        autopilot.pressRetry = options_.retry;
        // a replay's autopilot plans as it did, drawing the same random numbers, but the recorded
        // input rides
        autopilot.handsOff = options_.replay != nullptr;
        engine.DontDestroyOnLoad(pilot);
    }
    engine.LoadSceneNow(options_.scene);
}

std::unique_ptr<Engine> Session::StartEngine() {
    if (mode_ != SessionMode::Headless) throw std::logic_error("a drawn session runs through Session::Run");
    auto engine = std::make_unique<Engine>(Setup());
    Start(*engine);
    return engine;
}

HeadlessRun Session::RunHeadless(const std::function<bool(Engine&)>& afterFrame) {
    using Clock = std::chrono::steady_clock;
    HeadlessRun run;
    run.engine = StartEngine();
    Engine& engine = *run.engine;
    const Shell* shell = engine.FindService<Shell>();
    const float fixed = static_cast<float>(1.0 / options_.fps);
    long long frames = options_.seconds > 0 ? std::llround(options_.seconds * options_.fps) : -1;
    const bool varying = !options_.frameTimes.empty() || (options_.replay && !options_.replay->fixedFrames);
    if (!options_.frameTimes.empty()) frames = static_cast<long long>(options_.frameTimes.size());
    if (options_.replay) frames = options_.replay->frames;
    auto frameTime = [&](long long frame) {
        if (!options_.frameTimes.empty()) return options_.frameTimes[static_cast<std::size_t>(frame)];
        if (varying) return replayer_->FrameTime(frame + 1);
        return fixed;
    };
    double sum = 0;
    const Clock::time_point start = Clock::now();
    long long frame = 0;
    for (; frames < 0 || frame < frames; ++frame) {
        const float dt = frameTime(frame);
        sum += dt;
        engine.RunFrame(dt);
        if (frame == 0) run.startupSeconds = SecondsSinceProcessStart();
        const bool goOn = !afterFrame || afterFrame(engine);
        if (!goOn || (shell && shell->quitRequested())) {
            ++frame;
            break;
        }
    }
    run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.frames = frame;
    run.simSeconds = varying ? sum : static_cast<double>(frame) / options_.fps;
    return run;
}

AppResult Session::Run(AppOptions app, const std::function<void(Engine&)>& start) {
    if (mode_ == SessionMode::Headless) throw std::logic_error("a headless session runs through StartEngine");
    if ((mode_ == SessionMode::Picture) != app.picture.has_value())
        throw std::logic_error("a picture session needs the picture's options, a window session none");
    SeedStore();
    ApplyQuality();
    return RunApp(
        app, [this] { return std::make_unique<Engine>(Setup()); },
        [this, &start](Engine& engine) {
            if (start)
                start(engine);
            else
                Start(engine);
        });
}

std::string Session::ScriptFailure() const {
    if (script_) return script_->failure();
    if (replayer_) return replayer_->failure();
    return {};
}

std::string Session::GameFailure() const {
    return shell_ ? shell_->failure() : std::string();
}

std::string Session::FinishRecording() {
    return recorder_ ? recorder_->Finish() : std::string();
}

EngineSetup Session::TestSetup(std::shared_ptr<SceneLibrary> content, std::shared_ptr<PrefStore> prefs,
                               uint32_t seed, std::vector<std::shared_ptr<EngineService>> services) {
    return EngineSetup{std::move(content), std::move(prefs), seed, std::move(services)};
}

}  // namespace ls
