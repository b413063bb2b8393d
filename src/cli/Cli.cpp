/*
 * Turns the command line into one run of the game and its outcome into an exit status.
 * RunCommandLine has Parse fill a CommandLine, answers help, version and prefs at once, then loads
 * a recorded ride or a script into the RideOptions. The ride goes to Play for a window or picture,
 * or to RunRide when headless. Output files are tested before the ride, so an unusable target
 * costs no simulation, and problems found afterwards are printed and mapped to a status. Bad
 * arguments travel as a UsageError thrown out of Parse and end in status 2.
 */
#include "cli/Cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "cli/PrefsCommand.h"
#include "cli/Ride.h"
#include "data/PrefKeys.h"
#include "platform/app/App.h"
#include "platform/app/AppInfo.h"
#include "platform/app/InputScript.h"
#include "platform/app/Paths.h"
#include "platform/app/RideRecording.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldValues.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Quality.h"

namespace ls {

namespace {

// LS_VERSION has to be a string literal, since it is joined to its neighbours at compile time. The
// ranges and defaults in this text are typed by hand: a change to kMaxSeconds, kMaxFps,
// kQualityLevelCount, the picture size limits or the 120 default frames has to be repeated here.
constexpr const char* kUsage =
    "Lane Sprinter " LS_VERSION
    " - ride a motorbike through endless city traffic.\n"
    "\n"
    "Usage:\n"
    "  lanesprinter [--data-dir DIR] [--content DIR] [--scene NAME] [--size WxH] [--quality Q]\n"
    "               [--fps-cap N] [--autopilot [--retry]] [--script FILE] [--record-ride FILE]\n"
    "               [--replay FILE]\n"
    "      Starts the game in a window (F11 switches to full screen) at the garage, or in the scene\n"
    "      named; the controls are in the README and in controls.ini in the data folder.\n"
    "      --autopilot rides for you in a ride's scene (--scene Level1).\n"
    "  lanesprinter --screenshot FILE [--frames N] [--size WxH] [--quality Q] [--scene NAME]\n"
    "               [--autopilot] [--seed N] [--report FILE|-]\n"
    "      Renders N frames (default 120) of the scene at a fixed 1/60 s and writes the last one to\n"
    "      FILE as a PNG; needs no display. --report writes the frame rate and start-up time.\n"
    "  lanesprinter --headless --scene NAME --seconds S [--seed N] [--fps F] [--data-dir DIR]\n"
    "               [--content DIR] [--autopilot [--retry]] [--report FILE|-] [--record-sound FILE]\n"
    "               [--script FILE] [--record-ride FILE]\n"
    "  lanesprinter --headless --replay FILE [--data-dir DIR] [--report FILE|-]\n"
    "      Runs a scene with no window and no sound for S seconds of frame time at a fixed frame\n"
    "      time of 1/F s (default 60), as fast as the machine allows, then writes a JSON report\n"
    "      to FILE or, with - (the default), to standard output. --autopilot rides for the player;\n"
    "      with --retry it presses Retry whenever a ride ends, so one run rides many rides.\n"
    "  lanesprinter prefs list|get KEY|set KEY int|float|string VALUE|wipe [--data-dir DIR]\n"
    "      Lists, reads, writes or wipes the player's stored data.\n"
    "  lanesprinter --help | --version\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR   keep the player's data in DIR instead of the user's data folder\n"
    "  --content DIR    read scenes and templates from DIR instead of the game's content folder\n"
    "  --settings FILE  read the build's settings (store links, services' addresses, the local ad\n"
    "                   network's fill and delays) from FILE instead of the content folder's settings.json\n"
    "  --scene NAME     the scene to start in, e.g. Level1 (default Start, which loads the garage)\n"
    "  --seconds S      frame time to simulate, above 0 and at most 86400 (one day)\n"
    "  --fps F          frames per second of frame time, 3 to 1000 (default 60)\n"
    "  --seed N         seed of the random numbers, 0 to 4294967295 (default 1)\n"
    "  --size WxH       window or picture size in pixels, 16 to 8192 each (default 1280x720)\n"
    "  --quality Q      graphics quality 0 (fastest) to 5 (finest); default the stored setting\n"
    "  --fps-cap N      at most N frames per second instead of following the display (vsync)\n"
    "  --record-sound FILE  write the ride's sound to FILE (a 16-bit stereo WAV) instead of playing it,\n"
    "                   in the ride's own time however fast it runs\n"
    "  --script FILE    play the timed actions of FILE against the game, one a line:\n"
    "                     at SECONDS key NAME down|up|tap   (key names as in controls.ini: W, Escape)\n"
    "                     at SECONDS press LABEL-OR-NAME    (the one shown, usable button)\n"
    "                     at SECONDS invoke Component.Operation [ARG]   (opens its panel first)\n"
    "                     at SECONDS quit\n"
    "                   SECONDS of unscaled frame time since the start; # starts a comment. A line\n"
    "                   that cannot be read or carried out fails the run (status 1), naming it\n"
    "  --record-ride FILE  write what it takes to ride the same ride again: the seed, the scene, the\n"
    "                   stored settings at the start and every frame's input and frame time\n"
    "  --replay FILE    ride a recorded ride again (headless with its frame times, to the same report),\n"
    "                   on a fresh data folder: a new temporary one unless --data-dir names an empty one\n"
    "\n"
    "Exit status: 0 done; 1 failed (a malformed scene, script or recorded ride, a script line that\n"
    "cannot be carried out, a report, picture, sound recording or output\n"
    "that cannot be written); 2 bad usage; 3 the player's data could not be opened or saved.\n";

// The longest headless ride, in seconds of frame time: a day.
constexpr double kMaxSeconds = 86400;
// Bounds --fps only; --fps-cap passes its own limit of 1000 to ParseWhole.
constexpr double kMaxFps = 1000;

/// A bad command line: the message is printed with a pointer to --help, and the process exits with 2.
struct UsageError {
    // Holds neither the program's name nor a line end; RunCommandLine adds both around it, along
    // with the pointer to --help.
    std::string message;
};

// What Parse read, before any recording or script is loaded. An optional tells an option left out
// from one given with its default value, which the checks at the end of Parse depend on; options
// stored straight into `ride` need a separate saw flag where that difference matters.
struct CommandLine {
    bool help = false, version = false, headless = false, prefs = false;
    // Set by --seconds and --fps, the two options that make sense only with --headless.
    bool sawRideOption = false;
    std::optional<std::string> report;
    // The words after `prefs` in their order, without --data-dir and its folder; RunPrefsCommand
    // interprets them.
    std::vector<std::string> prefsArgs;
    RideOptions ride;
    // the window and pictures
    std::optional<std::filesystem::path> screenshot;
    // Only the file names. RunCommandLine loads the files and puts the results into ride.script
    // and ride.replay.
    std::optional<std::filesystem::path> script, replay;
    // Needed because `ride` has defaults for these: --seed 1 equals the default seed, yet must
    // still be refused beside --replay.
    bool sawDataDir = false, sawSeed = false, sawScene = false;
    std::optional<int> frames, quality, fpsCap;
    std::optional<std::pair<int, int>> size;
};

// Accepts a value only if the number uses up the whole text: for "12x" from_chars stops at the x,
// so `end` falls short and the value is refused. Empty text, a leading space or a plus sign, and a
// number too big for int are refused as well. Both bounds are inclusive.
int ParseWhole(const std::string& option, const std::string& value, int low, int high) {
    int number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || number < low || number > high)
        throw UsageError{option + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", got '" + value + "'"};
    return number;
}

// Splits at the first x, so 1280x720 gives 1280 and 720. With 1280x720x2 the second part is
// "720x2", which ParseWhole refuses.
std::pair<int, int> ParseSize(const std::string& value) {
    const std::size_t x = value.find('x');
    const std::string problem =
        "--size needs WIDTHxHEIGHT in pixels from 16 to 8192, like 1280x720, got '" + value + "'";
    if (x == std::string::npos) throw UsageError{problem};
    try {
        return {ParseWhole("--size", value.substr(0, x), 16, 8192),
                ParseWhole("--size", value.substr(x + 1), 16, 8192)};
    } catch (const UsageError&) {
        // The message about one half is replaced by the one that quotes the whole value and shows
        // the expected form.
        throw UsageError{problem};
    }
}

// The isfinite test is needed because from_chars also reads "inf" and "nan" as numbers. A nan
// would slip past `number <= 0` and past the callers' upper limits, since comparisons with it are
// false.
double ParsePositive(const std::string& option, const std::string& value) {
    double number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(number) || number <= 0)
        throw UsageError{option + " needs a number above 0, got '" + value + "'"};
    return number;
}

