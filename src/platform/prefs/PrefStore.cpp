#include "platform/prefs/PrefStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace ls {
namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;

// Floats are kept as their bit pattern so every float, -0.0f and NaNs included, reads back exactly;
// SQLite's REAL storage turns -0.0 into 0 and NaN into NULL.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL,"
    " CHECK ((type = 'string' AND typeof(value) = 'text') OR"
    " (type IN ('int', 'float') AND typeof(value) = 'integer')));"
    "PRAGMA user_version = 1;";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// How long a transaction waits for another process's to end before it gives up.
constexpr int kBusyTimeoutMs = 5000;

// Only SQLite's own verdict on a file's contents makes it damaged. Permissions, a full disk, I/O
// errors and locks say nothing about what the file holds, so such a file is left where it is. A short
// read means the file ends before its own header says it does.
bool IsDamaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || rc == SQLITE_IOERR_SHORT_READ;
}

// SQLite's message for the last error of `db`, with the system's reason when there is one.
std::string ErrorText(sqlite3* db, int rc) {
    if (!db) return sqlite3_errstr(rc);
    if (sqlite3_extended_errcode(db) == SQLITE_READONLY_DBMOVED) return "the file was moved or deleted";
    std::string text = sqlite3_errmsg(db);
    const int primary = rc & 0xff;
    const int systemError = sqlite3_system_errno(db);
    if (systemError != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
                             primary == SQLITE_FULL || primary == SQLITE_READONLY || primary == SQLITE_PERM))
        text += std::string(": ") + std::strerror(systemError);
    return text;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Runs `sql`, handing each result row to `onRow`. Returns an SQLite result code.
template <typename OnRow>
int Query(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step == SQLITE_ROW) {
            onRow(statement);
        } else {
            rc = step;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

std::optional<PrefEntry> ReadRow(sqlite3_stmt* row) {
    PrefEntry entry;
    entry.key = ColumnText(row, 0);
    const std::string type = ColumnText(row, 1);
    const bool isInteger = sqlite3_column_type(row, 2) == SQLITE_INTEGER;
    const sqlite3_int64 number = sqlite3_column_int64(row, 2);
    if (type == "int" && isInteger && number >= std::numeric_limits<int>::min() &&
        number <= std::numeric_limits<int>::max()) {
        entry.type = PrefType::Int;
        entry.intValue = static_cast<int>(number);
    } else if (type == "float" && isInteger && number >= 0 &&
               number <= std::numeric_limits<uint32_t>::max()) {
        entry.type = PrefType::Float;
        entry.floatValue = std::bit_cast<float>(static_cast<uint32_t>(number));
    } else if (type == "string" && sqlite3_column_type(row, 2) == SQLITE_TEXT) {
        entry.type = PrefType::String;
        entry.stringValue = ColumnText(row, 2);
    } else {
        return std::nullopt;
    }
    return entry;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

/// Which file a path names right now, to notice another process replacing it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

FileIdentity IdentityOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {info.st_dev, info.st_ino, true};
}

// Renames a damaged store file, and any journal beside it, to "<file>.corrupt-<time>".
// The journal has to go too: left in place, SQLite would replay it into the fresh store.
bool MoveAside(const fs::path& file, const std::string& reason) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    std::error_code ec;
    fs::path target = base;
    for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(file, target, ec);
    if (ec) {
        Log::Error("player data file ", file.string(), " is damaged (", reason,
                   ") and could not be moved to ", target.string(), ": ", ec.message());
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path sidecar = file.string() + suffix;
        if (!fs::exists(sidecar, ec)) continue;
        fs::rename(sidecar, target.string() + suffix, ec);
        if (ec) fs::remove(sidecar, ec);
    }
    Log::Warn("player data file ", file.string(), " is damaged (", reason, "); moved it to ", target.string(),
              " and started a fresh store");
    return true;
}

std::string ReadWhole(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = ok && in.is_open() && !in.bad();
    return bytes;
}

bool WriteWhole(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

}  // namespace

std::string_view TypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "";
}

