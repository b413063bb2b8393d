/*
 * Runs the game headless and checks what it leaves behind: the exit code, the error text, the JSON
 * report and the preference store in the data folder. Most ride tests prepare the store with
 * Store, then call Ride, which builds the command line through RideArgs and parses the report from
 * standard output. The store is the state that the runs of one test share, so a Store has to come
 * before the ride meant to see it. One test calls RunRide in this process instead, because it
 * needs to act between frames. The command line tests call RunGame directly and look at refused
 * arguments and unusable files as well as good runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>

#include "cli/Ride.h"
#include "data/PlayerData.h"
#include "platform/app/Paths.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "ride/GameManager.h"
#include "support/Process.h"

namespace ls::test {
namespace {

using nlohmann::json;

// The ride length is passed as text, so it reaches the game exactly as the test wrote it, "0.01"
// included. The scene is fixed to Level1; a test of another scene spells out its own arguments.
std::vector<std::string> RideArgs(const std::filesystem::path& data, const std::string& seconds,
                                  std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--scene",     "Level1",     "--seconds",
                                     seconds,      "--autopilot", "--data-dir", data.string()};
    // An option and its value have to be two neighbouring elements, such as {"--seed", "2"}.
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The exit code is checked with EXPECT, so a failed run still hands back whatever report it
// printed and the test goes on with it. Tests that expect a failure call RunGame themselves.
json Ride(const TempDir& data, const std::string& seconds, std::vector<std::string> extra = {}) {
    ProcessResult r = RunGame(RideArgs(data.path(), seconds, std::move(extra)));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With --report and a file name there may be nothing on standard output, and parsing an empty
    // text would throw, so the caller gets a null value instead.
    return r.out.empty() ? json() : json::parse(r.out);
}

// Writes through the game's own prefs command, in a separate process that has finished before the
// next ride starts. It does not mark the store as seeded: unless FirstRun is stored too, the next
// ride still adds the starting values.
void Store(const TempDir& data, const std::string& key, const std::string& type, const std::string& value) {
    ProcessResult r = RunGame({"prefs", "set", key, type, value, "--data-dir", data.path().string()});
    // ASSERT leaves this function and not the test that called it, so after a failed write the
    // test carries on and may fail again further down.
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

TEST(HeadlessRide, AFirstRideSeedsAFreshStoreAsTheGarageWould) {
    TempDir data;
    json report = Ride(data, "1");
    // An empty object means the store could be read and held nothing; a store that cannot be
    // opened is reported as null.
    EXPECT_EQ(report["prefs_before"], json::object());
    const json& after = report["prefs_after"];
    EXPECT_EQ(after["FirstRun"], 3);
    EXPECT_EQ(after["Dollars"], kStartingBalance);
    EXPECT_EQ(after["Bike0"], 3);
    EXPECT_EQ(after["SteerSpeed"], 14.0);
    // 0.7 has no exact binary form, so the value is compared as a float; 14, 1280 and 720 are
    // exact and can be compared directly.
    EXPECT_FLOAT_EQ(after["MusicVolume"].get<float>(), 0.7f);
    EXPECT_EQ(after["NativeWidth"], 1280.0);
    EXPECT_EQ(after["NativeHeight"], 720.0);
    EXPECT_EQ(report["bike"]["steerSpeed"], 14.0) << "the first ride steers";
    EXPECT_TRUE(report["prefs_saved"].get<bool>());
    EXPECT_TRUE(report["prefs_problem"].is_null());

    // a seeded store is not seeded again
    Store(data, "Dollars", "int", "20");
    // Seeding a second time would add kStartingBalance to the 20. One second of riding reaches no
    // end, so no reward is mixed in either.
    EXPECT_EQ(Ride(data, "1")["prefs_after"]["Dollars"], 20);
}

// The night level rides the same road as the first, in the dark: traffic to pass and a road ahead.
TEST(HeadlessRide, TheNightLevelRidesThroughItsTraffic) {
    TempDir data;
    ProcessResult r = RunGame({"--headless", "--scene", "Level3", "--seconds", "60", "--autopilot",
                               "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json report = json::parse(r.out);
    EXPECT_EQ(report["scene"], "Level3");
    // 5000 in 60 seconds is an average of about 83 a second, out of reach for a bike that stands
    // still or keeps falling.
    EXPECT_GT(report["bike"]["distanceTravelled"].get<double>(), 5000.0);
    // A third crash would end a ride of the default drive type and cut the distance and overtakes
    // short.
    EXPECT_LT(report["crashes"].get<int>(), 3);
    EXPECT_GT(report["overtakes"].get<int>(), 20);
}

TEST(HeadlessRide, AnAutopilotRideGoesFastWritesTheDisplayAndPaysNothingWithoutAnEnd) {
    TempDir data;
    // FirstRun at 3 marks the store as seeded, so the ride leaves the 250 dollars as they are and
    // the balance can be checked exactly.
    Store(data, "FirstRun", "int", "3");
    Store(data, "Dollars", "int", "250");
    Store(data, "SteerSpeed", "float", "14");  // a seeded store's: without it the bike cannot steer
    // a seed whose minute of riding holds fewer than three crashes (the autopilot cuts one pass in a
    // hundred too fine, and which ones depends on the traffic the seed draws)
    json report = Ride(data, "60", {"--seed", "2"});
    EXPECT_EQ(report["scene"], "Level1");
    // 60 seconds at the default 60 frames a second: 60 * 60 = 3600.
    EXPECT_EQ(report["frames"], 3600);
    EXPECT_FALSE(report["ended"].get<bool>());
    EXPECT_TRUE(report["end_time"].is_null());
    EXPECT_EQ(report["bike"]["name"], "Racer_1(Clone)");
    EXPECT_GT(report["bike"]["distanceTravelled"].get<double>(), 5000.0);
    // fast most of the time, though a crash may have just brought the rider back at a standstill
    EXPECT_GT(report["bike"]["grandTimeTotal"].get<double>(), 30.0);
    // The ride has to stay below the third crash, which would end it, set end_time and pay a
    // reward.
    EXPECT_LT(report["crashes"].get<int>(), 3);
    EXPECT_GT(report["overtakes"].get<int>(), 20);
    EXPECT_GT(report["bike"]["currentScore"].get<int>(), 100);
    const json& labels = report["labels"];
    // regex_match has to cover the whole text, so a stray sign, a missing unit or a "nan" in a
    // label fails here.
    EXPECT_TRUE(std::regex_match(labels["currentSpeedText"].get<std::string>(), std::regex(R"(\d+ KMH)")));
    EXPECT_TRUE(std::regex_match(labels["distanceText"].get<std::string>(), std::regex(R"(\d+\.\d\d KM)")));
    EXPECT_TRUE(
        std::regex_match(labels["total100OverTime"].get<std::string>(), std::regex(R"(([\d,]+\.\d|0)s)")));
    // the label shows the score at the last distance tick; a close overtake since then is not on it yet
    EXPECT_LE(std::stoll(labels["scoreText"].get<std::string>()), report["bike"]["currentScore"].get<int>());
    // The reward is paid when a ride ends, and this one is cut off by --seconds, so the balance is
    // the same before and after.
    EXPECT_EQ(report["prefs_before"]["Dollars"], 250);
    EXPECT_EQ(report["prefs_after"]["Dollars"], 250);
    EXPECT_GT(report["objects"]["count"].get<int>(), 10);
}

// Drive type 2 ends by time and not by crashes. The run gets 110 seconds so that the end at 101
// falls inside it.
TEST(HeadlessRide, TheTimeTrialEndsAfter101SecondsAndPaysItsReward) {
    TempDir data;
    Store(data, "SelectedDriveType", "int", "2");
    // Stored without FirstRun on purpose: the ride still seeds this store and has to add the
    // starting balance to the 100 and not overwrite it.
    Store(data, "Dollars", "int", "100");
    std::string reportFile = (data.path() / "report.json").string();
    // The report goes to the file, so Ride's return value is dropped and the file is parsed below.
    Ride(data, "110", {"--report", reportFile});
    std::ifstream in(reportFile);
    json report = json::parse(in);
    EXPECT_EQ(report["drive_type"], 2);
    ASSERT_TRUE(report["ended"].get<bool>());
    // The tolerance is one frame at 60 frames a second, since an end can fall on no finer step
    // than a frame.
    EXPECT_NEAR(report["end_time"].get<double>(), 101.0, 1.0 / 60.0);
    // The counter runs past zero before the ride ends, so the last text it shows is negative.
    EXPECT_EQ(report["labels"]["timeCountText"], "-1 s");
    const json& bike = report["bike"];
    // The expected reward is worked out again from the report's own figures, which ties the label
    // and the balance to the ride that was reported. The figures are read as floats to give
    // ComputeReward the values the ride had.
    GameManager::Reward reward = GameManager::ComputeReward(
        bike["distanceTravelled"].get<float>(), report["totalOvertake"].get<int>(),
        bike["grandTimeTotal"].get<float>(), bike["grandTimeTotalOppositeSide"].get<float>());
    EXPECT_GT(reward.total, 1000);
    EXPECT_EQ(report["labels"]["_TotalDollar"], std::to_string(reward.total));
    // the fresh store was seeded first: the starting balance joins what it held
    EXPECT_EQ(report["prefs_after"]["Dollars"], 100 + kStartingBalance + reward.total);
}

// The 250 seconds hold two full time trials of 101 seconds, 202 in all, and leave the rest for the
// retries and a third ride that cannot finish.
TEST(HeadlessRide, WithRetryOneRunRidesRideAfterRideAndPaysEachOnce) {
    TempDir data;
    Store(data, "SelectedDriveType", "int", "2");
    json report = Ride(data, "250", {"--retry"});
    EXPECT_EQ(report["rides"], 3);
    const json& rides = report["ride_list"];
    // Stops the test here if the count is off, because the loop and the lines after it index into
    // the list.
    ASSERT_EQ(rides.size(), 3u);
    int coins = 0;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(rides[i]["ended"].get<bool>()) << i;
        // The end time counts from the start of its own ride: the second one also reads about 101,
        // not 202.
        EXPECT_NEAR(rides[i]["end_time"].get<double>(), 101.0, 1.0 / 60.0) << i;
        EXPECT_GT(rides[i]["coins"].get<int>(), 1000) << i;
        coins += rides[i]["coins"].get<int>();
    }
    EXPECT_FALSE(rides[2]["ended"].get<bool>());
    // The unfinished third ride adds nothing to the sum.
    EXPECT_EQ(report["coins"], coins);
    // A reward paid twice, or lost on the way into the next ride, would make the stored balance
    // differ from this sum.
    EXPECT_EQ(report["prefs_after"]["Dollars"], kStartingBalance + coins);
}

TEST(HeadlessRide, TheAutopilotPassesCloseOnTheTwoWayRoadAndBuildsCombos) {
    TempDir data;
    Store(data, "WayID", "int", "1");
    // Both figures depend on the traffic the seed draws, so another seed may need other limits.
    json report = Ride(data, "300", {"--retry", "--seed", "11"});
    EXPECT_GT(report["overtakes"].get<int>(), 20);
    EXPECT_GE(report["combo_max"].get<int>(), 3);
}

// What is left behind goes: a ride of ten minutes ends with no more objects than one of three holds at its
// busiest, and at its own busiest holds hardly more (the busiest moment of the traffic differs from ride to
// ride by a few cars of a dozen objects each).
TEST(HeadlessRide, LiveObjectsStayBoundedOverTenMinutesOnEitherRoad) {
    for (const char* way : {"0", "1"}) {
        SCOPED_TRACE(way);
        // Two folders keep the long ride from starting on the balance and settings the short one
        // saved.
        TempDir shortRide, longRide;
        Store(shortRide, "WayID", "int", way);
        Store(longRide, "WayID", "int", way);
        // Both runs use one seed, so they start from the same draw of traffic and differ in
        // length.
        const json three = Ride(shortRide, "180", {"--retry", "--seed", "3"});
        const json ten = Ride(longRide, "600", {"--retry", "--seed", "3"});
        // the peak follows how many cars happen to meet at once: bounded, not the same to the object
        EXPECT_LE(ten["objects"]["count"].get<int>(), three["objects"]["peak"].get<int>());
        // If the short ride peaked at 400 objects, for example, the long one would have to stay
        // below 500. A leak that grows with time would pass that mark in the extra seven minutes.
        EXPECT_LT(ten["objects"]["peak"].get<int>(), 1.25 * three["objects"]["peak"].get<int>());
        // Shows that the bound holds because cars come and go, not because traffic stopped. Ten
        // minutes are 3.3 times three, so a factor of 2 leaves room for uneven traffic.
        EXPECT_GT(ten["traffic"]["removed"].get<int>(), 2 * three["traffic"]["removed"].get<int>());
    }
}

// The hour-long soak runs in CI on the release build only (it takes seconds there, minutes under the
// sanitizers): rides end and are retried for an hour of game time with no error, bounded live objects
// and memory no higher than a short ride's by more than a little.
TEST(Soak, DISABLED_AnHourOfRidesAndRetriesStaysBounded) {
    TempDir shortRide, longRide;
    const json first = Ride(shortRide, "180", {"--retry", "--seed", "5"});
    const json hour = Ride(longRide, "3600", {"--retry", "--seed", "5"});
    EXPECT_GT(hour["rides"].get<int>(), 1) << "no ride ended and was retried";
    EXPECT_LT(hour["objects"]["peak"].get<int>(), 2 * first["objects"]["peak"].get<int>());
    EXPECT_LT(hour["traffic"]["peak_live"].get<int>(), 2 * first["traffic"]["peak_live"].get<int>());
    // The allowance is a fixed amount and not a factor. Spread over the 57 extra minutes, about
    // 205,000 frames, 16 MB is roughly 80 bytes a frame, so even a small steady leak shows.
    EXPECT_LT(hour["peak_rss_mb"].get<double>(), first["peak_rss_mb"].get<double>() + 16.0);
}

TEST(HeadlessRide, ARideOfDriveTypeZeroEndsOnItsThirdCrashAndPaysExactlyItsReward) {
    TempDir data;
    // 900 seconds is an upper limit; with this seed the third crash has to come before it. Nothing
    // is stored first, so the ride runs with the default drive type.
    json report = Ride(data, "900", {"--seed", "2"});
    ASSERT_TRUE(report["ended"].get<bool>());
    EXPECT_EQ(report["crashes"], 3);
    // The first two crashes bring the rider back; the third uses the last life and ends the ride,
    // so there is one respawn fewer than crashes.
    EXPECT_EQ(report["respawns"], 2);
    EXPECT_EQ(report["lives_left"], 0);
    EXPECT_EQ(report["rides"], 1);
    const json& bike = report["bike"];
    const int reward =
        GameManager::ComputeReward(bike["distanceTravelled"].get<float>(), report["totalOvertake"].get<int>(),
                                   bike["grandTimeTotal"].get<float>(),
                                   bike["grandTimeTotalOppositeSide"].get<float>())
            .total;
    EXPECT_GT(reward, 0);
    EXPECT_EQ(report["coins"], reward);
    EXPECT_EQ(report["labels"]["_TotalDollar"], std::to_string(reward));
    // The fresh store was seeded at the start of the ride, so the starting balance lies under the
    // reward.
    EXPECT_EQ(report["prefs_after"]["Dollars"], kStartingBalance + reward);
}

// Makes the bike's drive absurdly strong and checks that the huge figures that follow show up
// neither as negative or broken labels nor as a lower balance.
TEST(HeadlessRide, AnAbsurdDriveNeverReachesTheLabelsOrTheBalance) {
    TempDir content, data;
    // The template is edited in a copy, so the source content stays as it is for the other tests.
    std::filesystem::copy(LS_SOURCE_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
    const auto racer = content.path() / "templates" / "BikeBase.json";
    std::ifstream in(racer);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string drive = "\"speedFactor\": 165000";
    // If the template no longer holds this exact text, the test stops here with a clear failure;
    // replace would otherwise throw for a position past the end.
    ASSERT_NE(text.find(drive), std::string::npos);
    text.replace(text.find(drive), drive.size(), "\"speedFactor\": 1e30");
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the ride loads it.
    std::ofstream(racer) << text;
    Store(data, "SelectedDriveType", "int", "2");
    Store(data, "FirstRun", "int", "3");
    Store(data, "Dollars", "int", "100");

    json report = Ride(data, "110", {"--content", content.path().string()});
    ASSERT_TRUE(report["ended"].get<bool>());
    for (auto& [name, label] : report["labels"].items()) {
        const std::string shown = label.get<std::string>();
        // A minus sign in a label would mean a number had wrapped round or was not finite. The
        // time counter is the exception: it ends on "-1 s", so its sign is expected at position 0.
        EXPECT_EQ(shown.find('-'), name == "timeCountText" ? 0u : std::string::npos) << name << ": " << shown;
    }
    const int dollars = report["prefs_after"]["Dollars"].get<int>();
    EXPECT_GE(dollars, 100);
    // The sum goes through AddCoins because a reward near the largest int would overflow a plain
    // signed addition.
    EXPECT_EQ(dollars, AddCoins(100, std::stoi(report["labels"]["_TotalDollar"].get<std::string>())));
}

// Each run gets its own folder, since the second would otherwise start from the balance the first
// one saved and prefs_before would differ.
TEST(HeadlessRide, TheSameSeedRidesTheSameRide) {
    TempDir a, b;
    json first = Ride(a, "60", {"--seed", "42"});
    json second = Ride(b, "60", {"--seed", "42"});
    EXPECT_GT(first["bike"]["distanceTravelled"].get<double>(), 5000.0);
    // all but the wall clock's figures
    for (json* report : {&first, &second}) {
        report->erase("wall_seconds");
        report->erase("startup_seconds");
        report->erase("peak_rss_mb");
    }
    // The whole reports are compared, labels, counts and stored values included, so a new field
    // that depends on the clock or the machine has to be erased above as well.
    EXPECT_EQ(first, second);
}

TEST(HeadlessRide, ASeededRideIsTheSameWhateverTheFolderTheMachinesLoadAndTheMemoryLayout) {
    // rides and retries long enough for many cars to be removed and new ones made where old ones were
    // in memory; the runs differ only in what must not matter: whether the data folder was made
    // beforehand and how deep the ride has to make it (making it allocates), the memory allocator's
    // habits and the environment, and what else the machine is doing: they all run at once
    TempDir made, other;
    // These folders themselves exist; what the ride has to make is the chain of "sub" folders
    // below them.
    std::vector<TempDir> notMade(4);
    auto args = [](const std::filesystem::path& data) {
        return RideArgs(data, "300", {"--retry", "--seed", "9"});
    };
    std::vector<std::vector<std::string>> runs = {args(made.path()), args(other.path())};
    // Matched to the runs by position. The first run gets nothing extra. The second turns off
    // glibc's per-thread cache, has blocks from 4096 bytes up mapped separately, fills heap memory
    // with a fixed byte pattern so that reads of uninitialised memory show, and carries a 100,000
    // character variable that shifts the initial stack.
    std::vector<std::vector<std::string>> environments = {
        {},
        {"GLIBC_TUNABLES=glibc.malloc.tcache_count=0:glibc.malloc.mmap_threshold=4096", "MALLOC_PERTURB_=165",
         "LS_UNRELATED=" + std::string(100000, 'x')}};
    std::filesystem::path deeper;
    for (TempDir& d : notMade) {
        // The path grows with each pass: "sub", then "sub/sub", up to four levels.
        deeper /= "sub";
        runs.push_back(args(d.path() / deeper));
        // Adds an empty entry to keep this list as long as the list of runs.
        environments.emplace_back();
    }
    std::vector<ProcessResult> results = RunGamesAtOnce(runs, "", environments);
    std::vector<json> reports;
    for (const ProcessResult& r : results) {
        ASSERT_EQ(r.exitCode, 0) << r.err;
        json report = json::parse(r.out);
        // These three depend on the machine and its load, and here the runs compete with one
        // another.
        for (const char* wallClock : {"wall_seconds", "startup_seconds", "peak_rss_mb"})
            report.erase(wallClock);
        reports.push_back(std::move(report));
    }
    // Guards against an empty success: without many removals, memory would hardly be reused and
    // equal reports would prove little.
    EXPECT_GT(reports[0]["traffic"]["removed"].get<int>(), 500) << "cars were removed and made again";
    EXPECT_EQ(reports[1], reports[0]) << "another memory allocation pattern and environment";
    // Run 2 is the first with a folder to make, so i - 1 gives its depth: 1 for run 2, 4 for run
    // 5.
    for (std::size_t i = 2; i < reports.size(); ++i)
        EXPECT_EQ(reports[i], reports[0]) << "a data folder the ride made " << i - 1 << " levels deep";
}

// Exit code 2 stands for a command line that cannot be used. Runs that fail for other reasons give
// 1, and a ride whose preferences could not be saved gives 3.
TEST(CommandLine, BadWordsExitWithTwoAndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The expected texts are fragments, so the rest of a message can be reworded freely. Values
    // just outside a limit, such as 2.99 and 1001 for --fps or 86401 for --seconds, pin down where
    // it lies; a later test runs the lowest and highest accepted rates.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--headless", "--seconds", "abc"}, "--seconds needs a number above 0, got 'abc'"},
        {{"--headless", "--seconds", "-5"}, "--seconds needs a number above 0"},
        {{"--headless"}, "--headless needs --seconds"},
        {{"--headless", "--seconds", "1", "--fps", "0"}, "--fps needs a number above 0"},
        {{"--headless", "--seconds", "1", "--seed", "x1"}, "--seed needs a whole number"},
        {{"--seconds", "1"}, "go with --headless"},
        {{"--headless", "--seconds", "1", "--scene"}, "--scene needs a value"},
        {{"--headless", "--seconds", "1", "--scene", "../etc"}, "--scene needs a scene name"},
        {{"--headless", "--seconds", "1", "--content", "/nonexistent"}, "is not a content folder"},
        {{"--headless", "--seconds", "1", "--data-dir", ""}, "--data-dir needs a folder, got ''"},
        {{"--headless", "--seconds", "1", "--settings", "/nonexistent.json"}, "is not a file"},
        {{"--headless", "--seconds", "1", "--settings", "/"}, "is not a file"},
        {{"prefs", "wipe", "--data-dir", ""}, "--data-dir needs a folder, got ''"},
        {{"--headless", "--seconds", "1", "--content", ""}, "--content needs a folder, got ''"},
        {{"--headless", "--seconds", "1", "--report", ""}, "--report needs a file name or -"},
        {{"--headless", "--seconds", "1", "--record-sound", ""}, "--record-sound needs a file name, got ''"},
        {{"--screenshot", ""}, "--screenshot needs a file name, got ''"},
        {{"--headless", "--seconds", "1", "--fps", "0.5"}, "--fps is at least 3 "},
        {{"--headless", "--seconds", "1", "--fps", "2.99"}, "--fps is at least 3 "},
        {{"--headless", "--seconds", "1", "--fps", "1001"}, "--fps is at most 1000"},
        {{"--headless", "--seconds", "86401"}, "--seconds is at most 86400"},
        {{"--headless", "--seconds", "1", "--retry"}, "--retry goes with --autopilot"},
    };
    for (const Case& c : cases) {
        ProcessResult r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.front();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    ProcessResult help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The last two words are the limits themselves, so the help text has to change along with the
    // ranges refused above.
    for (const char* word :
         {"--headless", "--scene", "--seconds", "--seed", "--fps", "--data-dir", "--content", "--autopilot",
          "--report", "prefs list", "at most 86400", "3 to 1000"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

// --version: the game's version, the commit it was built from and the libraries it runs with, one
// line each, as a bug report quotes them.
TEST(CommandLine, VersionNamesTheBuildAndEachLibraryOnItsOwnLine) {
    ProcessResult version = RunGame({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    // The pattern has to match the entire output, so an extra, missing or reordered line fails.
    // The OpenAL line is looser than the others and allows text before and after the version
    // number.
    const std::regex lines(std::string("lanesprinter ") + LS_VERSION +
                           "\n"
                           "commit ([0-9a-f]{7,40}|unknown)\n"
                           "SDL 2\\.[0-9]+\\.[0-9]+\n"
                           "Bullet [0-9]+\\.[0-9]+\n"
                           "OpenAL [^\n]*[0-9]+\\.[0-9]+[^\n]*\n"
                           "SQLite 3\\.[0-9]+\\.[0-9]+\n"
                           "curl [0-9]+\\.[0-9]+\\.[0-9]+\n");
    EXPECT_TRUE(std::regex_match(version.out, lines)) << version.out;
}

TEST(CommandLine, TheLowestAndHighestAcceptedRatesAndLengthsRun) {
    TempDir data;
    // 1 second at 3 frames a second is 3 frames.
    EXPECT_EQ(Ride(data, "1", {"--fps", "3"})["frames"], 3);
    // 0.01 seconds at 1000 frames a second is 10 frames. 0.01 has no exact binary form, so this
    // also catches a frame count that rounds to 9 or 11.
    EXPECT_EQ(Ride(data, "0.01", {"--fps", "1000"})["frames"], 10);
}

TEST(CommandLine, AReportThatCannotBeWrittenFailsTheRunAndABadDestinationStopsItBeforeItRuns) {
    TempDir data;
    std::filesystem::create_directories(data.path() / "folder");
    struct Case {
        std::string report, stdoutRedirect, says;
        // Whether the ride is expected to have run before the failure; the store file in the data
        // folder is the evidence.
        bool rides;
    };
    // /dev/full can be opened but refuses writes, so that failure shows after the ride. The closed
    // output, the folder and the missing parent can be seen beforehand, and there no ride may
    // start.
    const Case cases[] = {
        {"-", ">/dev/full", "cannot write the report to standard output", true},
        {"-", ">&-", "cannot write the report to standard output: it is closed", false},
        {(data.path() / "folder").string(), "", "it is a folder", false},
        {(data.path() / "missing" / "r.json").string(), "", "does not exist", false},
    };
    for (const Case& c : cases) {
        // c refers into the array, so the pointer difference is the index of the case. Each case
        // needs its own folder, because a store left by an earlier ride would make the check below
        // see a ride that did not happen.
        const std::filesystem::path dataDir = data.path() / ("data-" + std::to_string(&c - cases));
        ProcessResult r = RunGame(RideArgs(dataDir, "1", {"--report", c.report}), c.stdoutRedirect);
        EXPECT_EQ(r.exitCode, 1) << c.report << c.stdoutRedirect;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A ride creates the store file in its data folder, so its absence shows that the run
        // stopped first.
        EXPECT_EQ(std::filesystem::exists(PrefsFile(dataDir)), c.rides) << c.report << c.stdoutRedirect;
    }
}

// A sound recording is kept to the same rule as the report: a destination that cannot take it stops the
// run before the ride, and one that refuses it during the ride (a full disk) fails the run after it.
TEST(CommandLine, ASoundRecordingThatCannotBeWrittenFailsTheRunWithOneLine) {
    TempDir data;
    std::filesystem::create_directories(data.path() / "folder");
    struct Case {
        std::string file, says;
        bool rides;
    };
    // Opening /dev/full works and writing fails, so this ride goes ahead; the two folder cases are
    // refused before a store is made.
    const Case cases[] = {
        {"/dev/full", "cannot record the sound to '/dev/full': No space left on device", true},
        {(data.path() / "folder").string(), "it is a folder", false},
        {(data.path() / "missing" / "ride.wav").string(),
         "folder " + (data.path() / "missing").string() + " does not exist", false},
    };
    for (const Case& c : cases) {
        const std::filesystem::path dataDir = data.path() / ("data-" + std::to_string(&c - cases));
        ProcessResult r = RunGame(RideArgs(dataDir, "1", {"--record-sound", c.file}));
        EXPECT_EQ(r.exitCode, 1) << c.file << ": " << r.err;
        const std::regex failure("lanesprinter: cannot record the sound to [^\\n]*\\n");
        // Counts the complete failure lines, and {} is the iterator that marks the end of the
        // matches. A recorder that complained on every refused write would give more than one.
        EXPECT_EQ(std::distance(std::sregex_iterator(r.err.begin(), r.err.end(), failure), {}), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::filesystem::exists(PrefsFile(dataDir)), c.rides) << c.file;
    }
    ProcessResult recorded =
        RunGame(RideArgs(data.path() / "data", "1", {"--record-sound", (data.path() / "ride.wav").string()}));
    EXPECT_EQ(recorded.exitCode, 0) << recorded.err;
    // A plain PCM WAV header takes 44 bytes, so a larger file holds sound as well.
    EXPECT_GT(std::filesystem::file_size(data.path() / "ride.wav"), 44u);
}

// written into the store file by hand: the ride steers at the nearest sensible speed and still pays
TEST(HeadlessRide, AnAbsurdStoredSteeringSpeedStillRidesAndReportsNumbers) {
    for (const float stored : {3e38f, std::numeric_limits<float>::quiet_NaN()}) {
        TempDir data;
        // Marked as seeded, so that the ride does not put the default steering speed in place of
        // the value written next.
        Store(data, "FirstRun", "int", "3");
        // Uses the store class directly to put the exact float in the file. The returned handle is
        // a temporary and is gone at the end of the statement, before the ride opens the same
        // file.
        PrefStore::Open(PrefsFile(data.path()))->SetFloat("SteerSpeed", stored);
        const json report = Ride(data, "20");
        // A comparison with NaN is false, so NaN picks 14, the default, while 3e38 picks 30, the
        // upper bound.
        EXPECT_EQ(report["bike"]["steerSpeed"], stored > 0 ? 30.0 : 14.0) << stored;
        // The JSON library writes a number that is not finite as null, so a NaN that had spread
        // into the distance would fail here.
        EXPECT_TRUE(report["bike"]["distanceTravelled"].is_number()) << stored;
        EXPECT_GT(report["bike"]["distanceTravelled"].get<double>(), 1000.0) << stored;
    }
}

TEST(HeadlessRide, AStringThatIsNotUtf8IsReportedWithItsBadBytesReplaced) {
    TempDir data;
    Store(data, "Name", "string", "Ann\xff\xfe!");
    Store(data, "Bad\xc3key", "int", "7");
    json report = Ride(data, "1");
    // Each of the two bad bytes turns into its own U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(report["prefs_after"]["Name"], "Ann\xef\xbf\xbd\xef\xbf\xbd!");
    // C3 opens a two-byte sequence, but "k" cannot continue it, so that one byte is replaced and
    // the "k" stays. Keys get the same treatment as values.
    EXPECT_EQ(report["prefs_after"]["Bad\xef\xbf\xbdkey"], 7);
}

TEST(HeadlessRide, AStoreThatCannotBeOpenedIsLeftAloneAndTheRideSaysSoAndFails) {
    TempDir data;
    // Two ways to make the store unusable: a plain file where the data folder should be, and a
    // folder where the store file should be.
    std::ofstream(data.path() / "file") << "a file where the data folder should be";
    std::filesystem::create_directories(data.path() / "folder" / "prefs.db");
    for (const auto& dataDir : {data.path() / "file", data.path() / "folder"}) {
        ProcessResult r = RunGame(RideArgs(dataDir, "1"));
        // The ride itself runs and its report is still printed and parsed below; exit code 3 tells
        // the caller that nothing was saved.
        EXPECT_EQ(r.exitCode, 3) << dataDir;
        EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
        const json report = json::parse(r.out);
        EXPECT_FALSE(report["prefs_saved"].get<bool>());
        EXPECT_NE(report["prefs_problem"].get<std::string>().find(PrefsFile(dataDir).string()),
                  std::string::npos)
            << report["prefs_problem"];
        // Null and not an empty object, which would claim that a store was read and found empty.
        EXPECT_TRUE(report["prefs_after"].is_null());
    }
    // Neither obstacle may be deleted or replaced to make room for a store.
    EXPECT_TRUE(std::filesystem::is_regular_file(data.path() / "file"));
    EXPECT_TRUE(std::filesystem::is_directory(data.path() / "folder" / "prefs.db"));
}

TEST(HeadlessRide, WritesThatFailDuringTheRideShowInTheReportWhichShowsWhatTheFileHolds) {
    TempDir data;
    const std::filesystem::path file = PrefsFile(data.path());
    {
        // The inner scope ends this handle before RunRide opens the same file.
        auto prefs = PrefStore::Open(file);
        prefs->SetInt("SelectedDriveType", 2);
        prefs->SetInt("FirstRun", 3);
        prefs->SetInt("FirstHelp", 3);  // the first write that fails is the reward's
        prefs->SetInt("Dollars", 100);
    }
    // The ride runs in this process, not through RunGame, so that the callback can swap the file
    // at a known frame.
    RideOptions options;
    options.scene = "Level1";
    // Long enough for the time trial, which ends at about 101 seconds and then tries to pay its
    // reward.
    options.seconds = 110;
    options.autopilot = true;
    options.dataDir = data.path();
    Log::StartCapture();
    const json report = RunRide(options, [&](Engine& engine) {
        // after the first frame another file takes the store's place: the ride's own writes fail
        if (engine.time().frameCount == 1) {
            // The copy is made under another name and then renamed over the store. The path then
            // leads to a new file with the old contents, while the ride's open handle still
            // belongs to the replaced one.
            std::filesystem::copy_file(file, data.path() / "copy");
            std::filesystem::rename(data.path() / "copy", file);
        }
        return true;
    });
    Log::StopCapture();
    ASSERT_TRUE(report["ended"].get<bool>());
    EXPECT_GT(std::stoi(report["labels"]["_TotalDollar"].get<std::string>()), 0);
    // The label shows the reward that was earned, but the report has to show what the file at the
    // path really holds, which is still the 100 from the start.
    EXPECT_EQ(report["prefs_after"]["Dollars"], 100) << "the file never got the reward";
    EXPECT_FALSE(report["prefs_saved"].get<bool>());
    // The problem has to name the key whose write failed.
    EXPECT_NE(report["prefs_problem"].get<std::string>().find("Dollars"), std::string::npos)
        << report["prefs_problem"];
}

// Feeds the loader scene files that are malformed, oversized or not files at all. Each has to end
// in exit code 1 and a single line of error that names the scene file and the place or limit
// concerned.
TEST(CommandLine, NoSceneFileCrashesHangsOrExhaustsTheLoader) {
    // nested(2, "[", "", "]") gives "[[]]": the opening text repeated, the inner text once, the
    // closing text repeated.
    auto nested = [](int levels, const std::string& open, const std::string& inner,
                     const std::string& close) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += open;
        text += inner;
        for (int i = 0; i < levels; ++i) text += close;
        return text;
    };
    // Wraps one field, given as raw JSON text, in a scene with a single GameManager object, so
    // that a case states just the faulty part.
    auto manager = [](const std::string& field) {
        return R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager", )" + field +
               "}]}]}";
    };
    struct Case {
        std::string name;
        std::string scene;  // empty: the file is made by `make`
        std::function<void(const std::filesystem::path&)> make;
        std::vector<std::string> says;
    };
    // A pipe without a writer would block the read and /dev/zero has no end, so the loader has to
    // look at the kind of file before it reads. The size, depth, value and object limits each have
    // a case that goes past them.
    const Case cases[] = {
        {"wrong type",
         manager(R"("scoreText": 5)"),
         {},
         {"object 'GameManager'", "field 'GameManager.scoreText'"}},
        {"curve property out of range",
         R"({"objects": [{"name": "Icon", "components": [{"type": "Animation", "clips": [{"name": "Slide", )"
         R"("curves": [{"property": 1000000, "keys": [[0, 0, 0, 0]]}]}]}]}]})",
         {},
         {"object 'Icon'", "field 'Animation.clips'", "1000000 names no value"}},
        {"number too large for a double",
         R"({"objects": [{"name": "A", "position": [1e309, 0, 0]}]})",
         {},
         {"invalid JSON at objects[0].position[0]", "number overflow"}},
        {"array nested 100000 deep in a field",
         manager(R"("scoreText": )" + nested(100000, "[", "", "]")),
         {},
         {"objects[0].components[0].scoreText", "nested deeper than 100 levels"}},
        {"children nested 20000 deep",
         R"({"objects": [)" + nested(20000, R"({"name": "A", "children": [)", R"({"name": "B"})", "]}") +
             "]}",
         {},
         {"nested deeper than 100 levels"}},
        {"a pipe",
         "",
         [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         {"is not a regular file"}},
        {"a link to /dev/zero",
         "",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         {"is not a regular file"}},
        {"a file of 17 MiB",
         "",
         [](const std::filesystem::path& p) {
             std::ofstream(p) << "{}";
             // Stretches the two bytes to 17 MiB without writing the contents, which is enough
             // because the size alone has to cause the refusal.
             std::filesystem::resize_file(p, 17u << 20);
         },
         {"is larger than 16 MiB"}},
        {"5 KB of templates copying each other fifty times, five levels deep",
         "",
         [](const std::filesystem::path& p) {
             std::ofstream(p) << R"({"objects": [{"template": "T5"}]})";
             // The file is scenes/Level1.json, so two steps up is the content folder, where
             // templates sit beside scenes.
             auto templates = p.parent_path().parent_path() / "templates";
             std::filesystem::create_directories(templates);
             std::ofstream(templates / "T1.json") << R"({"name": "T1"})";
             // Every level holds itself and fifty copies of the one below: T2 makes 51 objects, T3
             // 2,551, T4 127,551 and T5 over six million. T4 is the first to pass 100,000, hence
             // the file name in the expected error.
             for (int level = 2; level <= 5; ++level) {
                 std::ofstream out(templates / ("T" + std::to_string(level) + ".json"));
                 out << R"({"name": "T)" << level << R"(", "children": [)";
                 for (int i = 0; i < 50; ++i)
                     out << (i ? ", " : "") << R"({"template": "T)" << level - 1 << R"(", "name": "C)" << i
                         << "\"}";
                 out << "]}";
             }
         },
         {"T4.json", "one load would make more than 100000 objects"}},
        {"16 MiB of empty objects",
         "",
         [](const std::filesystem::path& p) {
             std::ofstream out(p);
             out << R"({"objects": [{})";
             // The opening text has 15 bytes, counted as 16, and each pass adds three. The 5
             // leaves room for one more ",{}" and the closing "]}", so the file stays under 16 MiB
             // and the value limit has to stop it. The root object and the array are the first two
             // values, so objects[999998] is number 1,000,001.
             for (std::size_t size = 16; size + 5 < (16u << 20); size += 3) out << ",{}";
             out << "]}";
         },
         {"refused at objects[999998]", "more than 1000000 values in one file"}},
    };
    for (const Case& c : cases) {
        TempDir content;
        std::filesystem::create_directories(content.path() / "scenes");
        auto file = content.path() / "scenes" / "Level1.json";
        // An empty std::function tests as false, which is how a case chooses between its literal
        // scene text and its own way of making the file.
        if (c.make)
            c.make(file);
        else
            std::ofstream(file) << c.scene;
        ProcessResult r =
            RunGame({"--headless", "--scene", "Level1", "--seconds", "1", "--content",
                     content.path().string(), "--data-dir", (content.path() / "data").string()});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        // One newline means one line of error: no second message, stack trace or sanitizer output
        // may come with it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        // The scene file has to be named even when the trouble lies in a template that it pulls
        // in.
        EXPECT_NE(r.err.find("Level1.json"), std::string::npos) << c.name << ": " << r.err;
        for (const std::string& part : c.says)
            EXPECT_NE(r.err.find(part), std::string::npos) << c.name << ": " << r.err;
    }
}

}  // namespace
}  // namespace ls::test
