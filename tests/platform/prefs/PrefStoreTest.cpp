/*
 * Checks a typed key-value store, both in memory and backed by an SQLite file, through its public
 * calls. The fixture gives each test a fresh temporary folder. A typical test writes through one
 * store, closes it or lets a child process die, then opens the same path again or calls ReadFile
 * to see what truly reached the disk. Forked children play the killed writer, the lock holder and
 * the reader without write permission, and answer through an exit status or a pipe. Tests of
 * damaged and unusable files also capture the log around Open to check what the player is told.
 */
#include "platform/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "platform/app/Paths.h"
#include "platform/core/Log.h"
#include "support/KilledWriter.h"
#include "support/Process.h"

namespace ls {
namespace {
namespace fs = std::filesystem;

// create_directory returns false when the name is already taken, so the loop moves on to the next
// counter value; a real failure throws and ends it. The process id keeps test programs running
// side by side apart, and the counter keeps the fixtures of one program apart: the third call in
// process 812 tries lanesprinter-prefs-812-2 first.
fs::path MakeTempDir() {
    static int counter = 0;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        fs::path dir =
            base / ("lanesprinter-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        if (fs::create_directory(dir)) return dir;
    }
}

// Binary mode keeps the bytes as they are on disk, which the before-and-after comparisons depend
// on. A file that cannot be opened gives an empty string rather than an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next line of a test can open the file.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Goes through SQLite directly, past PrefStore, to make databases the store would not make itself.
// The ASSERT needs a void function and leaves only this helper, so the calling test goes on after
// a failed open.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Directory iteration has no fixed order; sorting lets the tests compare whole lists and pick
// files by index.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(dir)) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Waits for a forked child and tells whether it exited with status 0.
bool ChildSucceeded(pid_t child) {
    // WEXITSTATUS means something only when WIFEXITED holds, so a child ended by a signal counts
    // as failed. Waiting also reaps the child, so this can be called once per child.
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Members are built in the order they are declared, and file is made from dir, so dir has to stay
// first. Nothing exists at file until a test puts it there.
class PrefStoreFileTest : public testing::Test {
  protected:
    // Runs before the members of the fixture are destroyed, so a store held as a member is still
    // open when its folder goes; POSIX allows removing open files.
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir = MakeTempDir();
    fs::path file = dir / "prefs.db";
};

// The value rules hold alike for a store kept in memory and one kept in a file.
class PrefStoreValueTest : public PrefStoreFileTest, public testing::WithParamInterface<bool> {
  protected:
    // The base class is built first, so file is already set when this initializer uses it.
    std::unique_ptr<PrefStore> store = GetParam() ? PrefStore::Open(file) : PrefStore::InMemory();
};

// A getter answers only for a value stored with its own type. Nothing is converted: the int 250
// does not read as 250.0f, nor the string "7" as the int 7.
TEST_P(PrefStoreValueTest, AbsentAndMismatchedKeysReadAsDefaults) {
    EXPECT_EQ(store->GetInt("Dollars"), 0);
    EXPECT_EQ(store->GetFloat("Dollars"), 0.0f);
    EXPECT_EQ(store->GetString("Dollars"), "");
    // Find is what tells an absent key from one that holds the default value; the getters alone
    // cannot.
    EXPECT_FALSE(store->Find("Dollars"));

    store->SetInt("Dollars", 250);
    store->SetFloat("Volume", 3.75f);
    store->SetString("Name", "7");
    EXPECT_EQ(store->GetFloat("Dollars"), 0.0f);
    EXPECT_EQ(store->GetString("Dollars"), "");
    EXPECT_EQ(store->GetInt("Volume"), 0);
    EXPECT_EQ(store->GetString("Volume"), "");
    EXPECT_EQ(store->GetInt("Name"), 0);
    EXPECT_EQ(store->GetFloat("Name"), 0.0f);
}

// A key has one value and one type at a time. Each write under another type has to make the
// earlier value unreachable through its old getter, not leave it beside the new one.
TEST_P(PrefStoreValueTest, WritesReplaceValueAndType) {
    store->SetInt("Bike", 3);
    EXPECT_EQ(store->GetInt("Bike"), 3);
    store->SetString("Bike", "chopper");
    EXPECT_EQ(store->GetInt("Bike"), 0);
    EXPECT_EQ(store->GetString("Bike"), "chopper");
    store->SetFloat("Bike", 1.5f);
    EXPECT_EQ(store->GetString("Bike"), "");
    EXPECT_EQ(store->GetFloat("Bike"), 1.5f);

    const auto entry = store->Find("Bike");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, PrefType::Float);
    // Three writes of three types to one key still leave a single entry.
    EXPECT_EQ(store->All().size(), 1u);
}

TEST_P(PrefStoreValueTest, AllIsSortedByKeyAndDeleteAllEmptiesIt) {
    store->SetInt("b", 2);
    store->SetString("a", "x");
    // The capital C shows that the order goes by byte value and not by alphabet: 'C' is 0x43 and
    // comes before 'a' at 0x61.
    store->SetFloat("C", 0.5f);
    std::vector<std::string> keys;
    for (const auto& entry : store->All()) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "a", "b"}));

    store->DeleteAll();
    EXPECT_TRUE(store->All().empty());
    EXPECT_EQ(store->GetInt("b"), 0);
    // Emptying the store must not close it or leave it unable to take the same key again.
    store->SetInt("b", 9);
    EXPECT_EQ(store->GetInt("b"), 9);
}