// The lowest frame rate whose frame the engine runs in full: a longer frame is cut to the engine's
// longest, and the ride would simulate less time than it reports.
double LowestFps() {
    // The small subtraction absorbs rounding in the quotient: 3.0000001 would otherwise be rounded
    // up to 4 and shut out a rate of 3.
    return std::ceil(1.0 / Time{}.maximumDeltaTime - 1e-6);
}

// For limits in messages: std::to_string on the double itself would give "86400.000000" instead of
// "86400". A fraction is cut off, so this suits whole values only.
std::string Whole(double number) {
    return std::to_string(static_cast<long long>(number));
}

std::filesystem::path ParseFolder(const std::string& option, const std::string& value) {
    // an empty folder would silently mean the default one: the player's real data or content
    if (value.empty()) throw UsageError{option + " needs a folder, got ''"};
    return value;
}

// Only emptiness is checked here; whether the file can be read or written is found out later, by
// code that knows which of the two is wanted.
std::string ParseFileName(const std::string& option, const std::string& value) {
    if (value.empty()) throw UsageError{option + " needs a file name, got ''"};
    return value;
}

// from_chars into an unsigned type refuses a minus sign and reports 4294967296 as out of range, so
// no separate bounds test is needed.
uint32_t ParseSeed(const std::string& value) {
    uint32_t seed = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
    if (ec != std::errc() || end != value.data() + value.size())
        throw UsageError{"--seed needs a whole number from 0 to 4294967295, got '" + value + "'"};
    return seed;
}

