/*
 * Checks the prefs sub-commands from their words down to the stored file: the exit code, both
 * output texts and what is left on disk. Tests mostly go through Run, which calls RunPrefsCommand
 * in this process on a folder made for that test, while PrefStore::Open prepares or rereads the
 * same file without the command. Where the environment or a real standard output matters,
 * RunCommandLine or a child process is used instead. The exit codes told apart are 0 for success,
 * 1 for an absent key or an output that fails, 2 for a bad command line and 3 for a store that
 * cannot be used.
 */
#include "cli/PrefsCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "platform/app/Paths.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefStore.h"
#include "support/KilledWriter.h"
#include "support/Process.h"

namespace ls {
namespace {
namespace fs = std::filesystem;

struct Result {
    // Starts at a value that none of the tests expect, so a Result that was not filled in cannot
    // pass for a finished command.
    int code = -1;
    std::string out;
    std::string err;
};

class PrefsCommandTest : public testing::Test {
  protected:
    void SetUp() override {
        // Shared by the tests of this process, so each SetUp tries a new number; the process id
        // keeps test processes running side by side apart.
        static int counter = 0;
        do {
            // create_directory returns false when the folder is already there, for example one
            // left by an earlier process with the same id. The loop then takes the next number
            // instead of starting on old data.
            dir = fs::temp_directory_path() /
                  ("lanesprinter-prefs-cli-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        } while (!fs::create_directory(dir));
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        Result result;
        // Both streams are strings, so a test can compare the exact text. Successive calls in one
        // test share dir and therefore see what the earlier ones stored.
        result.code = RunPrefsCommand(args, dir, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    fs::path dir;
};

TEST_F(PrefsCommandTest, SetStoresTheTypedValueAndGetPrintsIt) {
    struct Case {
        std::vector<std::string> set;
        std::string shown;
    };
    // The cases run in this order on one store, so a later one replaces the value of an earlier
    // one with the same key. The two bytes \xc3\xab are one UTF-8 letter and come back unchanged,
    // while a line break is shown as a backslash and an n. Floats are shown in their short form:
    // 14.0 as 14 and -1.5e-3 as -0.0015.
    const std::vector<Case> cases = {
        {{"Dollars", "int", "-2147483648"}, "int -2147483648"},
        {{"Dollars", "int", "1500"}, "int 1500"},
        {{"Volume", "float", "0.7"}, "float 0.7"},
        {{"Zoom", "float", "14.0"}, "float 14"},
        {{"Zoom", "float", "-1.5e-3"}, "float -0.0015"},
        {{"Name", "string", "Zo\xc3\xab the rider"}, "string Zo\xc3\xab the rider"},
        {{"Name", "string", "two\nlines"}, "string two\\nlines"},
        {{"Motto", "string", ""}, "string "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), c.set.begin(), c.set.end());
        const Result set = Run(args);
        EXPECT_EQ(set.code, 0) << c.shown << ": " << set.err;
        const Result get = Run({"get", c.set[0]});
        EXPECT_EQ(get.code, 0) << c.shown;
        EXPECT_EQ(get.out, c.shown + "\n");
    }

    // Reads the file without the command, which proves that the type was stored and not just the
    // text. Dollars is 1500 because the second case replaced -2147483648, and Name holds a real
    // line break: the escape belongs to the printing alone.
    auto store = PrefStore::Open(PrefsFile(dir));
    EXPECT_EQ(store->GetInt("Dollars"), 1500);
    EXPECT_EQ(store->GetFloat("Volume"), 0.7f);
    EXPECT_EQ(store->GetString("Name"), "two\nlines");
}

TEST_F(PrefsCommandTest, ListPrintsOneEscapedLinePerKeyInKeyOrder) {
    {
        // The inner block ends the store's scope before the command opens the same file.
        auto store = PrefStore::Open(PrefsFile(dir));
        store->SetInt("Dollars", 500);
        store->SetFloat("Volume", 0.7f);
        // One of each kind of character that needs an escape: line break, tab, backslash and a
        // control byte, which is expected as \x01. The key below has a line break too, since an
        // unescaped one would split its entry over two lines.
        store->SetString("Note", "a\nb\tc\\d\x01");
        store->SetString("Odd\nkey", "x");
    }
    const Result result = Run({"list"});
    EXPECT_EQ(result.code, 0) << result.err;
    // Sorted by key and not in the order of storing: Volume was set second and comes last.
    EXPECT_EQ(result.out,
              "Dollars int 500\n"
              "Note string a\\nb\\tc\\\\d\\x01\n"
              "Odd\\nkey string x\n"
              "Volume float 0.7\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(PrefsCommandTest, ReadingWithoutAStoreFindsNothingAndCreatesNothing) {
    const Result list = Run({"list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "");

    // An absent key is an answer as well as a failure: the word goes to the normal output and the
    // exit code lets a shell script tell it from a value.
    const Result get = Run({"get", "Dollars"});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.out, "absent\n");
    EXPECT_FALSE(fs::exists(PrefsFile(dir)));

    // Now a store exists but lacks the key, which must give the same code as having no store.
    Run({"set", "Volume", "float", "1"});
    EXPECT_EQ(Run({"get", "Dollars"}).code, 1);
}

TEST_F(PrefsCommandTest, ReadingTheUsersDataFolderCreatesNoFolderAndWritingMakesIt) {
    const fs::path dataHome = dir / "data home";
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    auto command = [](std::vector<std::string> words) {
        // The program name goes in first because argv[0] is not an argument. The pointers are
        // taken after this insert, which may move the strings, and words is a copy that lives
        // until the call returns.
        words.insert(words.begin(), "lanesprinter");
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        return RunCommandLine(static_cast<int>(argv.size()), argv.data());
    };
    const int list = command({"prefs", "list"});
    const int get = command({"prefs", "get", "Dollars"});
    // Has to be looked up between the reads and the set, which creates the folder.
    const bool createdByReading = fs::exists(dataHome);
    const int set = command({"prefs", "set", "Dollars", "int", "5"});
    // The variable belongs to the whole process, so it is put back for later tests before the
    // results are checked. One that was not set is removed, since an empty value is not the same
    // as none.
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }

    EXPECT_EQ(list, 0);
    EXPECT_EQ(get, 1);
    EXPECT_FALSE(createdByReading);
    EXPECT_EQ(set, 0);
    EXPECT_TRUE(fs::is_regular_file(dataHome / "Quillmere" / "LaneSprinter" / "prefs.db"));
}

TEST_F(PrefsCommandTest, WipeRemovesEveryKeyAndSaysHowMany) {
    Run({"set", "Dollars", "int", "3"});
    Run({"set", "Name", "string", "Ann"});

    const Result wipe = Run({"wipe"});
    EXPECT_EQ(wipe.code, 0);
    EXPECT_EQ(wipe.out, "removed 2 keys\n");
    EXPECT_EQ(Run({"list"}).out, "");
    EXPECT_TRUE(PrefStore::Open(PrefsFile(dir))->All().empty());
    // Wiping an empty store is no error and counts 0.
    EXPECT_EQ(Run({"wipe"}).out, "removed 0 keys\n");
}

TEST_F(PrefsCommandTest, BadCommandLinesExplainTheProblemAndChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Number texts must be used up to the last character, so 12abc, 1.5 and a leading space are
    // refused for an int. 2147483648 is one more than a 32-bit int can hold, and 1e39 is beyond
    // the largest float, about 3.4e38.
    const std::vector<Case> cases = {
        {{}, "missing sub-command"},
        {{"show"}, "'show' is not a prefs sub-command"},
        {{"list", "all"}, "unexpected word 'all'"},
        {{"wipe", "now"}, "unexpected word 'now'"},
        {{"get"}, "missing KEY after 'get'"},
        {{"get", "a", "b"}, "unexpected word 'b'"},
        {{"get", ""}, "KEY must not be empty"},
        {{"set"}, "missing KEY after 'set'"},
        {{"set", "Dollars"}, "missing type for key \"Dollars\""},
        {{"set", "Dollars", "int"}, "missing value for key \"Dollars\""},
        {{"set", "Dollars", "int", "1", "2"}, "unexpected word '2'"},
        {{"set", "Dollars", "bool", "1"}, "'bool' is not a type"},
        {{"set", "Dollars", "int", "abc"}, "'abc' is not an int value for key \"Dollars\""},
        {{"set", "Dollars", "int", "12abc"}, "'12abc' is not an int value"},
        {{"set", "Dollars", "int", ""}, "'' is not an int value"},
        {{"set", "Dollars", "int", " 5"}, "' 5' is not an int value"},
        {{"set", "Dollars", "int", "2147483648"}, "'2147483648' is not an int value"},
        {{"set", "Dollars", "int", "1.5"}, "'1.5' is not an int value"},
        {{"set", "Volume", "float", "abc"}, "'abc' is not a finite float value for key \"Volume\""},
        {{"set", "Volume", "float", "0.5x"}, "'0.5x' is not a finite float value"},
        {{"set", "Volume", "float", "nan"}, "'nan' is not a finite float value"},
        {{"set", "Volume", "float", "inf"}, "'inf' is not a finite float value"},
        {{"set", "Volume", "float", "1e39"}, "'1e39' is not a finite float value"},
        {{"set", "", "int", "1"}, "KEY must not be empty"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.args);
        const std::string name = testing::PrintToString(c.args);
        EXPECT_EQ(result.code, 2) << name;
        EXPECT_EQ(result.out, "") << name;
        // Finding the prefix at position 0 means that the message starts with it; the usage text
        // further down must begin on a line of its own.
        EXPECT_EQ(result.err.rfind("lanesprinter prefs: ", 0), 0u) << name << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << name << ": " << result.err;
        EXPECT_NE(result.err.find("\nusage: lanesprinter prefs "), std::string::npos)
            << name << ": " << result.err;
    }
    EXPECT_FALSE(fs::exists(PrefsFile(dir)));
}

TEST_F(PrefsCommandTest, UnusableDataFolderFailsInsteadOfPretending) {
    // A regular file stands at the path of the data folder, so no folder can be made there and the
    // store has no place to go.
    const fs::path blocker = dir / "blocker";
    std::ofstream(blocker) << "a file where the folder should be";

    std::ostringstream out;
    std::ostringstream err;
    Log::StartCapture();
    const int code = RunPrefsCommand({"set", "Dollars", "int", "5"}, blocker, out, err);
    Log::StopCapture();

    EXPECT_EQ(code, 3);
    EXPECT_NE(err.str().find(PrefsFile(blocker).string()), std::string::npos) << err.str();
}

TEST_F(PrefsCommandTest, AStoreThatCannotBeOpenedIsLeftAsItIsAndEveryCommandSaysWhy) {
    const fs::path file = PrefsFile(dir);
    // The folder inside keeps the store's path from being an empty folder, which a plain remove
    // could delete. If it is still there at the end, no command cleared the way for a new store.
    fs::create_directories(file / "inside");  // a folder named like the store
    const std::vector<std::vector<std::string>> commands = {
        {"list"}, {"get", "Dollars"}, {"set", "Dollars", "int", "5"}, {"wipe"}};
    for (const auto& args : commands) {
        Log::StartCapture();
        const Result result = Run(args);
        Log::StopCapture();
        EXPECT_EQ(result.code, 3) << args[0];
        EXPECT_NE(result.err.find(file.string()), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("folder"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST_F(PrefsCommandTest, LookingAtADamagedStoreSaysSoAndChangesNothing) {
    const fs::path file = PrefsFile(dir);
    std::ofstream(file) << "not a database, just some words";
    // The first element spells out its type so that the compiler can deduce the list's element
    // type; the second is then converted to it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list"}, {"get", "Dollars"}}) {
        const Result result = Run(args);
        EXPECT_EQ(result.code, 3) << args[0];
        EXPECT_NE(result.err.find("damaged"), std::string::npos) << result.err;
    }
    // Exactly one entry means that neither a journal nor a copy set aside was left beside the
    // damaged file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(PrefsCommandTest, LookingAfterAGameKilledWhileSavingShowsTheLastSavedStore) {
    {
        auto store = PrefStore::Open(PrefsFile(dir));
        store->SetInt("Dollars", 750);
        store->SetFloat("SteerSpeed", 14.0f);
    }
    // The test needs the unfinished transaction's journal on disk; without it the reads below
    // would prove nothing about recovery.
    ASSERT_TRUE(test::KillWriterMidTransaction(PrefsFile(dir))) << "no journal was left";
    const Result list = Run({"list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, "Dollars int 750\nSteerSpeed float 14\n");
    const Result get = Run({"get", "Dollars"});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "int 750\n");
    EXPECT_EQ(PrefStore::Open(PrefsFile(dir))->GetInt("Dollars"), 750);
}

TEST_F(PrefsCommandTest, AnOutputThatRefusesTheListOrTheValueFailsTheCommand) {
    // A value has to be stored first: an empty list prints nothing that could fail, and get would
    // exit with 1 for the absent key.
    ASSERT_EQ(Run({"set", "Dollars", "int", "750"}).code, 0);
    for (const std::vector<std::string>& words : {std::vector<std::string>{"list"}, {"get", "Dollars"}}) {
        std::vector<std::string> args = {"prefs"};
        args.insert(args.end(), words.begin(), words.end());
        args.insert(args.end(), {"--data-dir", dir.string()});
        // /dev/full accepts being opened and refuses each write as if the disk were full. That
        // needs a real standard output, hence the child process.
        const test::ProcessResult full = test::RunGame(args, ">/dev/full");
        EXPECT_EQ(full.exitCode, 1) << words[0];
        EXPECT_EQ(full.err, "lanesprinter prefs: cannot write to the output: No space left on device\n")
            << words[0];
        // The same words with a working output succeed, so the failure above comes from the output
        // alone.
        EXPECT_EQ(test::RunGame(args).exitCode, 0) << words[0];
    }
}

}  // namespace
}  // namespace ls
