/*
 * Loads Level1 with in-memory preferences and runs one frame, then times the canvas's first mesh
 * build apart from its refreshes over 3000 further frames. Engine frames run outside the timed
 * spans, so the figures leave out game logic.
 */
#include "UiFigures.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFonts.h"

namespace ls::bench {

namespace {
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}  // namespace

void UiFigures() {
    auto content = std::make_shared<SceneLibrary>(LS_SOURCE_CONTENT_DIR);
    Engine engine(EngineSetup{content, PrefStore::InMemory(), 1});
    engine.LoadSceneNow("Level1");
    engine.RunFrame(1.0f / 60);
    Canvas* canvas = engine.FindObjectOfType<Canvas>();
    if (!canvas) {
        std::printf("ui: Level1 has no canvas\n");
        return;
    }
    const Vec2 window{1280, 720};
    auto start = std::chrono::steady_clock::now();
    // The fonts are fetched inside the timed span, so whatever they set up on first use counts
    // here and not in the per-frame figure.
    canvas->RefreshMesh(window, UiFonts::Shared());
    double first = Seconds(start);
    std::size_t vertices = canvas->vertices().size();

    // a ride writes the speed and distance labels every frame
    const int frames = 3000;
    double rebuild = 0;
    int changed = 0;
    for (int i = 0; i < frames; ++i) {
        engine.RunFrame(1.0f / 60);
        auto t = std::chrono::steady_clock::now();
        changed += canvas->RefreshMesh(window, UiFonts::Shared());
        rebuild += Seconds(t);
    }
    // The mean divides by every frame, rebuilt or not: 0.03 s over 3000 frames prints as 10.0 us.
    std::printf(
        "ui: first build of the ride's display %.1f ms (%zu vertices, fonts and glyphs included); "
        "per frame %.1f us, rebuilt on %d of %d frames\n",
        1000 * first, vertices, 1e6 * rebuild / frames, changed, frames);
}

}  // namespace ls::bench