// Works in two passes: the loop reads each option by itself, then the checks below it judge
// combinations. Keeping them apart makes the order of options irrelevant, so --fps may come before
// --headless. When an option with a value is repeated, the last one wins. Throws UsageError at the
// first problem, even when --help was also given.
CommandLine Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the current option's value and moves `i` onto it, so it must
        // be called exactly once for an option that has a value. `arg` still refers to the option
        // afterwards, while args[i] is the value; the messages below use both.
        auto value = [&]() -> const std::string& {
            // A following word that begins with two dashes counts as the next option, so "--report
            // --seed 5" complains about --report instead of making a file called --seed. A single
            // "-" passes, as --report needs it.
            if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1] != "-"))
                throw UsageError{arg + " needs a value"};
            return args[++i];
        };
        // Must stay the first branch: once `prefs` was seen, words such as --help or a value like
        // -5 belong to the prefs command and must not be read as options of the game. Only
        // --data-dir keeps its usual meaning.
        if (cl.prefs && arg != "--data-dir") {
            cl.prefsArgs.push_back(arg);
        } else if (arg == "prefs" && i == 0) {
            // Recognised only as the first word; anywhere else it falls through to the unknown
            // option error.
            cl.prefs = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--version") {
            cl.version = true;
        } else if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--data-dir") {
            cl.ride.dataDir = ParseFolder(arg, value());
            cl.sawDataDir = true;
        } else if (arg == "--content") {
            cl.ride.contentDir = ParseFolder(arg, value());
            if (!std::filesystem::is_directory(cl.ride.contentDir / "scenes"))
                throw UsageError{"--content '" + cl.ride.contentDir.string() +
                                 "' is not a content folder (it has no scenes/ folder)"};
        } else if (arg == "--settings") {
            cl.ride.settingsFile = ParseFileName(arg, value());
            // With the error code overload a path that cannot be examined counts as not being a
            // file and gets the usage message, instead of throwing a filesystem error that the
            // caller's UsageError handler would not catch.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(cl.ride.settingsFile, ec))
                throw UsageError{"--settings '" + cl.ride.settingsFile.string() + "' is not a file"};
        } else if (arg == "--scene") {
            cl.ride.scene = value();
            cl.sawScene = true;
            // Slashes, backslashes and ".." are refused so that the value stays a bare scene name
            // and cannot point into another folder.
            if (cl.ride.scene.empty() || cl.ride.scene.find_first_of("/\\") != std::string::npos ||
                cl.ride.scene.find("..") != std::string::npos)
                throw UsageError{"--scene needs a scene name like Level1, got '" + cl.ride.scene + "'"};
        } else if (arg == "--seconds") {
            // ParsePositive refuses 0, so a `seconds` of 0 after parsing means that the option was
            // not given; the --headless check below relies on this.
            cl.ride.seconds = ParsePositive(arg, value());
            if (cl.ride.seconds > kMaxSeconds)
                throw UsageError{"--seconds is at most " + Whole(kMaxSeconds) + " (one day), got '" +
                                 args[i] + "'"};
            cl.sawRideOption = true;
        } else if (arg == "--fps") {
            cl.ride.fps = ParsePositive(arg, value());
            if (cl.ride.fps > kMaxFps)
                throw UsageError{"--fps is at most " + Whole(kMaxFps) + ", got '" + args[i] + "'"};
            // With a lowest rate of 3, --fps 2 would ask for frames of 0.5 s, longer than the
            // engine's longest of 1/3 s.
            if (cl.ride.fps < LowestFps())
                throw UsageError{"--fps is at least " + Whole(LowestFps()) +
                                 " (the engine's longest frame is 1/" + Whole(LowestFps()) + " s), got '" +
                                 args[i] + "'"};
            cl.sawRideOption = true;
        } else if (arg == "--seed") {
            cl.ride.seed = ParseSeed(value());
            cl.sawSeed = true;
        } else if (arg == "--autopilot") {
            cl.ride.autopilot = true;
        } else if (arg == "--retry") {
            cl.ride.retry = true;
        } else if (arg == "--record-sound") {
            cl.ride.recordSound = ParseFileName(arg, value());
        } else if (arg == "--record-ride") {
            cl.ride.recordRide = ParseFileName(arg, value());
        } else if (arg == "--replay") {
            cl.replay = ParseFileName(arg, value());
        } else if (arg == "--script") {
            cl.script = ParseFileName(arg, value());
        } else if (arg == "--report") {
            cl.report = value();
            if (cl.report->empty()) throw UsageError{"--report needs a file name or -, got ''"};
        } else if (arg == "--screenshot") {
            cl.screenshot = ParseFileName(arg, value());
        } else if (arg == "--frames") {
            cl.frames = ParseWhole(arg, value(), 1, 100000);
        } else if (arg == "--size") {
            cl.size = ParseSize(value());
        } else if (arg == "--quality") {
            // The highest level follows from the number of levels, because they count from 0.
            cl.quality = ParseWhole(arg, value(), 0, kQualityLevelCount - 1);
        } else if (arg == "--fps-cap") {
            cl.fpsCap = ParseWhole(arg, value(), 1, 1000);
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }
    if (cl.sawRideOption && !cl.headless) throw UsageError{"--seconds and --fps go with --headless"};
    // Past this check, a report without --headless belongs to a picture, which is why Play tests
    // the report's target only in its picture branch.
    if (cl.report && !cl.headless && !cl.screenshot)
        throw UsageError{"--report goes with --headless or --screenshot"};
    // The recording supplies the seed, scene, frame rate and input, so options that would set them
    // are refused instead of being silently overridden.
    if (cl.replay) {
        if (cl.sawRideOption || cl.sawSeed || cl.sawScene || cl.ride.autopilot || cl.script ||
            !cl.ride.recordRide.empty())
            throw UsageError{
                "--replay rides as recorded: not with --seconds, --fps, --seed, --scene, "
                "--autopilot, --script or --record-ride"};
        if (cl.screenshot) throw UsageError{"--replay goes with the window or --headless, not --screenshot"};
    }
    if (cl.script && cl.screenshot) throw UsageError{"--script goes with the window or --headless"};
    if (!cl.ride.recordRide.empty() && cl.screenshot)
        throw UsageError{"--record-ride goes with the window or --headless"};
    // Zero seconds would mean a run without end, and a headless ride has no window to close. A
    // replay is exempt because its length comes from the recording.
    if (cl.headless && cl.ride.seconds <= 0 && !cl.replay) throw UsageError{"--headless needs --seconds S"};
    if (cl.ride.retry && !cl.ride.autopilot) throw UsageError{"--retry goes with --autopilot"};
    if (cl.headless && cl.screenshot) throw UsageError{"--headless and --screenshot do not go together"};
    // Stands before the --frames check below, so that --headless --frames is told about the real
    // clash and not advised to use --screenshot.
    if (cl.headless && (cl.size || cl.quality || cl.fpsCap || cl.frames))
        throw UsageError{"--size, --quality, --fps-cap and --frames draw pictures: not with --headless"};
    if (cl.frames && !cl.screenshot) throw UsageError{"--frames goes with --screenshot"};
    if (cl.fpsCap && cl.screenshot) throw UsageError{"--fps-cap goes with the window, not --screenshot"};
    return cl;
}

