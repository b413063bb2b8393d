#pragma once

// A writer of the store file killed in the middle of a transaction, as a game killed while it saves.

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace ls::test {

/// Forks a process that changes every key of the store in `file` in one transaction, big enough that
/// SQLite writes part of it into the file itself, and kills it before the commit: the file is left
/// half-changed beside the journal that undoes it. Returns whether that journal is there.
inline bool KillWriterMidTransaction(const std::filesystem::path& file) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(1);
        // a tiny page cache spills the changed pages into the file long before the commit
        sqlite3_exec(db,
                     "PRAGMA cache_size = 1; BEGIN IMMEDIATE; UPDATE prefs SET value = 1 WHERE type = 'int';",
                     nullptr, nullptr, nullptr);
        for (int i = 0; i < 400; ++i) {
            const std::string sql = "INSERT INTO prefs (key, type, value) VALUES ('Killed" +
                                    std::to_string(i) + "', 'string', '" + std::string(3000, 'x') + "')";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        raise(SIGKILL);
    }
    waitpid(child, nullptr, 0);
    std::error_code ec;
    return std::filesystem::file_size(file.string() + "-journal", ec) > 0 && !ec;
}

}  // namespace ls::test
