#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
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

TEST(CommandLine, NoSceneFileCrashesHangsOrExhaustsTheLoader) {
    auto nested = [](int levels, const std::string& open, const std::string& inner,
                     const std::string& close) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += open;
        text += inner;
        for (int i = 0; i < levels; ++i) text += close;
        return text;
    };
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
             std::filesystem::resize_file(p, 17u << 20);
         },
         {"is larger than 16 MiB"}},
    };
    for (const Case& c : cases) {
        TempDir content;
        std::filesystem::create_directories(content.path() / "scenes");
        auto file = content.path() / "scenes" / "Level1.json";
        if (c.make)
            c.make(file);
        else
            std::ofstream(file) << c.scene;
        ProcessResult r = RunGame({"--headless", "--seconds", "1", "--content", content.path().string(),
                                   "--data-dir", (content.path() / "data").string()});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("Level1.json"), std::string::npos) << c.name << ": " << r.err;
        for (const std::string& part : c.says)
            EXPECT_NE(r.err.find(part), std::string::npos) << c.name << ": " << r.err;
    }
}

}  // namespace
}  // namespace ls::test
