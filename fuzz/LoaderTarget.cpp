/*
 * Writes one input into a scratch content folder under three names, then reads it back through a
 * library and an engine made for that run. The constructor prepares the folder with the templates,
 * and the destructor removes it. Refusals let the run carry on to the next step, while other
 * exceptions go to Finding, which aborts.
 */
#include "LoaderTarget.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "Findings.h"
#include "data/Catalog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"

namespace ls::fuzz {

LoaderTarget::LoaderTarget(const std::filesystem::path& contentDir) {
    // The process id keeps fuzzers running side by side out of each other's folders.
    scratch_ = std::filesystem::temp_directory_path() / ("lanesprinter-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "scenes");
    std::filesystem::copy(contentDir / "templates", scratch_ / "templates",
                          std::filesystem::copy_options::recursive);
    Log::SetLevel(LogLevel::Off);
}

LoaderTarget::~LoaderTarget() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

Outcome LoaderTarget::Run(const uint8_t* data, std::size_t size) {
    // the input is left on disk, so a crash leaves the file that caused it behind
    for (const auto& file : {scratch_ / "scenes" / "Fuzz.json", scratch_ / "templates" / "Fuzzed.json",
                             scratch_ / "catalog.json"}) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Made anew for each run, so content read for an earlier input cannot stand in for this one.
    auto content = std::make_shared<SceneLibrary>(scratch_);
    Engine engine(EngineSetup{content, PrefStore::InMemory(), 1});
    // Follows the scene alone: a refused catalog or template leaves it at Loaded.
    Outcome outcome = Outcome::Loaded;
    try {
        Catalog::Of(*content);
    } catch (const ContentError&) {
    } catch (const std::exception& e) {
        Finding("reading the catalog", e.what());
    }
    try {
        engine.LoadSceneNow("Fuzz");
    } catch (const ContentError&) {
        outcome = Outcome::Refused;
    } catch (const std::exception& e) {
        Finding("loading a scene", e.what());
    }
    try {
        engine.Instantiate(*content->GetTemplate("Fuzzed"));
    } catch (const ContentError&) {
    } catch (const ValueError&) {
        // GetTemplate names the template's own faults this way; a file naming it gets a ContentError
    } catch (const std::exception& e) {
        Finding("loading a template", e.what());
    }
    // Runs after a refusal too, on whatever the engine then holds.
    RunTwoFrames(engine, "running a loaded scene");
    return outcome;
}

}  // namespace ls::fuzz
