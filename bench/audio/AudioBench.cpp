// What the audio device costs the main loop per frame: the sync of N registered sources, some of them
// playing and moving, and OpenAL's mixing of a frame (which a sound card's own thread does in the game).
// Prints figures; never fails on a time.

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"

namespace {

using namespace ls;
using Clock = std::chrono::steady_clock;

struct Figures {
    double syncMicros;
    int changes;
};

/// Microseconds per EndFrame over `frames` frames, with `playing` of `count` sources playing and, when
/// `moving`, every playing source moved before each frame.
Figures Measure(AudioOptions::Output output, int count, int playing, bool moving, int frames = 600) {
    AudioOptions options;
    options.output = output;
    options.deviceName = "no such device";  // for Speakers: falls back to silent, so only the sync is timed
    auto device = std::make_shared<OpenAlDevice>(options);
    auto content = std::make_shared<SceneLibrary>(LS_SOURCE_CONTENT_DIR);
    Engine engine(EngineSetup{content, PrefStore::InMemory(), 1, {device}});
    AudioClipRef clip = AudioClips::Find("EngineLoop");
    clip->samples();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < count; ++i) {
        GameObject& go = engine.CreateObject("Source");
        go.transform().SetPosition({static_cast<float>(i % 40) - 20, 0, static_cast<float>(i / 40) * 5});
        auto& s = go.AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.loop = true;
        s.clip = clip;
        s.spatialBlend = 1;
        if (i < playing) s.Play();
        sources.push_back(&s);
    }
    engine.RunFrame(1.0f / 60);
    double total = 0;
    int changes = 0;
    for (int f = 0; f < frames; ++f) {
        if (moving)
            for (int i = 0; i < playing; ++i) {
                Transform& t = sources[static_cast<std::size_t>(i)]->transform();
                t.SetPosition(t.position() + Vec3{0, 0, (i % 2 ? 1.0f : -1.0f) * 0.5f});
            }
        auto start = Clock::now();
        device->EndFrame(engine);
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        changes += device->stats().changes;
    }
    return {total / frames, changes / frames};
}

}  // namespace

int main() {
    Log::SetLevel(LogLevel::Error);
    std::printf(
        "audio device, main-loop cost of one frame's sync (microseconds), 32 voices playing at most:\n");
    std::printf("%8s %10s %14s %14s %16s\n", "sources", "all quiet", "32 playing", "32 moving",
                "calls/frame");
    for (int n : {10, 100, 1000, 5000}) {
        Figures quiet = Measure(AudioOptions::Output::Speakers, n, 0, false);
        Figures still = Measure(AudioOptions::Output::Speakers, n, std::min(n, 32), false);
        Figures moving = Measure(AudioOptions::Output::Speakers, n, std::min(n, 32), true);
        std::printf("%8d %10.2f %14.2f %14.2f %16d\n", n, quiet.syncMicros, still.syncMicros,
                    moving.syncMicros, moving.changes);
    }
    for (int playing : {1, 8, 32}) {
        Figures mixed = Measure(AudioOptions::Output::Loopback, playing, playing, true, 300);
        std::printf("OpenAL mixing 1/60 s of %2d moving voices at 44100 Hz: %.1f microseconds per frame\n",
                    playing, mixed.syncMicros);
    }
    return 0;
}
