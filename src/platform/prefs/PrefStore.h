#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

enum class PrefType { Int, Float, String };

/// One stored key as tools and reports see it; `type` says which of the value fields holds its value.
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

/// The name of a type as tools print it: "int", "float" or "string".
std::string_view TypeName(PrefType type);

/// An entry's value as text: ints in decimal, floats in the shortest form that reads back to the same
/// float (0.7f gives "0.7", 14.0f gives "14"), strings unchanged.
std::string FormatValue(const PrefEntry& entry);

/// The player's lasting data (coin balance, owned items, settings): keys that each hold one int, float
/// or string, kept in an SQLite file. Reads come from a cache loaded at open; every write is committed
/// and synced to disk before it returns, so a killed process loses nothing already written.
/// Not thread-safe: use it from one thread.
class PrefStore {
  public:
    /// Opens the store in `file`, creating it and its folders when missing. A file that cannot be read
    /// as a store is renamed aside with a warning and replaced by an empty store; if no file can be
    /// used at all, logs an error and returns an in-memory store. Never throws.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& file);

    /// A store that keeps its data only in memory.
    static std::unique_ptr<PrefStore> InMemory();

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// An absent key, or one holding another type, reads as 0, 0.0f or "".
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    /// Replaces any earlier value of `key`, whatever its type. A write the disk refuses is logged and
    /// still kept in memory, so the running game carries on.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteAll();

    /// Every key, sorted by key.
    std::vector<PrefEntry> All() const;
    std::optional<PrefEntry> Find(std::string_view key) const;

    /// The store's file; empty for an in-memory store.
    const std::filesystem::path& Path() const;

    /// True once any write could not be saved to the file.
    bool WriteFailed() const;

  private:
    struct Database;

    PrefStore();
    void Write(PrefEntry entry);
    const PrefEntry* Lookup(std::string_view key, PrefType type) const;

    std::unique_ptr<Database> database;
    std::filesystem::path path;
    std::map<std::string, PrefEntry, std::less<>> cache;
    bool writeFailed = false;
};

}  // namespace ls
