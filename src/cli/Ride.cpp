#include "cli/Ride.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "data/PrefKeys.h"
#include "platform/app/AppInfo.h"
#include "platform/app/InputScript.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldValues.h"
#include "platform/core/Json.h"
#include "platform/prefs/PrefStore.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/Label.h"
#include "ride/CollisionController.h"
#include "ride/GameManager.h"
#include "rider/BikeController.h"
#include "services/AdManager.h"
#include "services/RemoteSettings.h"
#include "traffic/TrafficCensus.h"

namespace ls {

namespace {

nlohmann::json PrefsJson(const std::vector<PrefEntry>& entries) {
    nlohmann::json out = nlohmann::json::object();
    for (const PrefEntry& e : entries) {
        switch (e.type) {
            case PrefType::Int:
                out[e.key] = e.intValue;
                break;
            case PrefType::Float:
                out[e.key] = e.floatValue;
                break;
            case PrefType::String:
                out[e.key] = e.stringValue;
                break;
        }
    }
    return out;
}

// What the store's file holds now, read back from the file itself so that a write that did not reach
// it does not show; null when the file cannot be read, with the reason in `problem`.
nlohmann::json PrefsOnDisk(const PrefStore& prefs, std::string& problem) {
    if (prefs.Path().empty()) return nullptr;
    std::string error;
    auto entries = PrefStore::ReadFile(prefs.Path(), error);
    if (entries) return PrefsJson(*entries);
    if (problem.empty()) problem = "cannot read " + prefs.Path().string() + " after the ride: " + error;
    return nullptr;
}

nlohmann::json BikeJson(const BikeController* bike) {
    if (!bike) return nullptr;
    return {{"name", bike->gameObject().name()},
            {"distanceTravelled", bike->distanceTravelled},
            {"grandTimeTotal", bike->grandTimeTotal},
            {"grandTimeTotalOppositeSide", bike->grandTimeTotalOppositeSide},
            {"currentScore", bike->currentScore},
            {"currentSpeed", bike->currentSpeed},
            {"speedFactor", bike->speedFactor},
            {"steerSpeed", bike->steerSpeed},
            {"x", bike->transform().position().x},
            {"z", bike->transform().position().z}};
}

nlohmann::json TrafficJson(const TrafficCensus& census) {
    return {{"spawned", census.spawned},
            {"removed", census.removed},
            {"live", census.live()},
            {"peak_live", census.peakLive},
            {"vanished", census.collided}};
}

nlohmann::json LabelsJson(const GameManager* manager) {
    nlohmann::json out = nlohmann::json::object();
    if (!manager) return out;
    for (auto& [name, label] : manager->LabelFields())
        out[std::string(name)] = label ? nlohmann::json(label->text()) : nullptr;
    return out;
}

/// The figures of one ride, kept up to date frame by frame, so that they survive the scene that a retry
/// replaces.
struct RideFigures {
    bool ended = false;
    double endTime = 0;  // game seconds from the ride's first frame
    // wide enough that the sums over many rides of the largest int each cannot wrap
    int64_t overtakes = 0, comboMax = 0, crashes = 0, respawns = 0, livesLeft = 0, coins = 0;

    nlohmann::json Json() const {
        return {
            {"ended", ended},        {"end_time", ended ? nlohmann::json(endTime) : nlohmann::json(nullptr)},
            {"coins", coins},        {"overtakes", overtakes},
            {"combo_max", comboMax}, {"crashes", crashes},
            {"respawns", respawns},  {"lives_left", livesLeft}};
    }
};

/// Follows the rides of a run: a new ride manager is a new ride.
class RideTally {
  public:
    void AfterFrame(Engine& engine) {
        GameManager* manager = GameManager::Instance;
        if (!manager) return;
        if (manager != manager_.get()) StartRide(engine, *manager);
        RideFigures& f = rides_.back();
        f.ended = manager->ended();
        if (f.ended) f.endTime = manager->endedAt() - startTime_;
        f.coins = manager->rewardPaid();
        f.overtakes = manager->totalOvertake;
        if (combo_) {
            f.comboMax = combo_->comboMax();
            f.crashes = combo_->crashes();
            f.respawns = combo_->respawns();
            f.livesLeft = combo_->maxDead;
        }
    }
    const std::vector<RideFigures>& rides() const { return rides_; }
    /// The last ride's end and lives, the counts and coins summed and the best combo over all rides, and
    /// each ride's own figures.
    nlohmann::json Json() const {
        RideFigures all = rides_.empty() ? RideFigures{} : rides_.back();
        all.overtakes = all.comboMax = all.crashes = all.respawns = all.coins = 0;
        nlohmann::json each = nlohmann::json::array();
        for (const RideFigures& r : rides_) {
            all.overtakes += r.overtakes;
            all.crashes += r.crashes;
            all.respawns += r.respawns;
            all.coins += r.coins;
            all.comboMax = std::max(all.comboMax, r.comboMax);
            each.push_back(r.Json());
        }
        nlohmann::json out = all.Json();
        out["rides"] = rides_.size();
        out["ride_list"] = std::move(each);
        return out;
    }

  private:
    void StartRide(Engine& engine, GameManager& manager) {
        manager_ = MakeRef(&manager);
        combo_ = MakeRef(engine.FindObjectOfType<CollisionController>());
        // the manager starts in the ride's first frame, which has just run
        startTime_ = engine.time().time;
        rides_.emplace_back();
    }

