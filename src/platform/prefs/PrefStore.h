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
/// or string, kept in an SQLite file. Reads come from a cache loaded at open (and again by a batch, when
/// another process has changed the file); every write (or batch of writes) is one transaction, committed and
/// synced to disk before it returns, so a killed process loses nothing already written. Several processes may
/// use one file at once: each waits for the others' transactions to end. Not thread-safe: use it from one
/// thread.
class PrefStore {
  public:
    /// Opens the store in `file`, creating it and its folders when missing. Only a file that SQLite
    /// finds damaged or that is not a player data store is renamed aside (with a warning) and replaced
    /// by an empty store. A file that cannot be opened for another reason (permissions, a folder of that
    /// name, a full disk, an I/O error) is left where it is: the store then starts empty, keeps its
    /// data in memory and Problem() says why. A read-only file is read but never written; one beside
    /// the journal of a process killed while saving is read as last saved. Never throws.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& file);

    /// A store that keeps its data only in memory.
    static std::unique_ptr<PrefStore> InMemory();

    /// Every key of the store in `file` as the file holds it now, sorted by key, without creating,
    /// changing or moving anything, but for one thing: a transaction that a killed process left half
    /// written is rolled back first, as any writer would, so the keys are those of the last commit.
    /// Returns nothing, with `error` set, when the file cannot be read.
    static std::optional<std::vector<PrefEntry>> ReadFile(const std::filesystem::path& file,
                                                          std::string& error);

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// Writes made while a batch is open reach the file together when the outermost batch ends, in one
    /// transaction: all of them or none. Reads see them at once. While the outermost batch is open this
    /// store holds the file's write lock, and it starts by reading the file again if another process
    /// has changed it: a read and the write that follows it (a payment, a purchase) cannot lose another
    /// process's change made in between. Keep batches short: other processes wait for them.
    class Batch {
      public:
        explicit Batch(PrefStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PrefStore& store_;
    };

    /// An absent key, or one holding another type, reads as 0, 0.0f or "".
    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    /// Replaces any earlier value of `key`, whatever its type. A write the file does not take is still
    /// kept in memory, so the running game carries on; WriteFailed() then tells.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteAll();

    /// Every key, sorted by key.
    std::vector<PrefEntry> All() const;
    std::optional<PrefEntry> Find(std::string_view key) const;

    /// The store's file; empty for an in-memory store and for one whose file could not be opened.
    const std::filesystem::path& Path() const;

    /// Empty while changes reach the file. Otherwise why they do not: the file could not be opened, or
    /// only read, or a write failed (the first reason met). Always empty for InMemory().
    const std::string& Problem() const;

    /// True once any change could not be saved to the file, including every change to a store whose
    /// file could not be opened or written.
    bool WriteFailed() const;

  private:
    struct Database;

    PrefStore();
    void Write(PrefEntry entry);
    void Save(std::vector<PrefEntry> entries, bool clearFirst);
    void CannotSave(std::string reason);
    const PrefEntry* Lookup(std::string_view key, PrefType type) const;

    std::unique_ptr<Database> database;
    std::filesystem::path path;
    std::map<std::string, PrefEntry, std::less<>> cache;
    std::string problem;
    bool unsaved = false;  // a file was meant but cannot take changes
    bool writeFailed = false;
    int batchDepth = 0;
    std::vector<PrefEntry> batchEntries;
    bool batchClears = false;
};

}  // namespace ls
