/*
 * Runs rides from input scripts and from recordings, and checks the JSON report they end with.
 * Script tests start the game through RunGame with the arguments built by Headless, then read
 * times, scenes and failures from the report. Recording tests ride once while writing a file,
 * replay that file and expect equal reports once Steady has removed the fields that depend on the
 * machine. Malformed files of both kinds must be refused with a message naming the file and, where
 * one is at fault, the line, before a ride starts.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Session.h"
#include "cli/Ride.h"
#include "platform/app/InputScript.h"
#include "platform/app/RideRecording.h"
#include "support/Process.h"

namespace ls::test {
namespace {

using nlohmann::json;

// The report without what the wall clock decides.
json Steady(json report) {
    // These differ between two runs of the same ride. The report is taken by value, so the
    // caller's copy keeps them; erasing a key that is not there does nothing.
    for (const char* key : {"wall_seconds", "startup_seconds", "peak_rss_mb"}) report.erase(key);
    return report;
}

json Parse(const ProcessResult& r) {
    // A run that was refused prints no report, and parsing empty text would throw; it becomes a
    // null value instead.
    return r.out.empty() ? json() : json::parse(r.out);
}

std::string Slurp(const std::filesystem::path& file) {
    // Read as bytes, so the text searches see the file exactly as it was written.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Headless(const TempDir& data, const std::string& seconds,
                                  std::vector<std::string> extra) {
    // The scene and the seed are fixed, so runs differ only in their length, their data folder and
    // the extra options.
    std::vector<std::string> args = {"--headless", "--scene", "Level1",     "--seconds",         seconds,
                                     "--seed",     "42",      "--data-dir", data.path().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

TEST(ScriptedRide, HoldsTheThrottlePausesWithEscapeAndRidesOnAfterResume) {
    TempDir data;
    // The panel shows from second 5 to second 6, so a run of 10 s holds 9 s of riding. W is held
    // down throughout and not pressed again, so the ride must take up the throttle by itself after
    // RESUME.
    const auto script = data.Write("ride.txt",
                                   "# a first ride, paused once\n"
                                   "at 0 key W down\n"
                                   "at 5 key Escape tap\n"
                                   "at 6 press RESUME   # the pause panel's\n");
    const ProcessResult r = RunGame(Headless(data, "10", {"--script", script.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json report = Parse(r);
    EXPECT_TRUE(report["script_failure"].is_null());
    // the ride stood still for the second the pause panel showed, and went on after it
    EXPECT_NEAR(report["game_seconds"].get<double>(), 9.0, 0.05);
    // The simulated clock goes on during the pause, unlike game_seconds; --seconds counts on this
    // one.
    EXPECT_EQ(report["sim_seconds"], 10.0);
    EXPECT_GT(report["bike"]["currentSpeed"].get<double>(), 10.0);
    EXPECT_EQ(report["scene"], "Level1");
    EXPECT_EQ(report["scenes"], json::array({"Level1"}));

    // without the resume the ride stays paused
    const auto paused = data.Write("paused.txt", "at 0 key W down\nat 5 key Escape tap\n");
    // Here the ride stops at second 5 for good, while the run still lasts its full time.
    const json still = Parse(RunGame(Headless(data, "10", {"--script", paused.string()})));
    EXPECT_NEAR(still["game_seconds"].get<double>(), 5.0, 0.05);
}

TEST(ScriptedRide, ExitOnThePausePanelEntersTheGarage) {
    TempDir data;
    // EXIT comes half a second after Escape because a press needs a button that is already shown.
    const auto script = data.Write("exit.txt", "at 1 key Escape tap\nat 1.5 press EXIT\n");
    const ProcessResult r = RunGame(Headless(data, "4", {"--script", script.string()}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json report = Parse(r);
    EXPECT_EQ(report["scenes"], json::array({"Level1", "Garage"}));
    EXPECT_EQ(report["scene"], "Garage") << "the active scene at the end, not the one asked for";
}

TEST(ScriptedRide, ALineThatCannotBeCarriedOutFailsTheRunNamingIt) {
    TempDir data;
    // The first line is valid and the second fails at second 1. The quit line, which would end a
    // run well, is not reached.
    const auto script = data.Write("bad.txt", "at 0 key W down\nat 1 press NOWHERE\nat 9 quit\n");
    const ProcessResult r = RunGame(Headless(data, "5", {"--script", script.string()}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(script.string() + ":2: no shown, usable button is labelled or named 'NOWHERE'"),
              std::string::npos)
        << r.err;
    // A run that fails part way still prints its report, which shows how far it got.
    const json report = Parse(r);
    EXPECT_LT(report["sim_seconds"].get<double>(), 1.1) << "the run stops there";

    // quit ends the run early and well
    const auto quit = data.Write("quit.txt", "at 2 quit\n");
    const ProcessResult q = RunGame(Headless(data, "5", {"--script", quit.string()}));
    EXPECT_EQ(q.exitCode, 0) << q.err;
    // Ends at second 2 of the 5 asked for, within about one frame of 1/60 s.
    EXPECT_NEAR(Parse(q)["sim_seconds"].get<double>(), 2.0, 0.02);
}

TEST(ScriptedRide, AFileThatIsNoScriptIsRefusedInOneLineWithoutWaiting) {
    TempDir data;
    const auto fifo = data.path() / "fifo";
    // Opening a FIFO for reading normally waits until someone writes to it. Nobody does here, so
    // the kind of file has to be found out first or the run would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 300 KiB against a limit of 256 KiB. The # signs would make it one long comment, so the size
    // is the reason for refusing it.
    const auto huge = data.Write("huge.txt", std::string(300 * 1024, '#'));
    const auto binary = data.Write("binary.txt", std::string("at 1 quit\n\0\0", 12));
    // The first line is fine, so the message has to count lines to name the second.
    const auto bad = data.Write("bad.txt", "at 1 key W down\nat one key W up\n");
    struct Case {
        std::filesystem::path file;
        std::string says;
    };
    const std::vector<Case> cases = {
        {data.path(), data.path().string() + ": cannot be read: it is a folder, not a file"},
        {fifo, fifo.string() + ": cannot be read: it is a FIFO, not a file"},
        {data.path() / "missing.txt", "missing.txt: cannot be read: No such file or directory"},
        {huge, huge.string() + ": is larger than 256 KiB, not a script"},
        {binary, binary.string() + ":2: holds a NUL byte"},
        {bad, bad.string() + ":2: expected seconds from 0 after 'at', got 'one'"},
    };
    for (const Case& c : cases) {
        const ProcessResult r = RunGame(Headless(data, "5", {"--script", c.file.string()}));
        EXPECT_EQ(r.exitCode, 1) << c.file;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "") << "no ride runs";
    }
}

TEST(RecordedRide, AnAutopilotRideReplaysWithoutItsPressesToTheSameReport) {
    TempDir data;
    // With this setting the autopilot steers with keys, which can be recorded. The refused run at
    // the end uses a new folder without it.
    ASSERT_EQ(
        RunGame({"prefs", "set", "UseKeyboard", "int", "3", "--data-dir", data.path().string()}).exitCode, 0);
    const auto file = data.path() / "ride.rec";
    const ProcessResult recorded =
        RunGame(Headless(data, "30", {"--autopilot", "--record-ride", file.string()}));
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string text = Slurp(file);
    // The first line holds the format's name and version; a replay refuses a file with another
    // number.
    EXPECT_EQ(text.rfind("lanesprinter-ride 1\n", 0), 0u);
    EXPECT_NE(text.find("\"UseKeyboard\""), std::string::npos) << "the stored settings the ride found";
    // 30 s at 60 frames a second are 1800 frames.
    EXPECT_NE(text.find("end 1800\n"), std::string::npos);
    // only the changes: far fewer lines than frames
    EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 900);

    // No scene, seed, length or autopilot is given here: what the replay needs has to come from
    // the file.
    const ProcessResult replayed = RunGame({"--headless", "--replay", file.string()});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const json a = Steady(Parse(recorded)), b = Steady(Parse(replayed));
    // Two rides in which nothing happened would be equal as well, so the recorded one must have
    // overtaken more than five times.
    EXPECT_GT(a["overtakes"].get<int>(), 5) << "a real ride";
    EXPECT_EQ(a, b);

    // the autopilot's on-screen presses are calls, which a recording cannot hold: refused
    TempDir touch;
    const ProcessResult refused =
        RunGame(Headless(touch, "3", {"--autopilot", "--record-ride", (touch.path() / "r").string()}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("needs the keyboard controls"), std::string::npos) << refused.err;
}

TEST(RecordedRide, ARideWithVaryingFrameTimesReplaysToTheSameReport) {
    // The replay gets a folder of its own, because one that holds player data is refused.
    TempDir data, again;
    const auto file = data.path() / "ride.rec";
    // W stays down for the whole ride. The script mixes held keys, taps, a button press and an
    // invoked operation, so both recorded input and recorded actions are needed to repeat it.
    const auto script = std::make_shared<InputScript>(
        ParseInputScript("at 0 key W down\nat 2 key D down\nat 2.4 key D up\nat 3 key Escape tap\n"
                         "at 3.5 press RESUME\nat 5 key A tap\nat 5.5 invoke PauseMenu.Pause\n",
                         "vary.txt"));
    // ParseInputScript reports a bad line through this text; empty means that the script was read
    // in full.
    ASSERT_EQ(script->error, "");
    // The ride runs in this process so that it can be given a list of frame times. They are
    // scattered but the same in each run: frame 1 gets 5 + 37 = 42 ms, and frame 2 gets 5 + 74 %
    // 41 = 38 ms.
    RideOptions options;
    options.scene = "Level1";
    options.seed = 7;
    options.dataDir = data.path();
    options.script = script;
    options.scriptName = "vary.txt";
    options.recordRide = file;
    // frames of 5 to 45 ms, as a busy machine gives them
    for (int i = 0; i < 400; ++i)
        options.frameTimes.push_back(0.005f + 0.001f * static_cast<float>((i * 37) % 41));
    // Filled with a word beforehand, so the check below also proves that RunRide clears it on
    // success.
    std::string problem = "unset";
    const json recorded = Steady(RunRide(options, {}, &problem));
    EXPECT_EQ(problem, "");
    EXPECT_GT(recorded["bike"]["distanceTravelled"].get<double>(), 10.0);

    auto recording = std::make_shared<RideRecording>();
    std::string error;
    ASSERT_TRUE(LoadRideRecording(file, *recording, error)) << error;
    // The file must say that its frames have their own times; otherwise the replay would step at a
    // steady rate and end elsewhere.
    EXPECT_FALSE(recording->fixedFrames);
    EXPECT_EQ(recording->frames, 400);
    // Scene, seed, script and frame times are left unset, so the recording alone has to supply
    // them.
    RideOptions replay;
    replay.dataDir = again.path();
    replay.replay = recording;
    const json replayed = Steady(RunRide(replay));
    EXPECT_EQ(recorded, replayed);
    // 400 frames at a steady 60 a second would last about 6.67 s. Any other value shows that the
    // list of times was used.
    EXPECT_NE(recorded["sim_seconds"], 400.0 / 60.0) << "the frames' own times";
    // the script's presses and operations are in the recording, and were carried out again: the ride
    // paused at 3 s, resumed at 3.5 s and paused for good at 5.5 s
    const std::string text = Slurp(file);
    // Actions stand on lines of their own beginning with >, apart from the keys, which belong to
    // the frame lines.
    EXPECT_NE(text.find("\n> press RESUME\n"), std::string::npos);
    EXPECT_NE(text.find("\n> invoke PauseMenu.Pause\n"), std::string::npos);
    EXPECT_TRUE(replayed["script_failure"].is_null());
    // 3 s before the first pause and 2 s from 3.5 to 5.5 make 5.
    EXPECT_NEAR(replayed["game_seconds"].get<double>(), 5.0, 0.05);
}

TEST(RecordedRide, AMalformedRecordingIsRefusedNamingItsLineAndField) {
    TempDir data;
    const std::string magic = "lanesprinter-ride 1\n";
    // A complete and valid header, so that the cases using it fail at what follows. The line break
    // is a separate literal because a raw string would keep \n as two characters.
    const std::string header =
        R"({"seed":1,"scene":"Level1","fps":60,"fixed_frames":true,"autopilot":false,"retry":false,"prefs":[]})"
        "\n";
    struct Case {
        std::string text, says;
    };
    // The number in each message is the line in the file: 1 is the version, 2 the header and 3 the
    // first frame line. Frame numbers must rise, so a second 1 is refused, and end may not come
    // before the last frame listed, as end 2 does after frame 5. The value ffffff is proper
    // hexadecimal and is still refused for k. The last case is longer than the 4096 bytes a line
    // may have.
    const std::vector<Case> cases = {
        {"lanesprinter-ride 2\n" + header + "end 1\n", ":1: not a recorded ride of this version"},
        {magic + "{\"seed\":1\n", ":2: the header is not a JSON object"},
        {magic + R"({"seed":-1,"scene":"Level1","fps":60})"
                 "\n",
         ":2: \"seed\" must be"},
        {magic + R"({"seed":1,"scene":"../x","fps":60})"
                 "\n",
         ":2: \"scene\" must be a scene name"},
        {magic + R"({"seed":1,"scene":"Level1","fps":0})"
                 "\n",
         ":2: \"fps\" must be a number from 3 to 1000"},
        {magic + R"({"seed":1,"scene":"Level1","fps":60,"fixed_frames":1})"
                 "\n",
         ":2: \"fixed_frames\" must be"},
        {magic +
             R"({"seed":1,"scene":"Level1","fps":60,"fixed_frames":true,"autopilot":false,"retry":false,"prefs":[{"key":"A","type":"int","value":"x"}]})"
             "\n",
         ":2: \"prefs\"[0] ('A') needs a type"},
        {magic + header + "1 k 0\n", ":3: the first frame needs its frame time ('d')"},
        {magic + header + "1 d 0.01\n1 k 1\n", ":4: expected a frame number after the last one's, got '1'"},
        {magic + header + "1 d 0.01 k zz\n", ":3: 'k' needs the keys held as a hexadecimal number"},
        {magic + header + "1 d 0.01 k ffffff\n", ":3: 'k' needs the keys held"},
        {magic + header + "1 d 5\n", ":3: 'd' needs a frame time above 0 and at most 1 s"},
        {magic + header + "1 d 0.01 t 1 nan 0\n", ":3: 't' needs 3 numbers"},
        {magic + header + "1 d 0.01 p 99\n", ":3: 'p' needs the number of fingers, at most 16"},
        {magic + header + "1 d 0.01 q 1\n", ":3: unknown field 'q'"},
        {magic + header + "1 d 0.01\n", ":3: the file ends before its 'end' line"},
        {magic + header + "5 d 0.01\nend 2\n", ":4: 'end' needs the number of frames"},
        {magic + header + "end 1\n1 d 0.01\n", ":4: lines after 'end'"},
        {magic + header + "> press RESUME\n", ":3: an action ('>') goes after its frame's line"},
        {magic + header + "1 d 0.01\n> key W down\nend 1\n", ":4: a key is kept as input, not as an action"},
        {magic + header + "1 d 0.01\n> dance\nend 1\n", ":4: unknown action 'dance'"},
        {magic + header + "1 d 0.01 m " + std::string(5000, '1') + "\nend 1\n",
         ":3: line longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        const auto file = data.Write("bad.rec", c.text);
        const ProcessResult r = RunGame({"--headless", "--replay", file.string()});
        EXPECT_EQ(r.exitCode, 1) << c.text;
        // The expected text starts with a colon and is joined to the path, which checks the file,
        // the line and the reason as one piece.
        EXPECT_NE(r.err.find(file.string() + c.says), std::string::npos) << c.says << " <- " << r.err;
        EXPECT_EQ(r.out, "");
    }
    // not a file, or too large to be one
    const auto fifo = data.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 17 MiB is over the limit of 16 MiB. It starts with a valid version and header, so its
    // beginning gives no reason to refuse it.
    const auto huge = data.Write("huge.rec", magic + header + std::string(17 * 1024 * 1024, '1'));
    // The texts are made into std::string so that the three pairs have one type, which the list in
    // the loop needs. As with scripts, the FIFO must be noticed without waiting for a writer.
    for (const auto& [file, says] :
         {std::pair{fifo, std::string(": cannot be read: it is a FIFO, not a file")},
          std::pair{huge, std::string(": is larger than 16 MiB, not a recorded ride")},
          std::pair{data.path(), std::string(": cannot be read: it is a folder")}}) {
        const ProcessResult r = RunGame({"--headless", "--replay", file.string()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(file.string() + says), std::string::npos) << r.err;
    }
    // a replay never rides over a player's data
    const auto good = data.Write("good.rec", magic + header + "1 d 0.01\nend 3\n");
    TempDir player;
    // A single stored value is enough to make this a folder with player data.
    ASSERT_EQ(
        RunGame({"prefs", "set", "Dollars", "int", "900", "--data-dir", player.path().string()}).exitCode, 0);
    const ProcessResult refused =
        RunGame({"--headless", "--replay", good.string(), "--data-dir", player.path().string()});
    // Code 2 and not 1: the recording is good, and the fault lies in the options it was combined
    // with.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("needs a data folder without player data"), std::string::npos) << refused.err;
    // The same recording without --data-dir runs, so the refusal above was due to the folder and
    // not the file.
    const ProcessResult short_ = RunGame({"--headless", "--replay", good.string()});
    EXPECT_EQ(short_.exitCode, 0) << short_.err;
    EXPECT_EQ(Parse(short_)["frames"], 3);
}

}  // namespace
}  // namespace ls::test
