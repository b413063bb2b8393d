#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "ride/GameManager.h"
#include "support/Process.h"

namespace ls::test {
namespace {

using nlohmann::json;

json Ride(const TempDir& data, const std::string& seconds, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--scene",     "Level1",     "--seconds",
                                     seconds,      "--autopilot", "--data-dir", data.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    ProcessResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.empty() ? json() : json::parse(r.out);
}

TEST(HeadlessRide, AnAutopilotRideGoesFastWritesTheDisplayAndPaysNothingWithoutAnEnd) {
    TempDir data;
    ASSERT_EQ(RunGame({"prefs", "set", "Dollars", "int", "250", "--data-dir", data.path().string()}).exitCode,
              0);
    json report = Ride(data, "60");
    EXPECT_EQ(report["scene"], "Level1");
    EXPECT_EQ(report["frames"], 3600);
    EXPECT_FALSE(report["ended"].get<bool>());
    EXPECT_TRUE(report["end_time"].is_null());
    EXPECT_EQ(report["bike"]["name"], "Racer_1(Clone)");
    EXPECT_GT(report["bike"]["distanceTravelled"].get<double>(), 5000.0);
    EXPECT_GT(report["bike"]["currentSpeed"].get<double>(), 200.0);
    EXPECT_GT(report["bike"]["grandTimeTotal"].get<double>(), 30.0);
    EXPECT_GT(report["bike"]["currentScore"].get<int>(), 100);
    const json& labels = report["labels"];
    EXPECT_TRUE(std::regex_match(labels["currentSpeedText"].get<std::string>(), std::regex(R"(\d+ KMH)")));
    EXPECT_TRUE(std::regex_match(labels["distanceText"].get<std::string>(), std::regex(R"(\d+\.\d\d KM)")));
    EXPECT_TRUE(
        std::regex_match(labels["total100OverTime"].get<std::string>(), std::regex(R"([\d,]+\.\ds)")));
    EXPECT_EQ(labels["scoreText"], std::to_string(report["bike"]["currentScore"].get<int>()));
    EXPECT_EQ(report["prefs_before"]["Dollars"], 250);
    EXPECT_EQ(report["prefs_after"]["Dollars"], 250);
    EXPECT_GT(report["objects"]["count"].get<int>(), 10);
}

TEST(HeadlessRide, TheTimeTrialEndsAfter101SecondsAndPaysItsReward) {
    TempDir data;
    ASSERT_EQ(RunGame({"prefs", "set", "SelectedDriveType", "int", "2", "--data-dir", data.path().string()})
                  .exitCode,
              0);
    ASSERT_EQ(RunGame({"prefs", "set", "Dollars", "int", "100", "--data-dir", data.path().string()}).exitCode,
              0);
    std::string reportFile = (data.path() / "report.json").string();
    Ride(data, "110", {"--report", reportFile});
    std::ifstream in(reportFile);
    json report = json::parse(in);
    EXPECT_EQ(report["drive_type"], 2);
    ASSERT_TRUE(report["ended"].get<bool>());
    EXPECT_NEAR(report["end_time"].get<double>(), 101.0, 1.0 / 60.0);
    EXPECT_EQ(report["labels"]["timeCountText"], "-1 s");
    const json& bike = report["bike"];
    GameManager::Reward reward = GameManager::ComputeReward(
        bike["distanceTravelled"].get<float>(), report["totalOvertake"].get<int>(),
        bike["grandTimeTotal"].get<float>(), bike["grandTimeTotalOppositeSide"].get<float>());
    EXPECT_GT(reward.total, 1000);
    EXPECT_EQ(report["labels"]["_TotalDollar"], std::to_string(reward.total));
    EXPECT_EQ(report["prefs_after"]["Dollars"], 100 + reward.total);
}

TEST(HeadlessRide, TheSameSeedRidesTheSameRide) {
    TempDir a, b;
    json first = Ride(a, "5", {"--seed", "42"});
    json second = Ride(b, "5", {"--seed", "42"});
    EXPECT_EQ(first["bike"], second["bike"]);
    EXPECT_EQ(first["labels"], second["labels"]);
}

TEST(CommandLine, BadWordsExitWithTwoAndSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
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
    };
    for (const Case& c : cases) {
        ProcessResult r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.front();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    ProcessResult help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word : {"--headless", "--scene", "--seconds", "--seed", "--fps", "--data-dir",
                             "--content", "--autopilot", "--report", "prefs list"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST(CommandLine, AMalformedSceneIsRefusedWithOneLineAndAFailingExit) {
    TempDir content;
    std::filesystem::create_directories(content.path() / "scenes");
    std::ofstream(content.path() / "scenes" / "Level1.json")
        << R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager", "scoreText": 5}]}]})";
    ProcessResult r = RunGame({"--headless", "--seconds", "1", "--content", content.path().string(),
                               "--data-dir", (content.path() / "data").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const char* part : {"Level1.json", "object 'GameManager'", "field 'GameManager.scoreText'"})
        EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ls::test