// testing::Bool() runs each value test twice, with false for the memory store and true for the
// file; the lambda turns the flag into a readable test name.
INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreValueTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST_F(PrefStoreFileTest, ReopenedStoreReadsBackEveryValueExactly) {
    // Values that a detour through decimal text or a plain comparison could spoil: a negative
    // zero, the smallest denormal, the largest float, an infinity and a NaN with its own payload
    // bits.
    const std::vector<float> floats = {0.7f,
                                       -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::bit_cast<float>(0x7fc12345u)};
    // Neither new nor folder exists yet, so Open has to create the whole chain of parent folders.
    const fs::path nested = dir / "new" / "folder" / "prefs.db";
    // The null character is added as a char because a literal would end there. Code that handled
    // the text as a C string would lose the tail.
    const std::string text = std::string("Zo\xc3\xab \xf0\x9f\x8f\x8d\n\t\\ end") + '\0' + "tail";
    {
        auto store = PrefStore::Open(nested);
        store->SetInt("Dollars", std::numeric_limits<int>::min());
        // Writes the same key twice, so the reopened store must hold the later extreme and not the
        // first one.
        store->SetInt("Dollars", std::numeric_limits<int>::max());
        for (size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
        store->SetString("\xe9\x81\x93", text);
        store->SetString("Empty", "");
        store->SetInt("Gone", 1);
        store->SetString("Gone", "replaced");
    }
    // The inner scope has closed the first store by now, so what follows comes from the file and
    // not from values still held in memory.
    auto store = PrefStore::Open(nested);
    EXPECT_EQ(store->Path(), nested);
    EXPECT_EQ(store->GetInt("Dollars"), std::numeric_limits<int>::max());
    for (size_t i = 0; i < floats.size(); ++i) {
        // Compares bits, not floats: -0.0f == 0.0f would hide a lost sign, and a NaN never equals
        // itself, so a correct result would fail.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i))),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float " << i;
    }
    EXPECT_EQ(store->GetString("\xe9\x81\x93"), text);
    ASSERT_TRUE(store->Find("Empty"));
    EXPECT_EQ(store->Find("Empty")->type, PrefType::String);
    EXPECT_EQ(store->GetInt("Gone"), 0);
    EXPECT_EQ(store->GetString("Gone"), "replaced");
    // Six floats plus Dollars, the non-ASCII key, Empty and Gone make ten entries; the repeated
    // writes to Dollars and Gone add none.
    EXPECT_EQ(store->All().size(), floats.size() + 4);

    store->DeleteAll();
    // Closes the store before the last Open, so the emptiness is read from the file.
    store.reset();
    EXPECT_TRUE(PrefStore::Open(nested)->All().empty());
}

TEST_F(PrefStoreFileTest, WriteSurvivesAProcessKilledRightAfterIt) {
    // The temporary store is closed at the end of this statement, so no open SQLite connection is
    // carried through the fork.
    PrefStore::Open(file)->SetInt("Dollars", 10);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = PrefStore::Open(file);
        store->SetInt("Dollars", 4321);
        store->SetString("Bike", "scooter");
        // _exit skips destructors and exit handlers, so the child's store gets no chance to save
        // on the way out. Both values must already be in the file when the setters return.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto store = PrefStore::Open(file);
    EXPECT_EQ(store->GetInt("Dollars"), 4321);
    EXPECT_EQ(store->GetString("Bike"), "scooter");
}

// Each round uses a folder that does not exist yet, so the processes race to create the folder,
// the database and its table as well as to write. Three rounds give the race more chances to show.
TEST_F(PrefStoreFileTest, ManyProcessesCreatingTheStoreAtOnceKeepEveryWrite) {
    constexpr int kWriters = 20;
    // Each writer has its own key, K0 to K19, so a lost write shows up as a key without its number
    // instead of being covered by another writer.
    auto key = [](int i) { return std::string(1, 'K').append(std::to_string(i)); };
    for (int round = 0; round < 3; ++round) {
        const fs::path data = dir / ("round" + std::to_string(round));
        std::vector<std::vector<std::string>> runs;
        for (int i = 0; i < kWriters; ++i)
            runs.push_back({"prefs", "set", key(i), "int", std::to_string(i), "--data-dir", data.string()});
        const std::vector<test::ProcessResult> results = test::RunGamesAtOnce(runs);

        for (int i = 0; i < kWriters; ++i) EXPECT_EQ(results[i].exitCode, 0) << results[i].err;
        // The database must be the only file left: no journal, and no copy moved aside because one
        // process took another's half-made file for a damaged one.
        EXPECT_EQ(FilesIn(data), std::vector<fs::path>{data / "prefs.db"}) << "round " << round;
        auto store = PrefStore::Open(data / "prefs.db");
        for (int i = 0; i < kWriters; ++i)
            EXPECT_EQ(store->Find(key(i)).value_or(PrefEntry{}).intValue, i) << "round " << round;
    }
}

// The child writes without end and sends each index through a pipe once its writes have returned.
// The parent kills it at an arbitrary moment, then demands every index it was told about. Writes
// beyond the last acknowledged one may or may not be there, and are not checked.
TEST_F(PrefStoreFileTest, AWriterKilledMidWriteLeavesAWholeStoreWithEveryAcknowledgedWrite) {
    for (int round = 0; round < 4; ++round) {
        // The rounds share one file, so the prefix keeps a value from an earlier round from
        // passing for one of this round.
        const std::string prefix = "R" + std::to_string(round) + "K";
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            auto store = PrefStore::Open(file);
            for (int i = 0;; ++i) {
                store->SetInt(prefix + std::to_string(i), i);
                // The length runs from 3000 to 3499 and changes with each pass, so the row is
                // rewritten at a new size and a kill has more work to interrupt than a single
                // small integer.
                store->SetString("Filler", std::string(3000 + i % 500, 'x'));
                // The index goes out only after both setters returned without a failure, which is
                // what makes it a promise the reopened file can be held to.
                if (store->WriteFailed() || write(acks[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // The parent must give up its own write end. While it stayed open, the draining loop
        // further down would never see the end of the pipe and would block after the child's
        // death.
        close(acks[1]);
        int acked = -1;
        // Reads until the index reaches 5, 16, 27 or 38 in rounds 0 to 3, so the kill comes at a
        // different depth each time. The child does not wait for the parent and may be anywhere in
        // a write by then.
        for (int i; acked < 5 + 11 * round && read(acks[0], &i, sizeof i) == sizeof i;) acked = i;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        // Acknowledgements sent before the kill can still sit in the pipe. They count as promises
        // too, so they are drained until the end of the pipe raises acked to the last one.
        for (int i; read(acks[0], &i, sizeof i) == sizeof i;) acked = i;
        close(acks[0]);

        // Recovering from a killed writer is ordinary work: Open must not log it, and the loop
        // below makes sure the file was not set aside as corrupt.
        Log::StartCapture();
        auto store = PrefStore::Open(file);
        EXPECT_EQ(Log::StopCapture(), "") << "round " << round;
        EXPECT_EQ(store->Path(), file);
        for (const fs::path& f : FilesIn(dir))
            EXPECT_EQ(f.filename().string().find(".corrupt"), std::string::npos)
                << f << " in round " << round;
        for (int i = 0; i <= acked; ++i)
            ASSERT_EQ(store->Find(prefix + std::to_string(i)).value_or(PrefEntry{}).intValue, i)
                << "acknowledged write " << i << " of " << acked << " lost in round " << round;
    }
}

TEST_F(PrefStoreFileTest, ReadingAfterAWriterKilledMidTransactionGivesTheLastCommitAndLosesNothing) {
    {
        auto store = PrefStore::Open(file);
        store->SetInt("Dollars", 750);
        store->SetFloat("SteerSpeed", 14.0f);
        store->SetString("LastPlayed", "1/2/27");
    }
    std::string error;
    // The snapshot is taken before the killed writer touches the file, and the later reads are
    // measured against it.
    const std::vector<PrefEntry> committed = PrefStore::ReadFile(file, error).value();
    ASSERT_TRUE(test::KillWriterMidTransaction(file)) << "no journal was left";

    const auto read = PrefStore::ReadFile(file, error);
    ASSERT_TRUE(read) << error;
    // The four-iterator form of std::equal also fails when the lengths differ, so an extra or
    // missing entry is caught. Values are compared as formatted text, which serves the three types
    // with one expression.
    auto same = [](const std::vector<PrefEntry>& a, const std::vector<PrefEntry>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PrefEntry& x, const PrefEntry& y) {
            return x.key == y.key && x.type == y.type && FormatValue(x) == FormatValue(y);
        });
    };
    EXPECT_TRUE(same(*read, committed));
    // Reading again shows that the first look did not use up or spoil what is needed to get back
    // to the last commit.
    EXPECT_TRUE(same(PrefStore::ReadFile(file, error).value_or(std::vector<PrefEntry>{}), committed))
        << "a second look sees the same: " << error;
    Log::StartCapture();
    // ReadFile and Open are separate ways into the file, so the store itself must also arrive at
    // the committed entries.
    auto store = PrefStore::Open(file);
    EXPECT_EQ(Log::StopCapture(), "");
    EXPECT_TRUE(same(store->All(), committed));
}

// A player who may read the store but not write it (a file left by a run as another user) still sees
// it as last saved: the roll-back is made on a copy, and the file and its journal are left as they are.
TEST_F(PrefStoreFileTest, AReaderThatMayNotWriteTheFileSeesTheLastCommitOfAKilledWriter) {
    {
        auto store = PrefStore::Open(file);
        store->SetInt("Dollars", 750);
        store->SetFloat("SteerSpeed", 14.0f);
    }
    ASSERT_TRUE(test::KillWriterMidTransaction(file)) << "no journal was left";
    const fs::path journal = file.string() + "-journal";
    // Taken before anyone reads, so that a roll-back written into the file or a removed journal
    // shows up at the end.
    const std::string fileBytes = ReadBytes(file), journalBytes = ReadBytes(journal);
    const bool asRoot = geteuid() == 0;
    // Without write permission on the folder the reader cannot create or delete anything beside
    // the store either. Permissions do not hold root back, so under root the child changes its
    // user instead.
    if (!asRoot) {
        fs::permissions(file, fs::perms::owner_read);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // The reading is done in a child because a process that gives up root cannot take it back. The
    // group is changed before the user, since the right to change it goes with the user id.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // as root, the reader is made another user, who may read the store but not write it
        if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string error;
        const auto read = PrefStore::ReadFile(file, error);
        if (!read) {
            std::fprintf(stderr, "%s\n", error.c_str());
            _exit(3);
        }
        // Entries come sorted by key, so Dollars is at index 0 and SteerSpeed at index 1.
        const bool same = read->size() == 2 && (*read)[0].key == "Dollars" && (*read)[0].intValue == 750 &&
                          (*read)[1].key == "SteerSpeed" && (*read)[1].floatValue == 14.0f;
        // Each failing step leaves with its own code, 2 to 6, which the parent prints; a gtest
        // check in the child would not reach the parent's result.
        if (!same) _exit(4);
        // the game shows the balance too, and saves nothing
        auto store = PrefStore::Open(file);
        if (store->GetInt("Dollars") != 750 || store->Problem() != file.string() + " is read-only") _exit(5);
        // The write must be reported as failed here, so for this last step a failed write is the
        // success that gives exit code 0.
        store->SetInt("Dollars", 1);
        _exit(store->WriteFailed() ? 0 : 6);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Deleting a file takes write permission on its folder, so TearDown could not clean up without
    // this.
    if (!asRoot) fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << WEXITSTATUS(status);
    // Comparing inside EXPECT_TRUE keeps the raw database bytes out of a failure message.
    EXPECT_TRUE(ReadBytes(file) == fileBytes) << "the store file was changed";
    EXPECT_TRUE(ReadBytes(journal) == journalBytes) << "the journal was changed";
}

// Starts a process that holds the store file locked for a while, and returns once it holds it.
pid_t HoldLocked(const fs::path& file, int milliseconds) {
    // The pipe is the signal that the lock is held; a sleep in the parent would only guess at it.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // BEGIN EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first
        // statement that needs it. The byte is sent only after it succeeded.
        const bool locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!locked || write(ready[1], "x", 1) != 1) _exit(1);
        // usleep counts microseconds: 300 milliseconds become 300000.
        usleep(milliseconds * 1000);
        _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
    }
    char byte;
    const bool holding = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    // The caller owns the returned child and has to wait for it, which the test below does through
    // ChildSucceeded.
    return holding ? child : -1;
}

TEST_F(PrefStoreFileTest, OpeningAndWritingWaitForAnotherProcessHoldingTheFile) {
    PrefStore::Open(file)->SetInt("Dollars", 1);
    // This store is opened before the lock is taken, so the first half tests only a write that has
    // to wait; the second half tests a whole Open under the lock.
    auto store = PrefStore::Open(file);

    pid_t holder = HoldLocked(file, 300);
    ASSERT_GT(holder, 0);
    store->SetInt("Dollars", 2);
    // Reaps the holder and confirms that its COMMIT went through, so the waiting write did not
    // break the other process's transaction.
    EXPECT_TRUE(ChildSucceeded(holder));
    EXPECT_FALSE(store->WriteFailed()) << store->Problem();

    holder = HoldLocked(file, 300);
    ASSERT_GT(holder, 0);
    auto second = PrefStore::Open(file);
    EXPECT_TRUE(ChildSucceeded(holder));
    EXPECT_EQ(second->Problem(), "");
    EXPECT_EQ(second->GetInt("Dollars"), 2);
}

// A Batch gathers writes until the outermost one goes out of scope. The first half watches the
// file from outside with ReadFile, and the second kills a process while its batch is still open.
TEST_F(PrefStoreFileTest, ABatchReachesTheFileAllAtOnceAndAKilledOneNotAtAll) {
    auto store = PrefStore::Open(file);
    {
        PrefStore::Batch batch(*store);
        store->SetInt("Bike0", 3);
        {
            // The end of this inner batch must not commit: the ReadFile further down runs after it
            // and still has to find the file empty.
            PrefStore::Batch inner(*store);
            store->SetInt("Dollars", 500);
        }
        store->SetFloat("SteerSpeed", 14.0f);
        EXPECT_EQ(store->GetInt("Dollars"), 500) << "reads see a batch's writes at once";
        std::string error;
        EXPECT_TRUE(PrefStore::ReadFile(file, error).value().empty())
            << "the file holds nothing before the end";
    }
    std::string error;
    // Bike0, Dollars and SteerSpeed arrive together once the outer scope has ended.
    EXPECT_EQ(PrefStore::ReadFile(file, error).value().size(), 3u);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto writer = PrefStore::Open(file);
        PrefStore::Batch batch(*writer);
        writer->SetInt("FirstRun", 3);
        // A deletion inside a batch is held back like a write. If it reached the file early, the
        // three entries saved above would be gone after the kill.
        writer->DeleteAll();
        writer->SetInt("Level0", 3);
        // SIGKILL cannot be caught, so the batch's destructor does not run and nothing ends the
        // batch.
        raise(SIGKILL);
    }
    waitpid(child, nullptr, 0);
    auto reopened = PrefStore::Open(file);
    EXPECT_EQ(reopened->All().size(), 3u);
    EXPECT_FALSE(reopened->Find("FirstRun"));
    EXPECT_EQ(reopened->GetInt("Dollars"), 500);
}

// One way to spoil a store: make puts the bad file at the given path, and name becomes part of the
// test's name.
struct DamagedFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

// gtest finds this by argument-dependent lookup and prints the name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const DamagedFile& damaged, std::ostream* out) {
    *out << damaged.name;
}

