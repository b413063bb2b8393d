// Rendered-ride figures on this machine's GL (llvmpipe with no GPU), all at 1280×720 with no display
// (SDL's offscreen driver): frames per second of Level1 at every quality and of a stand-in city at
// quality 0, 2 and 4 (4 and up with sun shadows), then on two cores (LS_BENCH_CORES, default 0,1)
// Level1 at quality 0, 2 and 4 and the city at 0; the processor time a frame takes over all threads
// (what the frame costs however busy the machine is), the time from process start to the first drawn
// frame, and the peak resident memory. Each figure comes from a fresh process. Prints figures; never
// fails on a time.
//
//   lanesprinter_render_bench [FRAMES]      all figures (FRAMES per run, default 120: the first two
//                                           seconds of the ride, behind the chase camera)
//   lanesprinter_render_bench --run SCENE QUALITY FRAMES [PNG]   one run, as JSON (used by the above);
//                                                                 keeps the last frame in PNG if given
//   lanesprinter_render_bench --run-dry SCENE QUALITY FRAMES [PNG]  the same with reflections switched off,
//                                                                 for what the wet road's reflection costs

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCity.h"
#include "app/Session.h"
#include "platform/app/App.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/render/Quality.h"
#include "platform/scenes/SceneLibrary.h"

namespace {

int RunOnce(const std::string& scene, int quality, int frames, const char* keep, bool reflections) {
    ls::Log::SetLevel(ls::LogLevel::Warning);
    ls::QualitySettings::SetLevel(quality);
    ls::AppOptions app;
    const std::filesystem::path picture =
        keep ? std::filesystem::path(keep)
             : std::filesystem::temp_directory_path() /
                   ("lanesprinter-bench-" + std::to_string(::getpid()) + ".png");
    app.picture = ls::PictureOptions{picture, frames};
    ls::RideOptions ride;
    ride.scene = scene;
    ride.autopilot = true;
    ride.dataDir =
        std::filesystem::temp_directory_path() / ("lanesprinter-bench-" + std::to_string(::getpid()));
    ride.quality = quality;
    ls::Session session(ls::SessionMode::Picture, ride);
    ls::AppResult result = session.Run(app, [&](ls::Engine& engine) {
        if (scene == "City")
            ls::bench::BuildCity(engine);
        else
            session.Start(engine);
        if (!reflections) ls::QualitySettings::SetReflections(false);
    });
    std::filesystem::remove_all(ride.dataDir);
    if (!keep) std::filesystem::remove(picture);
    if (result.status != ls::AppStatus::Done) {
        std::fprintf(stderr, "render run failed: %s\n", result.message.c_str());
        return 1;
    }
    ls::Json out = {
        {"fps", result.framesPerSecond},           {"cpu_ms", 1000 * result.processorSecondsPerFrame},
        {"first_frame", result.firstFrameSeconds}, {"draws", result.lastFrame.drawCalls},
        {"triangles", result.lastFrame.triangles}, {"device", result.device}};
    std::printf("%s\n", out.dump().c_str());
    return 0;
}

struct Figures {
    ls::Json run;
    long peakKilobytes = 0;
    bool ok = false;
};

/// Runs this program again for one figure, with `prefix` (e.g. taskset) in front, and reads its JSON.
Figures RunChild(const std::string& self, const std::vector<std::string>& prefix, const std::string& scene,
                 int quality, int frames, bool reflections = true) {
    Figures f;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return f;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<std::string> words = prefix;
        for (const std::string& w : {self, std::string(reflections ? "--run" : "--run-dry"), scene,
                                     std::to_string(quality), std::to_string(frames)})
            words.push_back(w);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return f;
    f.run = ls::Json::parse(text, nullptr, false);
    f.peakKilobytes = usage.ru_maxrss;
    f.ok = !f.run.is_discarded();
    return f;
}

void Print(const char* label, const Figures& f) {
    if (!f.ok) {
        std::printf("%-44s failed\n", label);
        return;
    }
    std::printf(
        "%-44s %7.1f fps  %6.1f ms processor a frame  first frame %6.3f s  peak %6.1f MB  (%d draws, %lld "
        "triangles)\n",
        label, f.run["fps"].get<double>(), f.run["cpu_ms"].get<double>(), f.run["first_frame"].get<double>(),
        f.peakKilobytes / 1024.0, f.run["draws"].get<int>(), f.run["triangles"].get<long long>());
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 5 || argc == 6) && (std::string(argv[1]) == "--run" || std::string(argv[1]) == "--run-dry"))
        return RunOnce(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argc == 6 ? argv[5] : nullptr,
                       std::string(argv[1]) == "--run");
    const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 120;
    // no display: the offscreen driver, as on a build machine
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const Figures probe = RunChild(self, {}, "City", 0, 2);
    std::printf("1280x720, offscreen, %s, %d frames per run\n",
                probe.ok ? probe.run["device"].get<std::string>().c_str() : "no GL", frames);
    // the game's own level at every quality, the stand-in city at three
    for (int quality = 0; quality < ls::kQualityLevelCount; ++quality) {
        const std::string label = "Level1, quality " + std::to_string(quality);
        Print(label.c_str(), RunChild(self, {}, "Level1", quality, frames));
    }
    for (int quality : {0, 2, 4}) {
        const std::string label = "City, quality " + std::to_string(quality);
        Print(label.c_str(), RunChild(self, {}, "City", quality, frames));
    }
    // the wet road's reflection: the same rides with it switched off
    for (int quality : {2, 4}) {
        const std::string label = "Level1, quality " + std::to_string(quality) + ", reflections off";
        Print(label.c_str(), RunChild(self, {}, "Level1", quality, frames, false));
    }
    // a two-core machine: two cores (LS_BENCH_CORES, default 0,1), and llvmpipe told to use two threads
    const char* chosen = std::getenv("LS_BENCH_CORES");
    const std::string cores = chosen && *chosen ? chosen : "0,1";
    setenv("LP_NUM_THREADS", "2", 1);
    for (int quality : {0, 2, 4}) {
        const std::string label =
            "Level1, quality " + std::to_string(quality) + ", two cores (taskset -c " + cores + ")";
        Print(label.c_str(), RunChild(self, {"taskset", "-c", cores}, "Level1", quality, frames));
    }
    Print(("City, quality 0, two cores (taskset -c " + cores + ")").c_str(),
          RunChild(self, {"taskset", "-c", cores}, "City", 0, frames));
    return 0;
}