std::string FormatValue(const PrefEntry& entry) {
    switch (entry.type) {
        case PrefType::Int:
            return std::to_string(entry.intValue);
        case PrefType::Float: {
            char text[32];
            const auto result = std::to_chars(text, text + sizeof(text), entry.floatValue);
            return std::string(text, result.ptr);
        }
        case PrefType::String:
            return entry.stringValue;
    }
    return "";
}

/// The open SQLite connection behind a file-backed store.
struct PrefStore::Database {
    /// Why a file could not be opened as a store; `damaged` means its contents are at fault.
    struct Failure {
        bool damaged = false;
        bool journalLeft = false;  // a killed writer's journal needs rolling back, which a reader may not do
        std::string reason;
    };
    /// Write: opened for writing, created when missing. Read: only read. ReadRollingBack: only read,
    /// but the file is opened writable so that SQLite can roll back a killed writer's transaction.
    enum class Access { Write, Read, ReadRollingBack };
    using Rows = std::map<std::string, PrefEntry, std::less<>>;

    fs::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* deleteAll = nullptr;
    bool readOnly = false;
    bool inTransaction = false;  // a batch holds the file's write lock
    int64_t dataVersion = 0;     // SQLite's count of other connections' commits when last read

    ~Database() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(deleteAll);
        sqlite3_close_v2(db);  // rolls back a transaction left open by a failure
    }

    /// Opens the store in `file` (creating it when missing, for Write), checks it and loads its rows.
    static std::unique_ptr<Database> Open(const fs::path& file, Access access, Rows& rows, Failure& failure) {
        auto database = std::make_unique<Database>();
        database->file = file;
        auto fail = [&](bool damaged, std::string reason) -> std::unique_ptr<Database> {
            failure.damaged = damaged;
            failure.reason = std::move(reason);
            return nullptr;
        };
        auto sqliteFail = [&](int rc) {
            failure.journalLeft = rc == SQLITE_READONLY_ROLLBACK;
            return fail(IsDamaged(rc), ErrorText(database->db, rc));
        };

        std::error_code ec;
        const fs::file_status status = fs::status(file, ec);
        if (fs::is_directory(status)) return fail(false, "it is a folder, not a file");
        if (fs::exists(status) && !fs::is_regular_file(status))
            return fail(false, "it is not a regular file");

        const int flags = access == Access::Write             ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                          : access == Access::ReadRollingBack ? SQLITE_OPEN_READWRITE
                                                              : SQLITE_OPEN_READONLY;
        int rc = sqlite3_open_v2(file.c_str(), &database->db, flags, nullptr);
        if (rc != SQLITE_OK) return sqliteFail(rc);
        sqlite3_extended_result_codes(database->db, 1);
        sqlite3_busy_timeout(database->db, kBusyTimeoutMs);
        database->readOnly = access != Access::Write || sqlite3_db_readonly(database->db, "main") == 1;
        rc = sqlite3_exec(database->db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteFail(rc);

        // The check and the creation run in one write transaction: a process creating the store at the
        // same moment waits for this one (or this one for it) and then finds the finished store.
        rc = sqlite3_exec(database->db, database->readOnly ? "BEGIN" : "BEGIN IMMEDIATE", nullptr, nullptr,
                          nullptr);
        if (rc != SQLITE_OK) return sqliteFail(rc);

        // quick_check reads the whole file, so a file that is not a database at all fails here too.
        std::string check;
        rc = Query(database->db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
            if (check.empty()) check = ColumnText(row, 0);
        });
        if (rc != SQLITE_OK) return sqliteFail(rc);
        if (check != "ok") return fail(true, "integrity check failed: " + check);

        int version = 0;
        int objects = 0;
        rc = Query(database->db, "PRAGMA user_version",
                   [&](sqlite3_stmt* row) { version = sqlite3_column_int(row, 0); });
        if (rc == SQLITE_OK) {
            rc = Query(database->db, "SELECT count(*) FROM sqlite_master",
                       [&](sqlite3_stmt* row) { objects = sqlite3_column_int(row, 0); });
        }
        if (rc != SQLITE_OK) return sqliteFail(rc);

        const bool empty = objects == 0 && version == 0;
        if (empty && !database->readOnly) {
            rc = sqlite3_exec(database->db, kCreateSchema, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return sqliteFail(rc);
        } else if (!empty) {
            std::vector<std::string> columns;
            rc = Query(database->db, "PRAGMA table_info(prefs)",
                       [&](sqlite3_stmt* row) { columns.push_back(ColumnText(row, 1)); });
            if (rc != SQLITE_OK) return sqliteFail(rc);
            if (version != kSchemaVersion || columns != std::vector<std::string>{"key", "type", "value"}) {
                return fail(true, "not a player data store (layout version " + std::to_string(version) + ")");
            }
            rc = database->LoadRows(rows);
            if (rc != SQLITE_OK) return sqliteFail(rc);
        }
        rc = database->ReadDataVersion(database->dataVersion);
        if (rc == SQLITE_OK) rc = sqlite3_exec(database->db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return sqliteFail(rc);

        if (!database->readOnly) {
            rc = sqlite3_prepare_v2(database->db, kUpsert, -1, &database->upsert, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_prepare_v2(database->db, "DELETE FROM prefs", -1, &database->deleteAll, nullptr);
            if (rc != SQLITE_OK) return sqliteFail(rc);
        }
        return database;
    }

    /// Reads a store whose killed writer's journal this process may not roll back: both are copied to a
    /// folder of its own, where SQLite rolls the copy back to the last commit.
    static std::unique_ptr<Database> OpenRolledBackCopy(const fs::path& file, Rows& rows, Failure& failure) {
        const std::string journal = file.string() + "-journal";
        failure.reason = "a game killed while saving left " + journal + ", and it could not be rolled back";
        // another process that changed either while they were read would make the copy worthless
        auto stamp = [](const std::string& path, bool& ok) {
            struct stat info {};
            ok = ok && ::stat(path.c_str(), &info) == 0;
            return std::pair(info.st_size, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec);
        };
        bool ok = true;
        const auto fileBefore = stamp(file.string(), ok), journalBefore = stamp(journal, ok);
        const std::string data = ReadWhole(file, ok);
        const std::string undo = ReadWhole(journal, ok);
        const bool fileSame = stamp(file.string(), ok) == fileBefore;
        const bool journalSame = stamp(journal, ok) == journalBefore;
        if (!ok || !fileSame || !journalSame) return nullptr;
        std::string folder = (fs::temp_directory_path() / "lanesprinter-prefs-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return nullptr;
        const fs::path copy = fs::path(folder) / "prefs.db";
        std::unique_ptr<Database> database;
        if (WriteWhole(copy, data) && WriteWhole(copy.string() + "-journal", undo)) {
            Failure copyFailure;
            database = Open(copy, Access::ReadRollingBack, rows, copyFailure);
            if (!database) failure.reason += ": " + copyFailure.reason;
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
        return database;
    }

    /// Every readable row of the table into `rows`; unreadable ones are skipped with a warning.
    int LoadRows(Rows& rows) {
        return Query(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* row) {
            if (auto entry = ReadRow(row)) {
                std::string key = entry->key;
                rows.insert_or_assign(std::move(key), std::move(*entry));
            } else {
                Log::Warn("ignoring unreadable key \"", ColumnText(row, 0), "\" in player data file ",
                          file.string());
            }
        });
    }

    int ReadDataVersion(int64_t& version) {
        return Query(db, "PRAGMA data_version",
                     [&](sqlite3_stmt* row) { version = sqlite3_column_int64(row, 0); });
    }

    /// Takes the file's write lock until the next Apply or Release, so that what a batch reads stays
    /// what the file holds until it writes; `rows` is read again first if another process has changed
    /// the file since this one last looked. When the lock cannot be had nothing is held: the batch's
    /// Apply then tries again and reports.
    void Hold(Rows& rows) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
        inTransaction = true;
        int64_t version = 0;
        if (ReadDataVersion(version) == SQLITE_OK && version != dataVersion) {
            Rows fresh;
            if (LoadRows(fresh) == SQLITE_OK) {
                rows = std::move(fresh);
                dataVersion = version;
            }
        }
    }

    void Release() {
        if (inTransaction && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        inTransaction = false;
    }

    /// Saves the entries, after clearing the table when `clearFirst`, in one write transaction (the
    /// held one, if any) that is synced before it returns. Waits for other processes' transactions up
    /// to the busy timeout.
    bool Apply(const std::vector<PrefEntry>& entries, bool clearFirst, std::string& error) {
        int rc = inTransaction ? SQLITE_OK : sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        inTransaction = false;
        if (rc == SQLITE_OK && clearFirst) rc = Step(deleteAll);
        for (size_t i = 0; rc == SQLITE_OK && i < entries.size(); ++i) rc = Save(entries[i]);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        error = ErrorText(db, rc);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    int Step(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    int Save(const PrefEntry& entry) {
        const std::string_view type = TypeName(entry.type);
        sqlite3_bind_text64(upsert, 1, entry.key.data(), entry.key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text64(upsert, 2, type.data(), type.size(), SQLITE_STATIC, SQLITE_UTF8);
        switch (entry.type) {
            case PrefType::Int:
                sqlite3_bind_int64(upsert, 3, entry.intValue);
                break;
            case PrefType::Float:
                sqlite3_bind_int64(upsert, 3, std::bit_cast<uint32_t>(entry.floatValue));
                break;
            case PrefType::String:
                sqlite3_bind_text64(upsert, 3, entry.stringValue.data(), entry.stringValue.size(),
                                    SQLITE_STATIC, SQLITE_UTF8);
                break;
        }
        return Step(upsert);
    }
};

PrefStore::PrefStore() = default;
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::InMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore());
}

std::unique_ptr<PrefStore> PrefStore::Open(const fs::path& file) {
    auto store = InMemory();
    auto cannotOpen = [&](const std::string& reason) {
        Log::Error("cannot use player data file ", file.string(), " (", reason,
                   "); progress will not be saved this session");
        store->cache.clear();
        store->problem = "cannot open " + file.string() + ": " + reason;
        store->unsaved = true;
        return std::move(store);
    };

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return cannotOpen("cannot create folder " + file.parent_path().string() + ": " + ec.message());

    Database::Failure failure;
    const FileIdentity opened = IdentityOf(file);
    store->database = Database::Open(file, Database::Access::Write, store->cache, failure);
    if (!store->database && failure.damaged) {
        // Another process may have moved the damaged file aside and made a fresh store since this one
        // looked: then that store is opened, not moved.
        if (IdentityOf(file) == opened && !MoveAside(file, failure.reason))
            return cannotOpen("it is damaged and could not be replaced");
        store->cache.clear();
        store->database = Database::Open(file, Database::Access::Write, store->cache, failure);
    }
    // a read-only file beside a killed writer's journal, which only a writer may roll back: it is read
    // as last saved from a copy rolled back, and shown like any read-only file
    bool readOnlyCopy = false;
    if (!store->database && failure.journalLeft) {
        store->cache.clear();
        Database::Failure copyFailure;
        readOnlyCopy = Database::OpenRolledBackCopy(file, store->cache, copyFailure) != nullptr;
    }
    if (!store->database && !readOnlyCopy) return cannotOpen(failure.reason);
    store->path = file;
    if (readOnlyCopy || store->database->readOnly) {
        Log::Error("player data file ", file.string(),
                   " is read-only; progress will not be saved this session");
        store->problem = file.string() + " is read-only";
        store->unsaved = true;
    }
    return store;
}

std::optional<std::vector<PrefEntry>> PrefStore::ReadFile(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    Database::Rows rows;
    Database::Failure failure;
    auto database = Database::Open(file, Database::Access::Read, rows, failure);
    if (!database && failure.journalLeft) {
        // A game killed while saving left its journal beside the file: SQLite puts the file back as
        // it was at the last commit, which every writer would do first too, and then reads it.
        rows.clear();
        failure = {};
        database = Database::Open(file, Database::Access::ReadRollingBack, rows, failure);
    }
    if (!database && failure.journalLeft) {
        // this process may not write the file: the same roll-back is made on a copy of its own
        rows.clear();
        failure = {};
        database = Database::OpenRolledBackCopy(file, rows, failure);
    }
    if (!database) {
        error = failure.damaged ? "damaged: " + failure.reason : failure.reason;
        return std::nullopt;
    }
    std::vector<PrefEntry> entries;
    entries.reserve(rows.size());
    for (auto& [key, entry] : rows) entries.push_back(std::move(entry));
    return entries;
}

PrefStore::Batch::Batch(PrefStore& store) : store_(store) {
    // a store whose own writes failed keeps its values rather than take the file's back
    if (store_.batchDepth++ == 0 && store_.database && !store_.unsaved && !store_.writeFailed)
        store_.database->Hold(store_.cache);
}

PrefStore::Batch::~Batch() {
    if (--store_.batchDepth > 0) return;
    store_.Save(std::exchange(store_.batchEntries, {}), std::exchange(store_.batchClears, false));
    if (store_.database) store_.database->Release();
}

const PrefEntry* PrefStore::Lookup(std::string_view key, PrefType type) const {
    const auto found = cache.find(key);
    return found != cache.end() && found->second.type == type ? &found->second : nullptr;
}

int PrefStore::GetInt(std::string_view key) const {
    const PrefEntry* entry = Lookup(key, PrefType::Int);
    return entry ? entry->intValue : 0;
}

float PrefStore::GetFloat(std::string_view key) const {
    const PrefEntry* entry = Lookup(key, PrefType::Float);
    return entry ? entry->floatValue : 0.0f;
}

std::string PrefStore::GetString(std::string_view key) const {
    const PrefEntry* entry = Lookup(key, PrefType::String);
    return entry ? entry->stringValue : std::string();
}

void PrefStore::SetInt(std::string_view key, int value) {
    PrefEntry entry;
    entry.key = key;
    entry.type = PrefType::Int;
    entry.intValue = value;
    Write(std::move(entry));
}

void PrefStore::SetFloat(std::string_view key, float value) {
    PrefEntry entry;
    entry.key = key;
    entry.type = PrefType::Float;
    entry.floatValue = value;
    Write(std::move(entry));
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    PrefEntry entry;
    entry.key = key;
    entry.type = PrefType::String;
    entry.stringValue = value;
    Write(std::move(entry));
}

void PrefStore::Write(PrefEntry entry) {
    std::string key = entry.key;
    auto& cached = cache.insert_or_assign(std::move(key), std::move(entry)).first->second;
    if (batchDepth > 0) {
        batchEntries.push_back(cached);
    } else {
        Save({cached}, false);
    }
}

void PrefStore::DeleteAll() {
    cache.clear();
    if (batchDepth > 0) {
        batchEntries.clear();
        batchClears = true;
    } else {
        Save({}, true);
    }
}

void PrefStore::Save(std::vector<PrefEntry> entries, bool clearFirst) {
    if (entries.empty() && !clearFirst) return;
    if (unsaved) {
        writeFailed = true;  // the player has been told once, at open
        return;
    }
    if (!database) return;
    std::string error;
    if (!database->Apply(entries, clearFirst, error)) {
        std::string what = "the wipe";
        if (entries.size() == 1) what = "key \"" + entries.front().key + '"';
        if (entries.size() > 1) what = std::to_string(entries.size()) + " changes";
        CannotSave("could not save " + what + " to " + path.string() + ": " + error);
    }
}

void PrefStore::CannotSave(std::string reason) {
    writeFailed = true;
    if (problem.empty()) {
        Log::Error(reason, "; progress may not be saved this session");
        problem = std::move(reason);
    } else {
        Log::Debug(reason);
    }
}

std::vector<PrefEntry> PrefStore::All() const {
    std::vector<PrefEntry> entries;
    entries.reserve(cache.size());
    for (const auto& [key, entry] : cache) entries.push_back(entry);
    return entries;
}

std::optional<PrefEntry> PrefStore::Find(std::string_view key) const {
    const auto found = cache.find(key);
    if (found == cache.end()) return std::nullopt;
    return found->second;
}

const fs::path& PrefStore::Path() const {
    return path;
}

const std::string& PrefStore::Problem() const {
    return problem;
}

bool PrefStore::WriteFailed() const {
    return writeFailed;
}

}  // namespace ls