std::string ReportName(const std::string& target) {
    return target == "-" ? std::string("standard output") : "'" + target + "'";
}

// Why a file cannot be written at `file`, or nothing when it can, as far as can be told before writing.
std::optional<std::string> FileProblem(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    // A bare name like ride.png has an empty parent path; it is written to the current folder, so
    // that is the folder to test.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    if (fs::is_directory(file, ec)) return "it is a folder";
    if (!fs::is_directory(folder, ec)) return "folder " + folder.string() + " does not exist";
    // An existing file is tested for its own write permission. A new one depends on its folder,
    // where creating an entry takes both write and search permission.
    if (fs::exists(file, ec)) {
        if (::access(file.c_str(), W_OK) != 0)
            return std::string("it cannot be written: ") + std::strerror(errno);
    } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "folder " + folder.string() + " cannot be written: " + std::strerror(errno);
    }
    return std::nullopt;
}

// Why the report cannot be written to `target`, or nothing when it can. Checked before the ride, so
// that no ride runs (and pays) for a report that is then lost.
std::optional<std::string> ReportProblem(const std::string& target) {
    if (target == "-") {
        // Asking for the descriptor's flags fails when standard output is closed, and it writes
        // nothing, so the report's output stays untouched.
        if (::fcntl(STDOUT_FILENO, F_GETFL) == -1) return "it is closed";
        return std::nullopt;
    }
    return FileProblem(target);
}

