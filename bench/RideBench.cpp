// Whole-ride figures: how many simulated seconds one wall second runs for a headless ride, and how
// long the game takes from process start to its first frame; then the traffic figures. Prints figures;
// never fails on a time. `lanesprinter_bench traffic [CARS...]` prints the ride figure and the traffic
// figures alone; `lanesprinter_bench traffic-cars SECONDS [CARS...]` the game's cars' table alone, each
// count run for that many seconds (short enough for an instruction counter such as callgrind).

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TrafficBench.h"
#include "UiFigures.h"
#include "cli/Ride.h"
#include "platform/core/Log.h"

namespace {

// The process id in the name keeps two benches running at once apart, and a directory left over
// under the same name is simply reused.
std::filesystem::path ScratchDir() {
    auto dir = std::filesystem::temp_directory_path() / ("lanesprinter-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void RideFigures(const std::filesystem::path& data, double seconds) {
    ls::RideOptions options;
    options.scene = "Level1";
    options.seconds = seconds;
    options.autopilot = true;
    options.dataDir = data;
    nlohmann::json report = ls::RunRide(options);
    double wall = report["wall_seconds"].get<double>();
    std::printf(
        "ride %-8s %6.0f s simulated in %7.3f s wall: %8.1f simulated seconds per wall second "
        "(%.3f ms per frame, %lld frames, peak %lld objects)\n",
        report["scene"].get<std::string>().c_str(), seconds, wall, seconds / wall,
        1000.0 * wall / report["frames"].get<double>(), report["frames"].get<long long>(),
        report["objects"]["peak"].get<long long>());
}

// Starts the game as a fresh process for each run, because start-up can't be repeated inside this
// one. `runs` must be at least 1, since the mean divides by it.
void StartupFigures(const std::filesystem::path& data, int runs) {
    double best = 1e9, total = 0, bestProcess = 1e9;
    for (int i = 0; i < runs; ++i) {
        std::string report = (data / "startup.json").string();
        // The single quotes keep a path with spaces as one word for the shell.
        std::string command = std::string(LS_BINARY) + " --headless --seconds 0.02 --data-dir '" +
                              data.string() + "' --report '" + report + "'";
        auto start = std::chrono::steady_clock::now();
        // std::system waits for the child to end. One failed run gives up the whole figure, so no
        // mean is printed over fewer runs than it names.
        if (std::system(command.c_str()) != 0) {
            std::printf("start-up run failed: %s\n", command.c_str());
            return;
        }
        // Read before the report is opened, so parsing isn't counted; the shell and the child's
        // exit are.
        double process = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        FILE* f = std::fopen(report.c_str(), "r");
        nlohmann::json parsed = nlohmann::json::parse(f);
        std::fclose(f);
        double startup = parsed["startup_seconds"].get<double>();
        best = std::min(best, startup);
        bestProcess = std::min(bestProcess, process);
        total += startup;
    }
    std::printf(
        "start-up: process start to first frame %.1f ms best, %.1f ms mean of %d runs; "
        "whole one-frame run %.1f ms best\n",
        1000 * best, 1000 * total / runs, runs, 1000 * bestProcess);
}

}  // namespace

int main(int argc, char** argv) {
    ls::Log::SetLevel(ls::LogLevel::Warning);
    if (argc > 2 && std::string(argv[1]) == "traffic-cars") {
        std::vector<int> counts;
        for (int i = 3; i < argc; ++i)
            if (int count = std::atoi(argv[i]); count > 0) counts.push_back(count);
        ls::PrintTrafficCarFigures(counts.empty() ? std::vector<int>{10, 50, 200, 1000} : counts,
                                   std::max(1, std::atoi(argv[2])));
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "traffic") {
        std::vector<int> counts;
        for (int i = 2; i < argc; ++i)
            if (int count = std::atoi(argv[i]); count > 0) counts.push_back(count);
        auto data = ScratchDir();
        RideFigures(data, 120.0);
        std::filesystem::remove_all(data);
        if (counts.empty())
            ls::PrintTrafficFigures();
        else
            ls::PrintTrafficFigures(counts);
        return 0;
    }
    double seconds = argc > 1 ? std::atof(argv[1]) : 120.0;
    auto data = ScratchDir();
    RideFigures(data, seconds);
    StartupFigures(data, 5);
    ls::bench::UiFigures();
    std::filesystem::remove_all(data);
    ls::PrintTrafficFigures();
    return 0;
}
