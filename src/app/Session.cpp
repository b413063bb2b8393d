#include "app/Session.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "platform/app/AppInfo.h"
#include "platform/app/Paths.h"
#include "platform/app/SystemServices.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/input/ControlSettings.h"
#include "platform/input/SdlInput.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/shell/Shell.h"
#include "rider/Autopilot.h"

namespace ls {

Session::Session(SessionMode mode, RideOptions options) : mode_(mode), options_(std::move(options)) {
    if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
    prefs_ = PrefStore::Open(PrefsFile(options_.dataDir));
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

// The engine's services for this session, in the order the engine calls them each frame. Every service
// is attached here: the desktop version for the window (and a picture), the null one (none) headless.
std::vector<std::shared_ptr<EngineService>> Session::Services() {
    std::vector<std::shared_ptr<EngineService>> services;
    const bool window = mode_ == SessionMode::Window, drawn = mode_ != SessionMode::Headless;
    // the input pump runs first in each frame; a picture plays with the default controls
    if (window)
        services.push_back(std::make_shared<SdlInput>(
            LoadControls(ControlsFilePath(options_.dataDir), SdlInput::KeyCodes())));
    else if (drawn)
        services.push_back(std::make_shared<SdlInput>());
    for (const auto& service : callerServices_) services.push_back(service);
    // the window plays the ride's sound; a picture and a headless ride are silent unless recording it
    if (window || !options_.recordSound.empty()) {
        AudioOptions audio;
        audio.recordFile = options_.recordSound;
        sound_ = MakeAudioDevice(audio);
        services.push_back(sound_);
    }
    // the doors to the system (HTTP, shell, ads, analytics), after the sound and before the renderer:
    // the window reaches the network and the browser; a picture, like a headless ride, reaches neither
    for (auto& service : MakeSystemServices(window ? SystemMode::Desktop : SystemMode::Null).list())
        services.push_back(std::move(service));
    // the renderer draws after every other service's step, with the UI painted over the 3D picture
    if (drawn) services.push_back(MakeWindowRenderer());
    return services;
}

EngineSetup Session::Setup() {
    SeedStore();
    auto content = std::make_shared<SceneLibrary>(options_.contentDir.empty() ? DefaultContentDir()
                                                                              : options_.contentDir);
    EngineSetup setup{std::move(content), prefs_, options_.seed, Services()};
    // every frame of a headless ride follows from its inputs alone
    setup.loadsOnFixedFrames = mode_ == SessionMode::Headless;
    return setup;
}

void Session::Start(Engine& engine) const {
    if (options_.autopilot) {
        // made before the scene, so each frame it presses the controls before the scene reads them; it
        // rides every ride of the run, so it outlives the scene a retry replaces
        GameObject& pilot = engine.CreateObject("Autopilot");
        pilot.AddComponent<Autopilot>().pressRetry = options_.retry;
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
    const float dt = static_cast<float>(1.0 / options_.fps);
    const long long frames = options_.seconds > 0 ? std::llround(options_.seconds * options_.fps) : -1;
    const Clock::time_point start = Clock::now();
    long long frame = 0;
    for (; frames < 0 || frame < frames; ++frame) {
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

EngineSetup Session::TestSetup(std::shared_ptr<SceneLibrary> content, std::shared_ptr<PrefStore> prefs,
                               uint32_t seed, std::vector<std::shared_ptr<EngineService>> services) {
    return EngineSetup{std::move(content), std::move(prefs), seed, std::move(services)};
}

}  // namespace ls
