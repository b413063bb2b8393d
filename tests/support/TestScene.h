#pragma once

// Small headless scenes for tests: an engine over an in-memory store and a content folder, and a frame
// runner.

#include <filesystem>
#include <memory>
#include <string>

#include "app/Session.h"
#include "platform/app/Paths.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"
#include "support/FakeSystem.h"

namespace ls::test {

/// The fixture content folder of the tests (tests/fixtures).
inline std::filesystem::path FixtureDir() {
    return LS_TEST_FIXTURE_DIR;
}

struct TestScene {
    std::shared_ptr<PrefStore> prefs = PrefStore::InMemory();
    std::shared_ptr<SceneLibrary> content;
    FakeSystem system;  // the doors to the system, after the given services
    std::unique_ptr<Engine> engine;

    /// Files missing from `contentDir` come from the game's content folder, so fixtures share the game's
    /// templates (the base bike, the ride display) instead of copying them. `services` are handed to the
    /// engine (a render scene, an audio device, a fake), then the fakes of the system's doors, through
    /// the session's test way in.
    explicit TestScene(std::filesystem::path contentDir = FixtureDir(), uint32_t seed = 1,
                       std::vector<std::shared_ptr<EngineService>> services = {})
        : content(std::make_shared<SceneLibrary>(
              std::vector<std::filesystem::path>{std::move(contentDir), DefaultContentDir()})) {
        for (auto& service : system.services().list()) services.push_back(service);
        engine = std::make_unique<Engine>(Session::TestSetup(content, prefs, seed, std::move(services)));
    }

    Engine& operator*() { return *engine; }
    Engine* operator->() { return engine.get(); }

    /// Runs `count` frames of `dt` seconds each.
    void Run(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine->RunFrame(dt);
    }
    /// Runs frames of `dt` until `seconds` of unscaled time have passed.
    void RunFor(double seconds, float dt = 1.0f / 60.0f) { Run(static_cast<int>(seconds / dt + 0.5), dt); }
};

}  // namespace ls::test