    Ref<GameManager> manager_;
    Ref<CollisionController> combo_;
    double startTime_ = 0;
    std::vector<RideFigures> rides_;
};

/// The scenes a run enters, in order: a new name at a frame's end is a new scene (a retry, which
/// enters the same scene again, is a new ride of the tally, not a new scene).
class SceneTrail : public EngineService {
  public:
    void EndFrame(Engine& engine) override {
        if (scenes.empty() || scenes.back() != engine.sceneName()) scenes.push_back(engine.sceneName());
    }
    std::vector<std::string> scenes;
};

/// What the remote settings' check came to in this run (both documents skipped when none ran).
nlohmann::json RemoteJson(const RemoteSettings* remote) {
    return {{"data", RemoteOutcomeName(remote ? remote->dataOutcome() : RemoteOutcome::Skipped)},
            {"version", RemoteOutcomeName(remote ? remote->versionOutcome() : RemoteOutcome::Skipped)},
            {"promotion_shown", remote && remote->promotionShown()},
            {"update_shown", remote && remote->updateShown()},
            {"own_version", VersionText()}};
}

/// The process's peak resident memory in MiB.
double PeakRssMb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

nlohmann::json RunRide(const RideOptions& options, const std::function<bool(Engine&)>& keepGoing,
                       std::string* recordingProblem) {
    Session session(SessionMode::Headless, options);
    const std::shared_ptr<PrefStore>& prefs = session.prefs();
    // the store as found, before a first run seeds it
    nlohmann::json prefsBefore = prefs->Path().empty() ? nlohmann::json(nullptr) : PrefsJson(prefs->All());
    // the report counts the traffic
    auto census = std::make_shared<TrafficCensus>();
    session.AddService(census);
    auto trail = std::make_shared<SceneTrail>();
    session.AddService(trail);
    RideTally tally;
    HeadlessRun run = session.RunHeadless([&](Engine& engine) {
        tally.AfterFrame(engine);
        return !keepGoing || keepGoing(engine);
    });
    // a game that could not go on (the start screen without its garage) fails the run like a broken scene
    if (const std::string failure = session.GameFailure(); !failure.empty()) throw ContentError(failure);
    // held so that it can end, and the recording with it, before the report says how that went
    std::unique_ptr<Engine>& running = run.engine;
    Engine& engine = *running;
    const std::shared_ptr<AudioDevice>& sound = session.sound();
    const long long frame = run.frames;
    const double wall = run.wallSeconds, startup = run.startupSeconds;

    const GameManager* manager = engine.FindObjectOfType<GameManager>();
    const BikeController* bike = engine.FindObjectOfType<BikeController>();
    std::string prefsProblem = prefs->Problem();
    nlohmann::json prefsAfter = PrefsOnDisk(*prefs, prefsProblem);
    nlohmann::json report = {
        {"scene", engine.sceneName()},
        {"scenes", trail->scenes},
        {"seed", session.options().seed},
        {"fps", session.options().fps},
        {"frames", frame},
        {"sim_seconds", run.simSeconds},
        {"game_seconds", engine.time().time},
        {"wall_seconds", wall},
        {"startup_seconds", startup},
        {"drive_type", prefs->GetInt(keys::kSelectedDriveType)},
        {"bike", BikeJson(bike)},
        {"labels", LabelsJson(manager)},
        {"totalOvertake", manager ? manager->totalOvertake : 0},
        {"traffic", TrafficJson(*census)},
        {"prefs_before", prefsBefore},
        {"prefs_after", prefsAfter},
        {"prefs_saved", prefsProblem.empty()},
        {"prefs_problem", prefsProblem.empty() ? nlohmann::json(nullptr) : nlohmann::json(prefsProblem)},
        {"objects", {{"count", engine.objectCount()}, {"peak", engine.peakObjectCount()}}},
        {"peak_rss_mb", PeakRssMb()}};
    report.update(tally.Json());
    report["services"]["remote"] = RemoteJson(RemoteSettings::Instance);
    const AdManager* ads = AdManager::Instance;
    report["services"]["ads"] = {{"banners_shown", ads ? ads->bannersShown() : 0},
                                 {"interstitials_shown", ads ? ads->interstitialsShown() : 0},
                                 {"rewarded_paid", ads ? ads->rewardedPaid() : 0}};
    // analytics: the player's switch as the run ended, and the events the sink wrote whole in this run
    if (const auto* analytics = engine.FindService<AnalyticsSink>())
        report["services"]["analytics"] = {{"enabled", analytics->collectionEnabled()},
                                           {"events_written", analytics->eventsWritten()}};
    const std::string recorded = session.FinishRecording();
    if (recordingProblem) *recordingProblem = recorded;
    // null while every line of a script (or action of a replay), if any, was carried out
    const std::string failure = session.ScriptFailure();
    report["script_failure"] = failure.empty() ? nlohmann::json(nullptr) : nlohmann::json(failure);
    if (sound) {
        running.reset();
        const std::string problem = sound->recordingProblem();
        report["sound_recorded"] = problem.empty();
        report["sound_problem"] = problem.empty() ? nlohmann::json(nullptr) : nlohmann::json(problem);
    }
    return report;
}

}  // namespace ls
