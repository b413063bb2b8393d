/*
 * Runs the sink that MakeFileAnalyticsSink returns against real files in a temporary folder and
 * against a local HTTP server. The AnalyticsFileTest cases log events and then read the file back,
 * checking appends, refused paths, failed writes and two processes writing at once. The Endpoint
 * cases add a client and a server: lines go to the file first, and running scene frames carries
 * them on to the server in batches. A second file records how far sending has got, so some tests
 * make another sink on the same folder to stand for the game's next run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsSink.h"
#include "support/FileSizeLimit.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Binary mode keeps damaged bytes as they are. A file that cannot be opened reads as empty text,
// so callers that care about existence ask fs::exists.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A last line without its newline still counts, and a final newline adds no empty line: "a\nb" and
// "a\nb\n" both give two. The count alone therefore does not show that the last line was closed.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// The events named in the lines of `text`, in order; lines that are not events are left out.
std::vector<std::string> EventsIn(const std::string& text) {
    std::vector<std::string> names;
    for (const std::string& line : LinesOf(text)) {
        // With exceptions switched off, text that does not parse gives a value that is no object,
        // so a damaged line is skipped instead of ending the test. User property lines are skipped
        // too, having no "event" key.
        const Json json = Json::parse(line, nullptr, false);
        if (json.is_object() && json.contains("event")) names.push_back(json["event"]);
    }
    return names;
}

// The numbered names, e0, e1 and so on, let a test see order, loss and repeats from the names
// alone.
void LogEvents(AnalyticsSink& sink, int count, const std::string& prefix = "e") {
    for (int i = 0; i < count; ++i) sink.LogEvent(prefix + std::to_string(i), {});
}

/// Status of a dependency check, asked and answered over one frame.
int Check(TestScene& scene, AnalyticsSink& sink) {
    // Stays -1 if no answer comes within the one frame, so a missing answer fails the caller's
    // comparison.
    int status = -1;
    sink.CheckDependencies([&](int s) { status = s; });
    scene.Run(1);
    return status;
}

struct AnalyticsFileTest : ::testing::Test {
    // Must be declared before `file`, whose initializer reads its path; members are initialized in
    // the order they are declared.
    TempDir data;
    fs::path file = AnalyticsFile(data.path());
};

TEST_F(AnalyticsFileTest, EventsAndUserPropertiesAreAppendedOneJsonObjectALineWithTheirTypes) {
    // This is the same path as `file`; the line put here first shows that the sink appends and
    // does not start the file over.
    data.Write("analytics.jsonl", "{\"event\":\"earlier\",\"params\":[]}\n");
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink({file});
    const AnalyticsParameter parameters[] = {{"count", int64_t{1}},
                                             {"rate", 0.5},
                                             {"action", std::string("on")},
                                             {"bad", std::string("\xff\xfe")}};
    sink->LogEvent("gameplay", parameters);
    sink->LogAppOpen();
    sink->SetUserProperty("session_count", "1");
    const std::vector<std::string> lines = LinesOf(Read(file));
    // One line that was there, two events and one user property.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "{\"event\":\"earlier\",\"params\":[]}");
    const Json event = Json::parse(lines[1]);
    EXPECT_EQ(event["event"], "gameplay");
    EXPECT_EQ(event["params"][0], (Json{{"name", "count"}, {"value", 1}}));
    EXPECT_TRUE(event["params"][0]["value"].is_number_integer());
    EXPECT_TRUE(event["params"][1]["value"].is_number_float());
    EXPECT_EQ(event["params"][2]["value"], "on");
    EXPECT_TRUE(event["params"][3]["value"].is_string()) << "text that is not UTF-8 is replaced, not a crash";
    // Only the lengths of the time and the id are checked, so the test does not depend on their
    // values.
    EXPECT_EQ(event["time"].get<std::string>().size(), 20u);
    EXPECT_EQ(event["id"].get<std::string>().size(), 16u);
    EXPECT_EQ(Json::parse(lines[2])["event"], "app_open");
    EXPECT_EQ(Json::parse(lines[3])["user_property"], "session_count");
    EXPECT_EQ(Json::parse(lines[3])["value"], "1");
    // Counts the two events this sink wrote, not the user property or the line that was there
    // before.
    EXPECT_EQ(sink->eventsWritten(), 2);
}

TEST_F(AnalyticsFileTest, ALineCutShortOrDamagedBytesStayAsTheyAreAndTheNextLineStartsOnItsOwn) {
    // Four pieces: an event, a line of garbage, a second event, and one cut off with no newline.
    // The escape \x02 ends where it does because g is not a hex digit; a word starting with a to f
    // would be swallowed into the byte.
    const std::string before =
        "{\"event\":\"one\",\"params\":[]}\n\x01\x02garbage\n{\"event\":\"two\",\"params\":[]}\n{\"event\":"
        "\"thr";
    data.Write("analytics.jsonl", before);
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink({file});
    sink->LogAppOpen();
    const std::string after = Read(file);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is an ASSERT because the next check uses the length of `before` as an index.
    ASSERT_EQ(after.rfind(before, 0), 0u) << "nothing of what was there is changed";
    EXPECT_EQ(after[before.size()], '\n');
    // The cut line, now closed by a newline, still does not parse, so three names remain of five
    // lines.
    EXPECT_EQ(EventsIn(after), (std::vector<std::string>{"one", "two", "app_open"}));
    EXPECT_EQ(after.back(), '\n');
}

TEST_F(AnalyticsFileTest, ALinkAFolderOrAFifoInTheFilesPlaceIsRefusedWithOneLineAndLeftAlone) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;
    };
    const fs::path target = data.Write("elsewhere.txt", "the player's own file\n");
    // Each `make` puts its own kind of thing at `file`, and `says` is the reason expected in the
    // log. Opening a FIFO for writing normally waits for a reader, so a sink that simply opened it
    // could hang here.
    const Case cases[] = {
        {"a link", [&] { fs::create_symlink(target, file); }, "it is a link, which the game does not follow"},
        {"a folder", [&] { fs::create_directory(file); }, "Is a directory"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left. For a link this removes the link itself and not its
        // target, which the later cases still read.
        fs::remove_all(file);
        c.make();
        std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink({file});
        TestScene scene(FixtureDir(), 1, {sink});
        // The capture spans both the write and the check, so the message is found whichever of
        // them logs it.
        Log::StartCapture();
        sink->LogAppOpen();
        const int status = Check(scene, *sink);
        const std::string log = Log::StopCapture();
        EXPECT_EQ(status, kAnalyticsCannotWrite);
        EXPECT_NE(log.find("analytics: cannot append to " + file.string() + ": " + c.says +
                           "; the line is dropped"),
                  std::string::npos)
            << log;
        EXPECT_EQ(sink->eventsWritten(), 0);
        // Shows that nothing was written through the link.
        EXPECT_EQ(Read(target), "the player's own file\n");
    }
}

TEST_F(AnalyticsFileTest, AFullDiskDropsTheLineWithOneWarningAndLeavesTheFileAsItWas) {
    const std::string before = "{\"event\":\"kept\",\"params\":[]}\n";
    data.Write("analytics.jsonl", before);
    // A lambda cannot capture a member by name, so the path is copied to a local first.
    const fs::path file = this->file;
    // The limit leaves 20 bytes after the line already there. The new line needs more, since
    // {"event":"install_day" alone is 22, so a write could fit in part and the file must still end
    // up unchanged.
    const int result = WithFileSizeLimit(before.size() + 20, [file] {
        std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink({file});
        Log::StartCapture();
        const AnalyticsParameter parameters[] = {{"count", int64_t{1}}, {"day_count", int64_t{1}}};
        sink->LogEvent("install_day", parameters);
        const std::string log = Log::StopCapture();
        // The lambda reports by number which check failed: 1 for a line counted as written, 2 for
        // no warning, 3 for a log that is not exactly one line, 0 for success.
        if (sink->eventsWritten() != 0) return 1;
        if (log.find("analytics: cannot append to " + file.string()) == std::string::npos) return 2;
        if (std::count(log.begin(), log.end(), '\n') != 1) return 3;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(file), before);
}

TEST_F(AnalyticsFileTest, TwoGamesAppendingAtOnceInterleaveWholeLinesOnly) {
    constexpr int kEach = 300;
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        // Separate processes, each with a sink of its own, share nothing but the file, so a lock
        // held in memory could not keep their lines apart.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink({file});
            // Long lines make it likelier that a line written in several pieces would be caught
            // with the other process's text inside it.
            const AnalyticsParameter parameters[] = {{"padding", std::string(3000, 'x')}};
            for (int i = 0; i < kEach; ++i) sink->LogEvent("game" + std::to_string(child), parameters);
            // Leaves without running destructors or exit handlers, so the child does not clean up
            // the fixture or go on as a second test runner. The exit code carries its result to
            // the parent.
            _exit(sink->eventsWritten() == kEach ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        // Both children must have finished before the file is read, or the counts could fall short
        // of 600.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> events = EventsIn(Read(file));
    EXPECT_EQ(events.size(), 2u * kEach);
    // As many lines as events means that no broken or stray line lies between them.
    EXPECT_EQ(LinesOf(Read(file)).size(), 2u * kEach) << "every line parses";
}

TEST_F(AnalyticsFileTest, TheCheckAnswersAvailableForAWritableFolderAndMakesNoFile) {
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink({data.path() / "new" / "analytics.jsonl"});
    TestScene scene(FixtureDir(), 1, {sink});
    EXPECT_EQ(Check(scene, *sink), kAnalyticsAvailable);
    // The check creates the missing folder, but the file waits for a first line.
    EXPECT_TRUE(fs::is_directory(data.path() / "new"));
    EXPECT_FALSE(fs::exists(data.path() / "new" / "analytics.jsonl"));
}

TEST_F(AnalyticsFileTest, SwitchedOffItWritesNothing) {
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink({file});
    sink->SetCollectionEnabled(false);
    LogEvents(*sink, 3);
    sink->SetUserProperty("session_count", "1");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(sink->eventsWritten(), 0);
    sink->SetCollectionEnabled(true);
    sink->LogAppOpen();
    // What was logged while switched off is dropped, not held back until collection is on again.
    EXPECT_EQ(EventsIn(Read(file)), (std::vector<std::string>{"app_open"}));
}

// ---- the endpoint ----

struct Endpoint : AnalyticsFileTest {
    LocalHttpServer server;
    // The same client is handed to the sink and listed among the scene's services.
    std::shared_ptr<HttpClient> http = MakeCurlHttpClient();

    AnalyticsSinkSetup SinkSetup(std::string endpoint, int batchLines = 50) {
        // The values go in by position, so they must follow the order of the fields in
        // AnalyticsSinkSetup. The default batch of 50 is larger than any line count used below, so
        // only the batching test, which asks for 2, has to split its lines.
        AnalyticsSinkSetup setup{file, std::move(endpoint), http, batchLines, 0.5, 2};
        return setup;
    }
    /// Frames of 1/60 s until `done` holds or `wall` has passed; whether it held.
    static bool RunUntil(TestScene& scene, const std::function<bool()>& done,
                         std::chrono::milliseconds wall = 10000ms) {
        // The limit is in real time because the server answers in real time, however fast the
        // frames run.
        const auto deadline = std::chrono::steady_clock::now() + wall;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            scene.Run(1);
            // Gives the server time to work. A frame is about 17 ms of scene time but may take
            // little more than this 1 ms, so seconds of scene time pass quickly.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    std::vector<std::string> Received() const {
        std::vector<std::string> names;
        // Holds the bodies the server accepted: in the retry test the request answered with 500 is
        // counted by requests() but adds no names here.
        for (const std::string& body : server.collected())
            for (const std::string& name : EventsIn(body)) names.push_back(name);
        return names;
    }
};

TEST_F(Endpoint, TheLinesGoOutInBatchesEachOnceAndWhatWasSentIsRemembered) {
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink(SinkSetup(server.Url("/collect"), 2));
    TestScene scene(FixtureDir(), 1, {http, sink});
    LogEvents(*sink, 5);
    ASSERT_TRUE(RunUntil(scene, [&] { return Received().size() == 5; }));
    // Runs on after the last line has arrived, so that a line sent twice would show up in the
    // counts below.
    scene.RunFor(3);
    // Five lines in batches of two make requests of 2, 2 and 1.
    EXPECT_EQ(server.collected().size(), 3u);
    EXPECT_EQ(LinesOf(server.collected()[0]).size(), 2u);
    EXPECT_EQ(LinesOf(server.collected()[2]).size(), 1u);
    EXPECT_EQ(Received(), (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4"}));
    EXPECT_EQ(EventsIn(Read(file)).size(), 5u) << "the file keeps its lines";
    // the next run sends only what is new
    sink->LogAppOpen();
    std::shared_ptr<AnalyticsSink> next = MakeFileAnalyticsSink(SinkSetup(server.Url("/collect"), 2));
    TestScene nextRun(FixtureDir(), 1, {http, next});
    ASSERT_TRUE(RunUntil(nextRun, [&] { return Received().size() == 6; }));
    nextRun.RunFor(3);
    EXPECT_EQ(Received().back(), "app_open");
    // Six is five plus one; a sink that ignored the record of what was sent would have delivered
    // the first five again.
    EXPECT_EQ(Received().size(), 6u);
}

TEST_F(Endpoint, AFailedRequestIsTriedAgainAfterAWaitAndDeliversOnce) {
    // The first request is answered with 500 and the one after it is accepted.
    server.ScriptCollect({500});
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink(SinkSetup(server.Url("/collect")));
    TestScene scene(FixtureDir(), 1, {http, sink});
    LogEvents(*sink, 3);
    Log::StartCapture();
    ASSERT_TRUE(RunUntil(scene, [&] { return server.requests().size() == 1; }));
    ASSERT_TRUE(RunUntil(scene, [&] { return Received().size() == 3; }));
    const double retried = scene->time().unscaledTime;
    scene.RunFor(3);
    const std::string log = Log::StopCapture();
    // The scene's time starts with the test, before the first request fails, so a wait of 0.5 s
    // puts the delivery at 0.5 or later.
    EXPECT_GE(retried, 0.5) << "not before the wait";
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(Received(), (std::vector<std::string>{"e0", "e1", "e2"}));
    EXPECT_NE(log.find("did not take 3 lines (HTTP status 500); they stay in " + file.string()),
              std::string::npos)
        << log;
}

TEST_F(Endpoint, AServerThatIsDownLeavesTheLinesOnDiskForTheNextRun) {
    const std::string down = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/collect";
    {
        std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink(SinkSetup(down));
        TestScene scene(FixtureDir(), 1, {http, sink});
        LogEvents(*sink, 4);
        Log::StartCapture();
        // several tries, each waiting longer
        ASSERT_TRUE(RunUntil(scene, [&] { return scene->time().unscaledTime > 4; }));
        const std::string log = Log::StopCapture();
        EXPECT_NE(log.find("did not take 4 lines"), std::string::npos) << log;
    }
    EXPECT_EQ(EventsIn(Read(file)).size(), 4u);
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink(SinkSetup(server.Url("/collect")));
    TestScene scene(FixtureDir(), 1, {http, sink});
    ASSERT_TRUE(RunUntil(scene, [&] { return Received().size() == 4; }));
    EXPECT_EQ(Received(), (std::vector<std::string>{"e0", "e1", "e2", "e3"}));
}

TEST_F(Endpoint, LinesThatAreNotEventsArePassedOverAndALineCutShortWaits) {
    data.Write("analytics.jsonl", "{\"event\":\"one\"}\nnot json\n{\"event\":\"two\"}\n{\"event\":\"thr");
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink(SinkSetup(server.Url("/collect")));
    TestScene scene(FixtureDir(), 1, {http, sink});
    Log::StartCapture();
    ASSERT_TRUE(RunUntil(scene, [&] { return Received().size() == 2; }));
    // Two more seconds show that the open last line is not sent while it may still be growing.
    scene.RunFor(2);
    EXPECT_EQ(Received(), (std::vector<std::string>{"one", "two"}));
    // the cut line is closed by the next one written, and passed over once that is sent
    sink->LogAppOpen();
    ASSERT_TRUE(RunUntil(scene, [&] { return Received().size() == 3; }));
    const std::string log = Log::StopCapture();
    EXPECT_EQ(Received().back(), "app_open");
    // The first event takes 15 bytes and its newline one, so "not json" starts at byte 16. Its 8
    // bytes and newline lead to 25, and the second event's 16 to 41, where the cut line starts.
    EXPECT_NE(log.find("the line at byte 16 is not a JSON object; passed over"), std::string::npos) << log;
    EXPECT_NE(log.find("the line at byte 41 is not a JSON object; passed over"), std::string::npos) << log;
}

TEST_F(Endpoint, ARecordOfWhatWasSentThatIsDamagedOrNamesAnotherFileSendsTheLinesAgainRatherThanNever) {
    const std::string lines = "{\"event\":\"one\"}\n{\"event\":\"two\"}\n";
    const fs::path sent = AnalyticsSinkSetup{file}.sentFile();
    // An empty `record` marks the case whose text is built in the loop, because it needs the
    // device and inode of a file that does not exist yet. `warned` tells whether the log should
    // complain: a replaced file is ordinary and should pass quietly.
    struct Case {
        const char* what;
        std::string record;
        bool warned;
    };
    // In the last case offset 17 lies within the 32 bytes of `lines`, so only the file's identity
    // can show that the record does not apply.
    const Case cases[] = {
        {"damaged", "{\"file\": \"1:2\", \"off", true},
        {"of the wrong types", "{\"file\": 3, \"offset\": \"x\"}", true},
        {"past the file's end", "", true},
        {"of a file since replaced", "{\"file\":\"0:0\",\"offset\":17}\n", false},
    };
    std::size_t received = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data.Write("analytics.jsonl", lines);
        std::string record = c.record;
        if (record.empty()) {
            // what a sink would write for this very file, but further on than it reaches
            struct stat info {};
            ::stat(file.c_str(), &info);
            // The identity matches this time and only the offset is wrong: it is the largest
            // unsigned 64-bit number, so any sum with it would wrap round.
            record = "{\"file\":\"" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) +
                     "\",\"offset\":18446744073709551615}\n";
        }
        data.Write(sent.filename(), record);
        std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink(SinkSetup(server.Url("/collect")));
        TestScene scene(FixtureDir(), 1, {http, sink});
        Log::StartCapture();
        // The server lives through all the cases, so each one waits for two more names than were
        // received before it.
        ASSERT_TRUE(RunUntil(scene, [&] { return Received().size() == received + 2; }));
        const std::string log = Log::StopCapture();
        received += 2;
        // Checks both ways: the warning must be there when expected and absent when not.
        EXPECT_EQ(
            log.find("does not say what was sent; the lines are sent from the start") != std::string::npos,
            c.warned)
            << log;
        // Removes the file so that the next case writes a new one.
        fs::remove(file);
    }
}

TEST_F(Endpoint, SwitchedOffNothingIsSent) {
    data.Write("analytics.jsonl", "{\"event\":\"one\"}\n");
    std::shared_ptr<AnalyticsSink> sink = MakeFileAnalyticsSink(SinkSetup(server.Url("/collect")));
    sink->SetCollectionEnabled(false);
    TestScene scene(FixtureDir(), 1, {http, sink});
    scene.RunFor(2);
    // The pause in real time, and the frames after it, give an unwanted request the chance to
    // reach the server before the check.
    std::this_thread::sleep_for(100ms);
    scene.Run(2);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(fs::exists(AnalyticsSinkSetup{file}.sentFile()));
}

}  // namespace
}  // namespace ls::test