class PrefStoreDamagedFileTest : public PrefStoreFileTest, public testing::WithParamInterface<DamagedFile> {};

// A file that can be opened but not used as a store is renamed, not deleted, and a new store takes
// its place. Its bytes must survive the move, and the warning must name both paths so that the
// player can find the old file.
TEST_P(PrefStoreDamagedFileTest, IsMovedAsideAndReplacedByAFreshStore) {
    GetParam().make(file);
    const std::string original = ReadBytes(file);

    Log::StartCapture();
    auto store = PrefStore::Open(file);
    const std::string log = Log::StopCapture();

    const std::vector<fs::path> files = FilesIn(dir);
    // An ASSERT, because files[1] is read below. The store's own name is a prefix of the moved
    // file's name, so it sorts first.
    ASSERT_EQ(files.size(), 2u) << log;
    EXPECT_EQ(files[0], file);
    const fs::path& aside = files[1];
    // rfind with position 0 can match only at the start, which makes it a starts-with check.
    EXPECT_EQ(aside.filename().string().rfind("prefs.db.corrupt-", 0), 0u) << aside;
    EXPECT_TRUE(ReadBytes(aside) == original) << "the moved file differs from the damaged one";
    EXPECT_NE(log.find("warning: "), std::string::npos) << log;
    EXPECT_NE(log.find(file.string()), std::string::npos) << log;
    EXPECT_NE(log.find(aside.string()), std::string::npos) << log;

    EXPECT_EQ(store->Path(), file);
    EXPECT_TRUE(store->All().empty());
    store->SetInt("Dollars", 77);
    store.reset();

    Log::StartCapture();
    // The second Open must accept the replacement as a sound store and find the value in it,
    // without a new warning.
    store = PrefStore::Open(file);
    EXPECT_EQ(Log::StopCapture(), "");
    EXPECT_EQ(store->GetInt("Dollars"), 77);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefStoreDamagedFileTest,
    testing::Values(
        DamagedFile{"GarbageBytes",
                    [](const fs::path& file) { WriteBytes(file, std::string(3000, '\x5a')); }},
        DamagedFile{
            "ForeignDatabase",
            [](const fs::path& file) {
                // A healthy SQLite database, but with another program's table, so opening without
                // an SQLite error is not enough to be taken for a store.
                RunSql(
                    file,
                    "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
            }},
        DamagedFile{"PrefsTableWithOtherColumns",
                    [](const fs::path& file) {
                        // The table name prefs and a version number are not enough either: the
                        // file still has to be refused.
                        RunSql(file,
                               "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
                    }},
        DamagedFile{"TruncatedStore",
                    [](const fs::path& file) {
                        {
                            // 400 values of 200 characters come to about 80 kB, so the database
                            // spans many pages and cutting it in half removes whole pages while
                            // the start stays readable. The inner scope closes the store before
                            // the file is cut.
                            auto store = PrefStore::Open(file);
                            for (int i = 0; i < 400; ++i)
                                store->SetString("key" + std::to_string(i), std::string(200, 'v'));
                        }
                        fs::resize_file(file, fs::file_size(file) / 2);
                    }},
        DamagedFile{"DatabaseHeaderOnly",
                    [](const fs::path& file) {
                        PrefStore::Open(file)->SetInt("Dollars", 5);
                        // An SQLite database begins with a header of 100 bytes, so this keeps the
                        // header whole and removes everything after it.
                        fs::resize_file(file, 100);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A journal or log left beside a damaged file must not be replayed into the fresh store.
TEST_F(PrefStoreFileTest, SidecarsOfAnUnreadableFileDoNotReachTheFreshStore) {
    // SQLite looks for a journal or log under these names beside the database, so files left there
    // would be picked up by a new prefs.db.
    const std::string stale(4096, '\x11');
    WriteBytes(file, "not a database, just some words");
    WriteBytes(dir / "prefs.db-journal", stale);
    WriteBytes(dir / "prefs.db-wal", stale);

    Log::StartCapture();
    auto store = PrefStore::Open(file);
    const std::string log = Log::StopCapture();
    store->SetString("Name", "Ann");
    store.reset();

    for (const char* sidecar : {"prefs.db-journal", "prefs.db-wal"}) {
        // The name alone proves nothing, since SQLite may make a sidecar of its own; the check
        // fails only if the old bytes are still there.
        EXPECT_FALSE(fs::exists(dir / sidecar) && ReadBytes(dir / sidecar) == stale)
            << sidecar << " left behind";
    }
    Log::StartCapture();
    store = PrefStore::Open(file);
    EXPECT_EQ(Log::StopCapture(), "");
    EXPECT_EQ(store->GetString("Name"), "Ann") << log;
}

// A file the game cannot open is not a damaged one: it stays exactly as it is, and the game plays on
// without saving, told once.
struct UnusableFile {
    // Beside make, a case can carry undo, which lifts the obstacle before the checks run and by
    // default does nothing.
    const char* name;
    std::function<void(const fs::path&)> make;
    std::function<void(const fs::path&)> undo = [](const fs::path&) {};
    bool rootCanOpen = false;  // root ignores file permissions
};

void PrintTo(const UnusableFile& unusable, std::ostream* out) {
    *out << unusable.name;
}

class PrefStoreUnusableFileTest : public PrefStoreFileTest,
                                  public testing::WithParamInterface<UnusableFile> {};

TEST_P(PrefStoreUnusableFileTest, IsLeftWhereItIsAndNothingIsSaved) {
    if (GetParam().rootCanOpen && geteuid() == 0) GTEST_SKIP() << "root opens any file";
    GetParam().make(file);
    // Looks at the entry without opening it; opening a FIFO for reading would block until a writer
    // came.
    const fs::file_status before = fs::symlink_status(file);

    Log::StartCapture();
    auto store = PrefStore::Open(file);
    const std::string log = Log::StopCapture();
    // A second capture separates what Open said from what the write said, so that a repeated
    // message cannot hide among the first.
    Log::StartCapture();
    store->SetInt("Dollars", 5);
    const std::string writeLog = Log::StopCapture();
    GetParam().undo(file);

    EXPECT_EQ(FilesIn(dir), std::vector<fs::path>{file}) << "nothing moved aside or added";
    EXPECT_EQ(fs::symlink_status(file).type(), before.type());
    EXPECT_TRUE(store->Path().empty());
    EXPECT_NE(store->Problem().find(file.string()), std::string::npos) << store->Problem();
    // One newline means one line of log, so the player gets a single message.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("error: "), std::string::npos) << log;
    EXPECT_NE(log.find("progress will not be saved"), std::string::npos) << log;
    EXPECT_EQ(writeLog, "") << "the player is told once, at open";
    EXPECT_TRUE(store->WriteFailed());
    // The write failed for the file but not for the session: the value lives on in memory.
    EXPECT_EQ(store->GetInt("Dollars"), 5);
}

// The folder is not empty, the FIFO is not a regular file, and the last case is a proper store
// without permissions. For that one, undo gives the permissions back and checks that the saved 900
// was not replaced by the 5 written in the test.
INSTANTIATE_TEST_SUITE_P(
    Files, PrefStoreUnusableFileTest,
    testing::Values(UnusableFile{"FolderNamedLikeTheStore",
                                 [](const fs::path& file) { fs::create_directories(file / "inside"); }},
                    UnusableFile{"Fifo",
                                 [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
                    UnusableFile{"NoPermission",
                                 [](const fs::path& file) {
                                     PrefStore::Open(file)->SetInt("Dollars", 900);
                                     fs::permissions(file, fs::perms::none);
                                 },
                                 [](const fs::path& file) {
                                     fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
                                     EXPECT_EQ(PrefStore::Open(file)->GetInt("Dollars"), 900);
                                 },
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a file that cannot be opened, a read-only one still supplies its values; only saving is
// lost. One capture covers both Open and the write, so the two together may log a single line.
TEST_F(PrefStoreFileTest, AReadOnlyFileIsReadButNeverWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes any file";
    PrefStore::Open(file)->SetInt("Dollars", 900);
    fs::permissions(file, fs::perms::owner_read);

    Log::StartCapture();
    auto store = PrefStore::Open(file);
    store->SetInt("Dollars", 5);
    const std::string log = Log::StopCapture();

    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(store->Problem().find("read-only"), std::string::npos) << store->Problem();
    EXPECT_TRUE(store->WriteFailed());
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // Once the file is writable again it must still hold 900, not the 5 that was set.
    EXPECT_EQ(PrefStore::Open(file)->GetInt("Dollars"), 900);
}

TEST_F(PrefStoreFileTest, FallsBackToMemoryWhenNoFileCanBeMade) {
    // A plain file cannot have children, so the store's folder cannot be made, not even by root;
    // this case needs no skip.
    WriteBytes(dir / "blocker", "a file where the folder should be");

    Log::StartCapture();
    auto store = PrefStore::Open(dir / "blocker" / "prefs.db");
    const std::string log = Log::StopCapture();

    EXPECT_NE(log.find("error: "), std::string::npos) << log;
    EXPECT_NE(log.find("will not be saved"), std::string::npos) << log;
    EXPECT_TRUE(store->Path().empty());
    store->SetInt("Dollars", 12);
    EXPECT_EQ(store->GetInt("Dollars"), 12);
}

TEST_F(PrefStoreFileTest, AFailedWriteIsToldOnceKeptInMemoryAndNotInTheFile) {
    auto store = PrefStore::Open(file);
    store->SetInt("Dollars", 1);
    // another file now stands where the store was: the open connection can no longer write it
    fs::copy_file(file, dir / "copy");
    // The rename puts another file with the same content under the store's name, while the open
    // connection still refers to the old one. This makes a write fail without touching
    // permissions, so it works for root too.
    fs::rename(dir / "copy", file);

    Log::StartCapture();
    store->SetInt("Dollars", 2);
    const std::string log = Log::StopCapture();
    Log::StartCapture();
    // The second failing write must not log another error. The first message and Problem name the
    // key that was lost.
    store->SetInt("Dollars", 3);
    const std::string later = Log::StopCapture();

    EXPECT_NE(log.find("error: "), std::string::npos) << log;
    EXPECT_NE(log.find("Dollars"), std::string::npos) << log;
    EXPECT_EQ(later.find("error: "), std::string::npos) << later;
    EXPECT_TRUE(store->WriteFailed());
    EXPECT_NE(store->Problem().find("Dollars"), std::string::npos) << store->Problem();
    EXPECT_EQ(store->GetInt("Dollars"), 3);
    std::string error;
    // Reads the file now standing at the path, which was copied when Dollars was 1. Neither 2 nor
    // 3 may appear in it, though the store answers 3.
    const auto onDisk = PrefStore::ReadFile(file, error);
    ASSERT_TRUE(onDisk) << error;
    ASSERT_EQ(onDisk->size(), 1u);
    EXPECT_EQ(onDisk->front().intValue, 1);
}

// ReadFile is for looking only. It does not create a missing file, as opening a database for
// writing would, and does not move a damaged one aside as Open does; the reason comes back in
// error.
TEST_F(PrefStoreFileTest, ReadFileChangesNothingAndSaysWhyItCannotRead) {
    std::string error;
    EXPECT_FALSE(PrefStore::ReadFile(file, error));
    EXPECT_EQ(error, "no such file");
    EXPECT_FALSE(fs::exists(file));

    WriteBytes(file, std::string(3000, '\x5a'));
    EXPECT_FALSE(PrefStore::ReadFile(file, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    // The damaged file is still alone under its own name, so nothing was renamed or added.
    EXPECT_EQ(FilesIn(dir), std::vector<fs::path>{file});

    fs::remove(file);
    fs::create_directory(file);
    EXPECT_FALSE(PrefStore::ReadFile(file, error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST_F(PrefStoreFileTest, DefaultDataDirFollowsXdgDataHome) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copies the text, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    const fs::path dataDir = DefaultDataDir();
    // The environment belongs to the whole process, so it is put back before the checks. A
    // variable that was not set is removed again, which is not the same as setting it to nothing.
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }

    EXPECT_EQ(dataDir, dir / "Quillmere" / "LaneSprinter");
    EXPECT_EQ(PrefsFile(dataDir), dir / "Quillmere" / "LaneSprinter" / "prefs.db");
}

TEST(PrefFormatTest, ValuesPrintAsTextAndFloatsInShortestRoundTripForm) {
    PrefEntry entry;
    entry.type = PrefType::Float;
    // The shortest text that reads back as the same float: 14.0f needs no decimal point, 1.0f /
    // 3.0f needs eight digits, and 1e20f is shorter with an exponent than written out.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.7f, "0.7"}, {14.0f, "14"}, {-2.5f, "-2.5"}, {1e20f, "1e+20"}, {1.0f / 3.0f, "0.33333334"}};
    for (const auto& [value, text] : cases) {
        entry.floatValue = value;
        EXPECT_EQ(FormatValue(entry), text);
    }
    // The entry is reused and floatValue still holds a third, so this also shows that type alone
    // decides which field is printed.
    entry.type = PrefType::Int;
    entry.intValue = -15;
    EXPECT_EQ(FormatValue(entry), "-15");
    entry.type = PrefType::String;
    entry.stringValue = "a b";
    EXPECT_EQ(FormatValue(entry), "a b");
}

}  // namespace
}  // namespace ls
