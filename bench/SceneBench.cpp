// Scene figures: how long closing a scene takes, how much one removal costs, and what the lookups by
// name, tag and type cost, against the number of objects; and what reading a scene file costs per
// object, which stays the same however many objects one array holds. Prints figures; never fails on a
// time.
//
// The scene is made of traffic-like groups: a root tagged "Traffic Car" with three children, each
// object with a per-frame component; one object of a unique name, tag and type is created last, so a
// lookup that scans the scene pays for every object before it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/app/Paths.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"

namespace ls {

/// Stands in for a game component: on every update list, doing nothing.
class BenchTicker : public Component {
    LS_COMPONENT(BenchTicker)
  public:
    int ticks = 0;
    void FixedUpdate() override {}
    void Update() override { ++ticks; }
    void LateUpdate() override {}
};
LS_REGISTER_COMPONENT(BenchTicker) {}

/// The one component of its type in the scene.
class BenchMarker : public Component {
    LS_COMPONENT(BenchMarker)
};
LS_REGISTER_COMPONENT(BenchMarker) {}

}  // namespace ls

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::unique_ptr<ls::Engine> MakeEngine() {
    return std::make_unique<ls::Engine>(ls::EngineSetup{
        std::make_shared<ls::SceneLibrary>(ls::DefaultContentDir()), ls::PrefStore::InMemory(), 1});
}

std::vector<ls::GameObject*> Populate(ls::Engine& engine, int objects) {
    std::vector<ls::GameObject*> roots;
    for (int i = 0; i + 4 <= objects - 1; i += 4) {
        ls::GameObject& car = engine.CreateObject("Car");
        car.SetTag("Traffic Car");
        car.AddComponent<ls::BenchTicker>();
        for (const char* part : {"Body", "Lamp", "Sensor"})
            engine.CreateObject(part, &car.transform()).AddComponent<ls::BenchTicker>();
        roots.push_back(&car);
    }
    ls::GameObject& player = engine.CreateObject("Target");
    player.SetTag("Player");
    player.AddComponent<ls::BenchMarker>();
    roots.push_back(&player);
    return roots;
}

template <typename F>
double MicrosecondsPerCall(int calls, F f) {
    auto start = Clock::now();
    std::size_t sink = 0;
    for (int i = 0; i < calls; ++i) sink += f();
    double us = 1e6 * Seconds(start) / calls;
    if (sink == 0) std::printf("(lookup found nothing)\n");
    return us;
}

void Figures(int objects) {
    auto engine = MakeEngine();
    auto start = Clock::now();
    std::vector<ls::GameObject*> roots = Populate(*engine, objects);
    double build = Seconds(start);
    engine->RunFrame(1.0f / 60);  // everything starts

    start = Clock::now();
    engine->RunFrame(1.0f / 60);
    double frame = Seconds(start);

    // fewer calls on bigger scenes, so a scanning lookup does not take minutes
    int calls = std::max(20, 2000000 / objects);
    double find = MicrosecondsPerCall(calls, [&] { return engine->Find("Target") != nullptr; });
    double withTag = MicrosecondsPerCall(calls, [&] { return engine->FindWithTag("Player") != nullptr; });
    double ofType =
        MicrosecondsPerCall(calls, [&] { return engine->FindObjectOfType<ls::BenchMarker>() != nullptr; });
    double allTagged = MicrosecondsPerCall(
        std::max(5, calls / 100), [&] { return engine->FindGameObjectsWithTag("Traffic Car").size(); });

    // one car removed in a full scene, as the traffic clean-up does
    start = Clock::now();
    engine->Destroy(roots.front());
    engine->RunFrame(1.0f / 60);
    double removeFrame = Seconds(start);

    start = Clock::now();
    for (std::size_t i = 1; i < roots.size(); ++i) engine->Destroy(roots[i]);
    engine->RunFrame(1.0f / 60);
    double teardown = Seconds(start);

    std::printf(
        "%6d objects: build %8.2f ms, frame %7.3f ms | teardown %9.2f ms, frame removing one car %8.3f ms | "
        "Find %8.3f us, FindWithTag %8.3f us, FindObjectOfType %8.3f us, "
        "FindGameObjectsWithTag (%d found) %9.3f us\n",
        objects, 1e3 * build, 1e3 * frame, 1e3 * teardown, 1e3 * removeFrame, find, withTag, ofType,
        (objects - 1) / 4, allTagged);
}

/// Reads and builds a scene file of `objects` objects in one array, each with a component referring to
/// the last one, as the loader does with the game's scenes.
void ReadingFigures(int objects) {
    auto dir =
        std::filesystem::temp_directory_path() / ("lanesprinter-scene-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    {
        std::ofstream out(dir / "scenes" / "Wide.json");
        out << R"({"objects": [)";
        for (int i = 0; i + 1 < objects; ++i)
            out << R"({"name": "A", "components": [{"type": "Toggle", "graphic": "Z"}]},)";
        out << R"({"name": "Z"}]})";
    }
    ls::SceneLibrary content(dir);
    auto start = Clock::now();
    ls::Json scene = content.ReadScene("Wide");
    double read = Seconds(start);
    start = Clock::now();
    ls::ObjectTree tree = content.BuildScene("Wide", scene);
    double build = Seconds(start);
    std::filesystem::remove_all(dir);
    std::printf(
        "reading a scene of %6d objects in one array: parse %8.2f ms (%5.2f us an object), build %8.2f ms "
        "(%5.2f us an object)\n",
        objects, 1e3 * read, 1e6 * read / objects, 1e3 * build, 1e6 * build / objects);
}

}  // namespace

int main(int argc, char** argv) {
    ls::Log::SetLevel(ls::LogLevel::Warning);
    std::vector<int> sizes = {1000, 10000, 80000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    }
    for (int objects : sizes) Figures(objects);
    // the most one load may make is 100,000 objects
    for (int objects : {1000, 10000, 100000}) ReadingFigures(objects);
    return 0;
}
