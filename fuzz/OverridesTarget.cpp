#include "OverridesTarget.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>

#include "Findings.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"

namespace ls::fuzz {

OverridesTarget::OverridesTarget(const std::filesystem::path& contentDir) {
    scratch_ = std::filesystem::temp_directory_path() /
               ("lanesprinter-fuzz-overrides-" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_ / "scenes");
    // the scene comes from the scratch folder, the templates from the game's, kept once read
    content_ = std::make_shared<SceneLibrary>(std::vector<std::filesystem::path>{scratch_, contentDir});
    Log::SetLevel(LogLevel::Off);
}

OverridesTarget::~OverridesTarget() {
    std::error_code ec;
    std::filesystem::remove_all(scratch_, ec);
}

Outcome OverridesTarget::Run(const uint8_t* data, std::size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    std::string name = input.substr(0, newline);
    std::string set = newline == std::string::npos ? "{}" : input.substr(newline + 1);
    // the name is written as a JSON text whatever its bytes; the overrides as they come
    std::string quoted = Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
    {
        // left on disk, so a crash leaves the scene that caused it behind
        std::ofstream out(scratch_ / "scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out << R"({"objects": [{"template": )" << quoted << R"(, "name": "Copy", "set": )" << set << "}]}";
    }
    Engine engine(EngineSetup{content_, PrefStore::InMemory(), 1});
    Outcome outcome = Outcome::Loaded;
    try {
        engine.LoadSceneNow("Fuzz");
    } catch (const ContentError&) {
        outcome = Outcome::Refused;
    } catch (const std::exception& e) {
        Finding("loading a copy with overrides", e.what());
    }
    RunTwoFrames(engine, "running a copy with overrides");
    return outcome;
}

}  // namespace ls::fuzz
