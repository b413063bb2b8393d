#include "cli/Cli.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iostream>
#include <optional>

#include "cli/PrefsCommand.h"
#include "cli/Ride.h"
#include "platform/app/Paths.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldValues.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "ride/GameManager.h"

namespace ls {

namespace {

constexpr const char* kUsage =
    "Lane Sprinter " LS_VERSION
    " - ride a motorbike through endless city traffic.\n"
    "\n"
    "Usage:\n"
    "  lanesprinter [--data-dir DIR] [--content DIR] [--scene NAME]\n"
    "      Starts the game.\n"
    "  lanesprinter --headless --scene NAME --seconds S [--seed N] [--fps F] [--data-dir DIR]\n"
    "               [--content DIR] [--autopilot] [--report FILE|-]\n"
    "      Runs a scene with no window and no sound for S seconds of frame time at a fixed frame\n"
    "      time of 1/F s (default 60), as fast as the machine allows, then writes a JSON report\n"
    "      to FILE or, with - (the default), to standard output. --autopilot rides for the player.\n"
    "  lanesprinter prefs list|get KEY|set KEY int|float|string VALUE|wipe [--data-dir DIR]\n"
    "      Lists, reads, writes or wipes the player's stored data.\n"
    "  lanesprinter --help | --version\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR   keep the player's data in DIR instead of the user's data folder\n"
    "  --content DIR    read scenes and templates from DIR instead of the game's content folder\n"
    "  --scene NAME     the scene to run (default Level1)\n"
    "  --seed N         seed of the random numbers, 0 to 4294967295 (default 1)\n";

/// A bad command line: the message is printed with a pointer to --help, and the process exits with 2.
struct UsageError {
    std::string message;
};

struct CommandLine {
    bool help = false, version = false, headless = false, prefs = false;
    bool sawRideOption = false;
    std::optional<std::string> report;
    std::vector<std::string> prefsArgs;
    RideOptions ride;
};

double ParsePositive(const std::string& option, const std::string& value) {
    double number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(number) || number <= 0)
        throw UsageError{option + " needs a number above 0, got '" + value + "'"};
    return number;
}

uint32_t ParseSeed(const std::string& value) {
    uint32_t seed = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
    if (ec != std::errc() || end != value.data() + value.size())
        throw UsageError{"--seed needs a whole number from 0 to 4294967295, got '" + value + "'"};
    return seed;
}

CommandLine Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1] != "-"))
                throw UsageError{arg + " needs a value"};
            return args[++i];
        };
        if (cl.prefs && arg != "--data-dir") {
            cl.prefsArgs.push_back(arg);
        } else if (arg == "prefs" && i == 0) {
            cl.prefs = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--version") {
            cl.version = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--data-dir") {
            cl.ride.dataDir = value();
        } else if (arg == "--content") {
            cl.ride.contentDir = value();
            if (!std::filesystem::is_directory(cl.ride.contentDir / "scenes"))
                throw UsageError{"--content '" + cl.ride.contentDir.string() +
                                 "' is not a content folder (it has no scenes/ folder)"};
        } else if (arg == "--scene") {
            cl.ride.scene = value();
            if (cl.ride.scene.empty() || cl.ride.scene.find_first_of("/\\") != std::string::npos ||
                cl.ride.scene.find("..") != std::string::npos)
                throw UsageError{"--scene needs a scene name like Level1, got '" + cl.ride.scene + "'"};
        } else if (arg == "--seconds") {
            cl.ride.seconds = ParsePositive(arg, value());
            cl.sawRideOption = true;
        } else if (arg == "--fps") {
            cl.ride.fps = ParsePositive(arg, value());
            if (cl.ride.fps > 1000) throw UsageError{"--fps is at most 1000, got '" + args[i] + "'"};
            cl.sawRideOption = true;
        } else if (arg == "--seed") {
            cl.ride.seed = ParseSeed(value());
        } else if (arg == "--autopilot") {
            cl.ride.autopilot = true;
            cl.sawRideOption = true;
        } else if (arg == "--report") {
            cl.report = value();
            cl.sawRideOption = true;
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    if (cl.sawRideOption && !cl.headless)
        throw UsageError{"--seconds, --fps, --autopilot and --report go with --headless"};
    if (cl.headless && cl.ride.seconds <= 0) throw UsageError{"--headless needs --seconds S"};
    return cl;
}

int WriteReport(const nlohmann::json& report, const std::string& target) {
    std::string text = report.dump(2) + "\n";
    if (target == "-") {
        std::cout << text << std::flush;
        return 0;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "lanesprinter: cannot write the report to '" << target << "'\n";
        return 1;
    }
    return 0;
}

std::atomic<bool> gStop{false};

int Play(const RideOptions& base) {
    // the window, drawing and sound come with the renderer; until then the ride runs in real time
    // on the terminal, ridden by the autopilot
    RideOptions options = base;
    options.realTime = true;
    options.autopilot = true;
    std::signal(SIGINT, [](int) { gStop = true; });
    std::signal(SIGTERM, [](int) { gStop = true; });
    std::cout << "Lane Sprinter " LS_VERSION ": riding " << options.scene
              << " in real time with the autopilot (no window yet). Ctrl+C stops.\n";
    long long frames = 0;
    auto status = [&](Engine& engine) {
        if (++frames % static_cast<long long>(options.fps) == 0)
            if (GameManager* m = GameManager::Instance) {
                auto text = [](const Ref<Label>& l) { return l ? l->text : std::string("-"); };
                std::cout << "\r" << text(m->currentSpeedText) << "  " << text(m->distanceText) << "  score "
                          << text(m->scoreText) << "     " << std::flush;
                if (m->ended()) return false;
            }
        return !gStop.load();
    };
    nlohmann::json report = RunRide(options, status);
    const auto& labels = report["labels"];
    if (report["ended"].get<bool>())
        std::cout << "\nRide over: " << labels.value("_TotalDollar", std::string("0"))
                  << " coins earned; balance " << report["prefs_after"].value("Dollars", 0) << ".\n";
    else
        std::cout << "\nStopped after " << labels.value("distanceText", std::string("0.000 KM")) << ", score "
                  << labels.value("scoreText", std::string("0")) << ".\n";
    return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    try {
        cl = Parse(args);
    } catch (const UsageError& e) {
        std::cerr << "lanesprinter: " << e.message << " (see lanesprinter --help)\n";
        return 2;
    }
    if (cl.help) {
        std::cout << kUsage;
        return 0;
    }
    if (cl.version) {
        std::cout << "lanesprinter " LS_VERSION "\n";
        return 0;
    }
    std::filesystem::path dataDir = cl.ride.dataDir.empty() ? DefaultDataDir() : cl.ride.dataDir;
    if (cl.prefs) return RunPrefsCommand(cl.prefsArgs, dataDir, std::cout, std::cerr);
    cl.ride.dataDir = dataDir;
    try {
        if (!cl.headless) return Play(cl.ride);
        return WriteReport(RunRide(cl.ride), cl.report.value_or("-"));
    } catch (const ContentError& e) {
        std::cerr << "lanesprinter: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "lanesprinter: internal error: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace ls