// Returns the exit status along with printing, so that callers can return the call itself; the
// other Cannot functions work the same way.
int CannotRecordSound(const std::filesystem::path& file, const std::string& why) {
    std::cerr << "lanesprinter: cannot record the sound to '" << file.string() << "': " << why << "\n";
    return 1;
}

// The sound file, like the report, is checked before the ride: no ride runs for a recording that
// cannot be kept.
std::optional<int> CheckSoundFile(const RideOptions& ride) {
    // An empty result means carry on; a value is the exit status, with the message already
    // printed.
    if (ride.recordSound.empty()) return std::nullopt;
    if (auto problem = FileProblem(ride.recordSound)) return CannotRecordSound(ride.recordSound, *problem);
    return std::nullopt;
}

int CannotRecordRide(const std::filesystem::path& file, const std::string& why) {
    std::cerr << "lanesprinter: cannot record the ride to '" << file.string() << "': " << why << "\n";
    return 1;
}

// Whether the store in the data folder has the keyboard controls switched on (a missing store has not).
bool KeyboardControls(const std::filesystem::path& dataDir) {
    std::string error;
    const auto entries = PrefStore::ReadFile(PrefsFile(dataDir), error);
    // A store that cannot be read counts as having the controls off, just like a missing one; the
    // reason in `error` is dropped.
    if (!entries) return false;
    // The first entry with the key decides, and it must be an Int: the same number stored as a
    // float or a string does not count.
    for (const PrefEntry& e : *entries)
        if (e.key == keys::kUseKeyboard) return e.type == PrefType::Int && e.intValue == keys::kYes;
    return false;
}

