/*
 * Checks what the game reports about its launches and events, at two levels. The LaunchReport
 * tests run whole scenes over a sink that writes JSON lines to a file, let game time pass the
 * connection check and the three-second wait, and read the file back. The Facade tests call
 * AnalyticsManager directly and inspect a fake sink. The manager holds its ready flag, its
 * held-back calls and its pending parameters in static members, so an earlier call can change what
 * a later event carries. Two further tests cover the records' text and the stored date.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "data/Tags.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsSink.h"
#include "services/AnalyticEventParamNames.h"
#include "services/AnalyticsInit.h"
#include "services/AnalyticsManager.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

using namespace std::chrono;
using Names = AnalyticEventParamNames;

/// The lines of the sink's file, each parsed; a line that is not JSON reads as null.
std::vector<Json> Lines(const std::filesystem::path& file) {
    // A file that does not exist gives an empty list, the same as an empty file. Tests that care
    // about the difference ask the file system instead.
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line, nullptr, false));
    return lines;
}

/// A line without its time and identifier, which differ on every run.
Json Bare(Json line) {
    line.erase("time");
    line.erase("id");
    return line;
}

Json Event(const std::string& name, std::vector<std::pair<std::string, int64_t>> parameters) {
    // Has to start as an explicit array. A default Json is null, which would not equal the empty
    // list expected for an event without parameters. The order of the parameters counts too, since
    // arrays are compared item by item.
    Json list = Json::array();
    for (auto& [n, v] : parameters) list.push_back({{"name", n}, {"value", v}});
    return {{"event", name}, {"params", list}};
}

// The value is text even for numbers: a session count of 1 is expected as "1", while event
// parameters carry the number itself.
Json Property(const std::string& name, const std::string& value) {
    return {{"user_property", name}, {"value", value}};
}

/// The start scene's analytics objects over the desktop sink writing into a temporary data folder, with
/// the fake shell's network as the test sets it.
struct LaunchReport : ::testing::Test {
    // The order of these members matters. The path is built from the folder and the sink from the
    // path, and destruction runs in reverse, so the scene and the sink are gone before the folder.
    TempDir data;
    std::filesystem::path file = AnalyticsFile(data.path());
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink({file});
    std::unique_ptr<TestScene> scene;

    // Builds the game but loads no scene, which leaves a test room to store preferences before
    // Start. On a second call the new scene is complete before the assignment destroys the old
    // one.
    void Launch(bool reachable = true) {
        scene =
            std::make_unique<TestScene>(FixtureDir(), 1, std::vector<std::shared_ptr<EngineService>>{sink});
        scene->system.shell->reachable = reachable;
    }
    void Start() { (*scene)->LoadSceneNow("AnalyticsStart"); }
    static std::string DaysAgo(int n) {
        // Uses the manager's own date format, so the text can be stored as a past launch or
        // compared with what the report wrote.
        return AnalyticsManager::ShortDate(AnalyticsManager::Today() - days{n});
    }
};

TEST_F(LaunchReport, EachOfTheFourLaunchesSendsItsEventsAndUserProperties) {
    // A missing date counts as the first of January of year one. The first launch therefore
    // reports the full number of days since then as days_since_lastplay.
    const int sinceYearOne =
        static_cast<int>((AnalyticsManager::Today() - sys_days{year{1} / January / 1}).count());
    struct Case {
        const char* what;
        int daysAgo;  // of the stored "LastPlayed"; -1: none stored
        std::vector<Json> lines;
        // Tells whether the report is expected to store today's date. On the same day the stored
        // text must stay as it was.
        bool rewritten;
    };
    // The number of days since the stored date picks the lines. 0 sends a gameplay event and no
    // day property, 1 sends consec_days_played, and 3 sends days_since_lastplay with "3". The
    // first parameter, count, is the session count carried along by the next event.
    const std::vector<Case> cases = {
        {"first launch ever",
         -1,
         {Event("app_open", {}), Property("session_count", "1"),
          Event("install_day", {{"count", 1}, {"day_count", 1}}),
          Property("days_since_lastplay", std::to_string(sinceYearOne))},
         true},
        {"a second launch on the same day",
         0,
         {Event("app_open", {}), Property("session_count", "1"),
          Event("gameplay", {{"count", 1}, {"gplay_count", 1}})},
         false},
        {"the day after",
         1,
         {Event("app_open", {}), Property("session_count", "1"),
          Event("install_day", {{"count", 1}, {"day_count", 1}}), Property("consec_days_played", "1")},
         true},
        {"three days later",
         3,
         {Event("app_open", {}), Property("session_count", "1"),
          Event("install_day", {{"count", 1}, {"day_count", 1}}), Property("days_since_lastplay", "3")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines left by the previous case would otherwise be read as this one's, and the check
        // that no file exists yet would fail.
        std::filesystem::remove(file);
        Launch();
        const std::string stored = c.daysAgo >= 0 ? DaysAgo(c.daysAgo) : "";
        // For the first launch the key is left unset, so the test covers a missing entry as a new
        // player has it.
        if (c.daysAgo >= 0) scene->prefs->SetString(keys::kLastPlayed, stored);
        Start();
        // The two runs bracket the three-second wait: after 2.9 seconds there must be no file, and
        // after 3.2 in total the report must be complete.
        scene->RunFor(2.9);
        EXPECT_FALSE(std::filesystem::exists(file))
            << "the report waits three seconds after the sink is ready";
        scene->RunFor(0.3);
        std::vector<Json> lines;
        for (const Json& line : Lines(file)) lines.push_back(Bare(line));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(scene->prefs->GetString(keys::kLastPlayed), c.rewritten ? DaysAgo(0) : stored);
        // User properties are not counted. The first launch writes four lines, of which two are
        // events.
        EXPECT_EQ(sink->eventsWritten(), 2);
        // once per start-up, however long the game runs on
        scene->RunFor(10);
        EXPECT_EQ(Lines(file).size(), c.lines.size());
        // The count of written events belongs to the sink, so a new one lets the next case expect
        // 2 again.
        sink = MakeFileAnalyticsSink({file});
    }
}

TEST_F(LaunchReport, NoEventNamedSessionCountIsEverSentItsCountTravelsInTheNextEvent) {
    Launch();
    Start();
    scene->RunFor(3.5);
    const std::vector<Json> lines = Lines(file);
    ASSERT_FALSE(lines.empty());
    for (const Json& line : lines) EXPECT_NE(line.value("event", ""), "session_count") << line;
    // The third line is the install_day event, after app_open and the session_count property. Its
    // first parameter is the session count, which was put in the pending list and went out with
    // this event.
    EXPECT_EQ(lines[2]["params"][0], (Json{{"name", "count"}, {"value", 1}}));
    // Sending must empty the pending list and the event name, or these parameters would turn up
    // again in the following event.
    EXPECT_TRUE(AnalyticsManager::listOfParams.empty());
    EXPECT_EQ(AnalyticsManager::currentEvent, "");
    EXPECT_EQ(Names::SessionCount.Value, 1) << "a record keeps the last value logged";
}

TEST_F(LaunchReport, WithoutNetworkItWaitsInSecondStepsAndReportsAboutThreeSecondsAfterTheConnection) {
    Launch(false);
    Start();
    const float dt = 0.05f;
    scene->RunFor(120, dt);
    EXPECT_FALSE(std::filesystem::exists(file));
    // one look at start, then one a second
    EXPECT_GE(scene->system.shell->reachabilityChecks, 119);
    EXPECT_LE(scene->system.shell->reachabilityChecks, 122);
    EXPECT_FALSE(AnalyticsManager::IsFirebaseInitied);
    scene->system.shell->reachable = true;
    double ready = -1, reported = -1;
    // At most 200 frames of 0.05 seconds, or ten seconds of game time, so a report that does not
    // come ends the loop and fails the checks below.
    for (int frame = 0; frame < 200 && reported < 0; ++frame) {
        scene->Run(1, dt);
        const double now = (*scene)->time().time;
        if (ready < 0 && AnalyticsManager::IsFirebaseInitied) ready = now;
        if (reported < 0 && std::filesystem::exists(file)) reported = now;
    }
    ASSERT_GE(ready, 0);
    EXPECT_LE(ready - 120, 1.1) << "the connection is found within a second";
    // The moments are seen at whole frames, so the tolerance is two frames of 0.05 seconds and a
    // little for rounding.
    EXPECT_NEAR(reported - ready, 3.0, 0.11);
    EXPECT_EQ(sink->eventsWritten(), 2);
}

TEST_F(LaunchReport, ADataFolderThatCannotBeWrittenLeavesAnalyticsOffForTheRun) {
    // A plain file in the place of a folder makes it impossible to create the path below it,
    // whatever rights the test runs with.
    data.Write("blocked", "a file where the data folder should be");
    file = AnalyticsFile(data.path() / "blocked" / "data");
    // The fixture's sink was built for the usual path, so it has to be replaced here, before
    // Launch hands the sink to the scene.
    sink = MakeFileAnalyticsSink({file});
    Launch();
    Log::StartCapture();
    Start();
    scene->RunFor(10);
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find("analytics: cannot write " + file.string()), std::string::npos) << log;
    EXPECT_NE(log.find("the dependency check answered 2; analytics stays off in this run"), std::string::npos)
        << log;
    EXPECT_FALSE(AnalyticsManager::IsFirebaseInitied);
    EXPECT_EQ(sink->eventsWritten(), 0);
    EXPECT_EQ(scene->prefs->GetString(keys::kLastPlayed), "") << "no report, so no day is recorded";
    // every later call is held back for good
    AnalyticsManager::SendGameplayCount();
    // The call stays in the queue, since the ready flag is not set in this run.
    EXPECT_EQ(AnalyticsManager::OnFirebaseInitedAction.size(), 1u);
}

TEST_F(LaunchReport, SwitchedOffItWritesNothing) {
    sink->SetCollectionEnabled(false);
    Launch();
    Start();
    // Five seconds is well past the point where the other tests find the report, so a missing file
    // means that it was held back and not merely late.
    scene->RunFor(5);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(sink->eventsWritten(), 0);
}

TEST_F(LaunchReport, TheStartUpOutlivesTheStartSceneAndItsReportComesInTheGarage) {
    Launch();
    (*scene)->LoadSceneNow("Start");
    // the garage is read in the background: frames go on until it is there
    const auto deadline = steady_clock::now() + seconds(20);
    while ((*scene)->sceneName() != "Garage" && steady_clock::now() < deadline) scene->Run(1);
    // One second longer than the report's wait, so the lines are due by the end of this run even
    // if the start-up became ready only as the garage appeared.
    scene->RunFor(4);
    EXPECT_EQ((*scene)->sceneName(), "Garage");
    // The start-up object has survived the change of scene, and the garage has not added a second
    // one.
    EXPECT_EQ((*scene)->FindObjectsOfType<AnalyticsInit>().size(), 1u);
    EXPECT_EQ(sink->eventsWritten(), 2);
}

TEST_F(LaunchReport, ARideGoesTheSameWithTheLaunchReportAsWithout) {
    // what the ride left: every traffic car's place and the rider's, after the report has been written
    auto ride = [&](bool analytics) {
        Launch();
        // Gives both rides the same stored state, so that the analytics start-up is the one thing
        // that differs between them.
        SeedFirstRun(*scene->prefs, kStartingBalance, 1280, 720);
        if (analytics) Start();
        (*scene)->LoadSceneNow("Level1");
        // Eight seconds take the ride past the report, so the comparison includes the frames in
        // which it is written.
        scene->RunFor(8);
        std::vector<float> places;
        for (GameObject* car : (*scene)->FindGameObjectsWithTag(tags::kTrafficCar)) {
            const Vec3 p = car->transform().position();
            places.insert(places.end(), {p.x, p.y, p.z});
        }
        const Vec3 rider = (*scene)->FindWithTag(tags::kPlayer)->transform().position();
        places.insert(places.end(), {rider.x, rider.y, rider.z});
        return places;
    };
    // The ride without analytics loads no start scene for it and writes no events, so the two
    // events counted on the shared sink belong to the second ride.
    const std::vector<float> without = ride(false);
    const std::vector<float> with = ride(true);
    EXPECT_EQ(sink->eventsWritten(), 2);
    // A position takes three numbers, so 15 of them mean the rider and at least four traffic cars.
    // Without traffic the comparison would prove little.
    EXPECT_GE(without.size(), 3u * 5) << "traffic came";
    // The numbers must match exactly, and so must the number of cars. A change in the random
    // sequence or the timing would show up here.
    EXPECT_EQ(with, without);
}

// ---- the façade on its own, over the fake sink ----

struct Facade : ::testing::Test {
    TestScene scene;
    // Refers to an object held by the scene, so the scene has to be declared before it.
    FakeAnalyticsSink& sink = *scene.system.analytics;
    // Loads the scene but runs no frames, so the start-up does not get as far as setting the ready
    // flag. The tests set it themselves.
    void SetUp() override { scene->LoadSceneNow("AnalyticsStart"); }
};

TEST_F(Facade, CallsBeforeTheSinkIsReadyAreHeldBackAndRunInOrderWithTheirCountingDoneThen) {
    AnalyticsManager::SendGameplayCount();
    AnalyticsManager::SetUserProperty("session_count", 7);
    AnalyticsManager::LogFireBaseEvent(Names::Internet, std::string("off"), false);
    AnalyticsManager::SendAppOpen();
    ASSERT_EQ(sink.lines.size(), 1u) << "the app-open event goes at once";
    // The counter goes up when the held-back call runs and not when it is made, so it is still 0
    // here and 1 after the queue has been run.
    EXPECT_EQ(AnalyticsManager::GameplayCount, 0);
    EXPECT_EQ(AnalyticsManager::OnFirebaseInitedAction.size(), 3u);
    AnalyticsManager::IsFirebaseInitied = true;
    AnalyticsManager::FireFireBaseInitedAction();
    EXPECT_TRUE(AnalyticsManager::OnFirebaseInitedAction.empty());
    EXPECT_EQ(AnalyticsManager::GameplayCount, 1);
    // Four calls gave three lines: app_open at once, then the gameplay event and the property. The
    // internet call passed false, which adds its parameter without sending.
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[1].event, "gameplay");
    EXPECT_EQ(sink.lines[2].property, "session_count");
    EXPECT_EQ(sink.lines[2].value, "7");
    // the "off" waits in the pending list and goes out with the next event sent, whatever its name
    ASSERT_EQ(AnalyticsManager::listOfParams.size(), 1u);
    AnalyticsManager::OnInternetStatusChanged(true);
    ASSERT_EQ(sink.lines.size(), 4u);
    EXPECT_EQ(sink.lines[3].event, "internet");
    // The older value comes first: "off" from the held-back call, then "on" from the status change
    // that sent the event.
    ASSERT_EQ(sink.lines[3].parameters.size(), 2u);
    EXPECT_EQ(std::get<std::string>(sink.lines[3].parameters[0].value), "off");
    EXPECT_EQ(std::get<std::string>(sink.lines[3].parameters[1].value), "on");
}

TEST_F(Facade, EachKindOfRecordCarriesItsTypeAndARecordOfNoKindAddsNothing) {
    AnalyticsManager::IsFirebaseInitied = true;
    Names::EventParamsFloat boost{"activate_boost", "boost_rate", 0};
    Names::EventParams bare{"bare", "nothing"};
    // The log level is shared by the whole process, so the old one is kept and put back before the
    // checks, where a failed ASSERT could leave the test early.
    const LogLevel level = Log::Level();
    Log::SetLevel(LogLevel::Debug);
    Log::StartCapture();
    AnalyticsManager::LogFireBaseEvent(boost, 1.5f, false);
    AnalyticsManager::LogFireBaseEvent(bare, false);
    AnalyticsManager::LogFireBaseEvent(Names::ScreenButtonTapSetting, std::string("open"), false);
    // The true sends the event with everything gathered so far: 1.5, "open" and this 4. The plain
    // record before them added no parameter, which makes three and not four.
    AnalyticsManager::LogFireBaseEvent(Names::InstallDays, 4, true);
    const std::string log = Log::StopCapture();
    Log::SetLevel(level);
    EXPECT_NE(log.find("Unknown event type"), std::string::npos) << log;
    ASSERT_EQ(sink.lines.size(), 1u);
    const auto& p = sink.lines[0].parameters;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].name, "boost_rate");
    EXPECT_EQ(std::get<double>(p[0].value), 1.5);
    EXPECT_EQ(std::get<std::string>(p[1].value), "open");
    EXPECT_EQ(std::get<int64_t>(p[2].value), 4);
}

TEST(AnalyticEventParamNames, TheRecordsCarryTheirNamesPresetsAndTextForm) {
    struct Case {
        const Names::EventParams& record;
        const char* text;
    };
    const Case cases[] = {
        {Names::Internet, "Event internet, Param action, Value on"},
        {Names::InstallDays, "Event install_day, Param day_count, Value "},
        {Names::GameplayCount, "Event gameplay, Param gplay_count, Value "},
        {Names::ScreenButtonTapWelcomeBack, "Event screen_button_tap, Param welome_back, Value "},
        {Names::ScreenButtonTapRateUS, "Event screen_button_tap, Param RateUS, Value "},
        {Names::WelcomeBackCoins, "Event welcome_back_coins, Param offline_coins, Value "},
    };
    // Searching backwards from position 0 matches at the start alone, so this is a prefix test.
    // What follows "Value " is left open for records that other tests in the same process may have
    // changed.
    for (const Case& c : cases) EXPECT_EQ(c.record.ToString().rfind(c.text, 0), 0u) << c.record.ToString();
    EXPECT_EQ(Names::EventParamsFloat("a", "b", 0.25f).ToString(), "Event a, Param b, Value 0.25");
    EXPECT_EQ(Names::EventParamsInt("a", "b", -3).ToString(), "Event a, Param b, Value -3");
    EXPECT_EQ(Names::ActivateBoost.Value, "");
}

TEST(LastPlayed, IsOneFixedShortDateAndAnythingElseReadsAsNoDate) {
    EXPECT_EQ(AnalyticsManager::ShortDate(sys_days{year{2027} / January / 2}), "2027-01-02");
    EXPECT_EQ(AnalyticsManager::ParseShortDate("2024-02-29"), sys_days{year{2024} / February / 29});
    EXPECT_EQ(AnalyticsManager::ParseShortDate("0001-01-01"), sys_days{year{1} / January / 1});
    // The text must be a real date with four, two and two plain digits. February 29 fails in 2023
    // but passes in 2024, month 13 does not exist, "2027-1-2" lacks its zeros, one entry has a
    // trailing space, and the last uses full-width digits. Year 0 is refused, while year 1 is the
    // earliest accepted above.
    for (const char* bad : {"", "2023-02-29", "2027-13-01", "2027-1-2", "02/01/2027", "2027-01-02 ",
                            "0000-01-01", "2027-01-0x", "１２３４-01-01"})
        EXPECT_EQ(AnalyticsManager::ParseShortDate(bad), std::nullopt) << bad;
}

TEST_F(LaunchReport, AnUnparsableLastPlayedCountsAsTheFirstDayOfYearOne) {
    Launch();
    // The slashes do not fit the stored format, so this is treated like the first launch: days are
    // counted from year one, and the entry is replaced by today's date in the right form.
    scene->prefs->SetString(keys::kLastPlayed, "1/2/2027");
    Start();
    scene->RunFor(3.5);
    const std::vector<Json> lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3]["user_property"], "days_since_lastplay");
    EXPECT_EQ(lines[3]["value"],
              std::to_string((AnalyticsManager::Today() - sys_days{year{1} / January / 1}).count()));
    EXPECT_EQ(scene->prefs->GetString(keys::kLastPlayed), DaysAgo(0));
}

}  // namespace
}  // namespace ls::test