/// A folder of its own under the system's temporary folder, removed with what it holds when done.
struct TemporaryFolder {
    // Stays empty when the folder could not be made. The caller has to check this, as the
    // constructor does not throw.
    std::filesystem::path path;
    TemporaryFolder() {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "lanesprinter-replay-XXXXXX").string();
        // mkdtemp creates the folder and replaces the six X characters in `pattern` itself, so
        // `path` takes the finished name.
        if (!ec && ::mkdtemp(pattern.data())) path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        // The error is ignored on purpose of the overload: a destructor must not throw, and a
        // folder left behind does not change the ride's result.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    // A copy would own the same folder, and the first of the two to go would delete it under the
    // other.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

int CannotWriteReport(const std::string& target, const std::string& why) {
    std::cerr << "lanesprinter: cannot write the report to " << ReportName(target) << ": " << why << "\n";
    return 1;
}

int WriteReport(const nlohmann::json& report, const std::string& target) {
    // a stored string need not be UTF-8: its invalid bytes are shown as U+FFFD, never refused
    const std::string text = report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (target == "-") {
        // The flush comes before the test because buffered text has not met the real output yet; a
        // full disk would otherwise go unnoticed.
        std::cout << text << std::flush;
        if (!std::cout) return CannotWriteReport(target, "the write failed");
        return 0;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed by hand so that the last buffered bytes are written while the stream can still be
    // asked whether that worked; the destructor would swallow the error.
    out.close();
    if (!out) return CannotWriteReport(target, "the write failed");
    return 0;
}

// A ride whose changes to the player's data did not all reach the file fails, after its report.
int RideStatus(const nlohmann::json& report) {
    // A report without "prefs_saved" counts as not saved, so success has to be stated for the
    // status to be 0.
    if (report.value("prefs_saved", false)) return 0;
    std::cerr << "lanesprinter: the player's data was not saved: "
              << report.value("prefs_problem", std::string("unknown reason")) << "\n";
    return 3;
}

/// The game in its window, or a picture of a ride.
int Play(const CommandLine& cl) {
    // A copy, since `cl` is const and the quality and window size still have to be filled in
    // before the Session takes its options.
    RideOptions ride = cl.ride;
    ride.quality = cl.quality;
    AppOptions app;
    // Writes both halves of the pair straight into the window options. Without --size they keep
    // the defaults of AppOptions, and the lines below pass on whichever size applies.
    if (cl.size) std::tie(app.window.width, app.window.height) = *cl.size;
    ride.windowWidth = app.window.width;
    ride.windowHeight = app.window.height;
    if (cl.screenshot) {
        app.picture = PictureOptions{*cl.screenshot, cl.frames.value_or(120)};
        if (cl.report)
            if (auto problem = ReportProblem(*cl.report)) return CannotWriteReport(*cl.report, *problem);
    } else {
        // 0 stands for no cap, which leaves the pace to the display.
        app.fpsCap = cl.fpsCap.value_or(0);
    }
    if (auto failed = CheckSoundFile(ride)) return *failed;
    Session session(cl.screenshot ? SessionMode::Picture : SessionMode::Window, ride);
    const std::shared_ptr<PrefStore>& prefs = session.prefs();
    // Exceptions, such as a ContentError from a broken scene, pass through here to the handlers in
    // RunCommandLine, so the rest of this function deals only with runs that returned.
    AppResult result = session.Run(app);
    // Comes before the checks that return early, so a ride whose script or game failed still gets
    // its recording finished and put in place.
    if (std::string problem = session.FinishRecording(); !problem.empty())
        return CannotRecordRide(ride.recordRide, problem);
    if (const std::string failure = session.ScriptFailure(); !failure.empty()) {
        std::cerr << "lanesprinter: " << failure << "\n";
        return 1;
    }
    if (const std::string failure = session.GameFailure(); !failure.empty()) {
        std::cerr << "lanesprinter: " << failure << "\n";
        return 1;
    }
    // NoDisplay and PictureNotWritten end here with status 1 and no report, as there are no
    // finished frames to describe.
    switch (result.status) {
        case AppStatus::NoDisplay:
            if (cl.screenshot) {
                std::cerr << "lanesprinter: cannot render, not even with no display: " << result.message
                          << "\n";
            } else {
                std::cerr << "lanesprinter: there is no display to open a window on (" << result.message
                          << "); simulate a ride with 'lanesprinter --headless --seconds 60 --autopilot' "
                             "or render one with 'lanesprinter --screenshot ride.png'\n";
            }
            return 1;
        case AppStatus::PictureNotWritten:
            std::cerr << "lanesprinter: cannot write the picture to '" << cl.screenshot->string()
                      << "': " << result.message << "\n";
            return 1;
        case AppStatus::Done:
            break;
    }
    // A lost sound recording is remembered rather than returned at once, so that the picture's
    // report is still written. Unsaved progress in the window is only announced and leaves this
    // status as it is.
    int status = 0;
    if (const auto& sound = session.sound(); sound && !ride.recordSound.empty())
        if (std::string problem = sound->recordingProblem(); !problem.empty())
            status = CannotRecordSound(ride.recordSound, problem);
    // the game itself played; the player hears why progress is gone
    if (!prefs->Problem().empty() && !cl.screenshot)
        std::cout << "Progress was not saved: " << prefs->Problem() << ".\n";
    if (!cl.report) return status;
    nlohmann::json report = {{"scene", ride.scene},
                             {"seed", ride.seed},
                             {"quality", QualitySettings::level()},
                             {"width", app.window.width},
                             {"height", app.window.height},
                             {"frames", result.frames},
                             {"first_frame_seconds", result.firstFrameSeconds},
                             {"frames_per_second", result.framesPerSecond},
                             {"draw_calls", result.lastFrame.drawCalls},
                             {"triangles", result.lastFrame.triangles},
                             {"device", result.device},
                             {"video_driver", result.videoDriver}};
    if (cl.screenshot) report["screenshot"] = cl.screenshot->string();
    const int written = WriteReport(report, *cl.report);
    // A report that could not be written takes precedence over the sound's status.
    return written != 0 ? written : status;
}

}  // namespace

// Returns the process's exit status. The order of the steps matters: help and version come before
// anything touches the data folder, and the prefs command before the checks that concern rides.
// Needs argc to be at least 1, because the program's name is skipped.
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
        std::cout << "lanesprinter " << VersionText() << "\ncommit " << CommitText() << "\n";
        for (const auto& [library, version] : LibraryVersions())
            std::cout << library << " " << version << "\n";
        return 0;
    }
    // The prefs command and a ride resolve the folder the same way, so both work on the same store
    // by default.
    std::filesystem::path dataDir = cl.ride.dataDir.empty() ? DefaultDataDir() : cl.ride.dataDir;
    if (cl.prefs) return RunPrefsCommand(cl.prefsArgs, dataDir, std::cout, std::cerr);
    cl.ride.dataDir = dataDir;
    // Tested here once for window and headless rides alike, before a recording or script is
    // loaded.
    if (!cl.ride.recordRide.empty())
        if (auto problem = FileProblem(cl.ride.recordRide)) {
            std::cerr << "lanesprinter: cannot record the ride to '" << cl.ride.recordRide.string()
                      << "': " << *problem << "\n";
            return 1;
        }
    if (!cl.ride.recordRide.empty() && cl.ride.autopilot && !KeyboardControls(cl.ride.dataDir)) {
        std::cerr << "lanesprinter: --record-ride with --autopilot needs the keyboard controls "
                     "(lanesprinter prefs set UseKeyboard int 3): with the on-screen controls the autopilot "
                     "presses them directly, which a recording cannot hold (see lanesprinter --help)\n";
        return 2;
    }
    // a replay rides on a fresh store: a temporary folder, or an empty one the caller names
    std::optional<TemporaryFolder> replayFolder;
    // Declared outside the try block, so the temporary folder outlives the Session in Play and the
    // headless ride, and is removed only when this function returns.
    if (cl.replay) {
        auto recording = std::make_shared<RideRecording>();
        std::string error;
        if (!LoadRideRecording(*cl.replay, *recording, error)) {
            std::cerr << "lanesprinter: " << error << "\n";
            return 1;
        }
        cl.ride.replay = std::move(recording);
        if (!cl.sawDataDir) {
            replayFolder.emplace();
            // Without this check an empty path would go on as the data folder, which the Session
            // takes to mean the user's own.
            if (replayFolder->path.empty()) {
                std::cerr << "lanesprinter: cannot make a temporary data folder for the replay\n";
                return 1;
            }
            // Replaces the default folder set above, so a replay without --data-dir leaves the
            // player's own data alone.
            cl.ride.dataDir = replayFolder->path;
        } else if (std::error_code ec; std::filesystem::exists(PrefsFile(cl.ride.dataDir), ec)) {
            std::cerr << "lanesprinter: --replay needs a data folder without player data, and "
                      << cl.ride.dataDir.string()
                      << " has some (leave out --data-dir for a fresh one) (see lanesprinter --help)\n";
            return 2;
        }
    }
    if (cl.script) {
        auto script = std::make_shared<InputScript>(LoadInputScript(*cl.script));
        // Reading errors come back inside the script object, not as an exception, and stop the run
        // before any frame is simulated.
        if (!script->error.empty()) {
            std::cerr << "lanesprinter: " << script->error << "\n";
            return 1;
        }
        cl.ride.script = std::move(script);
        cl.ride.scriptName = cl.script->string();
    }
    try {
        if (!cl.headless) return Play(cl);
        const std::string target = cl.report.value_or("-");
        if (auto problem = ReportProblem(target)) return CannotWriteReport(target, *problem);
        if (auto failed = CheckSoundFile(cl.ride)) return *failed;
        std::string recordingProblem;
        // A recording problem comes back through the pointer instead of an exception, so the
        // ride's report is still available to be written.
        const nlohmann::json report = RunRide(cl.ride, {}, &recordingProblem);
        // The report is written before the failures below are judged, so a ride with a failed
        // script line still leaves its report behind.
        if (const int written = WriteReport(report, target); written != 0) return written;
        if (!recordingProblem.empty()) return CannotRecordRide(cl.ride.recordRide, recordingProblem);
        // Tested for a string because the entry may be absent or hold another JSON type, and
        // get<std::string>() would throw on that.
        if (const auto failed = report.find("script_failure");
            failed != report.end() && failed->is_string()) {
            std::cerr << "lanesprinter: " << failed->get<std::string>() << "\n";
            return 1;
        }
        // Here a missing entry counts as success, unlike "prefs_saved". The status is kept, not
        // returned, so that a problem with the player's data is reported too.
        const int sound =
            report.value("sound_recorded", true)
                ? 0
                : CannotRecordSound(cl.ride.recordSound,
                                    report.value("sound_problem", std::string("unknown reason")));
        const int saved = RideStatus(report);
        // Unsaved player data outranks a lost sound recording: when both happen, both messages are
        // printed and the status is 3, not 1.
        return saved != 0 ? saved : sound;
    } catch (const ContentError& e) {
        std::cerr << "lanesprinter: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "lanesprinter: internal error: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace ls
