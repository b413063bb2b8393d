/*
 * Runs the `prefs` words of the command line against the player data file and turns the result
 * into text and an exit status. RunPrefsCommand hands the work to Run, then flushes the output and
 * lets a failed write replace whatever status Run gave. Run checks the whole command line first,
 * so a bad word or value is refused before the data file is touched. From there the reading verbs
 * go through PrefStore::ReadFile, while `set` and `wipe` open a PrefStore and change it. Results
 * go to `out` and problems to `err`.
 */
#include "cli/PrefsCommand.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "platform/app/Paths.h"
#include "platform/prefs/PrefStore.h"

namespace ls {
namespace fs = std::filesystem;

namespace {

constexpr int kOk = 0;
// Shares its value with kFailed, so the status alone does not tell a missing key from a failed
// write; the word "absent" on the output or the message on the error stream does.
constexpr int kAbsent = 1;  // get only
constexpr int kFailed = 1;  // the output could not be written
constexpr int kBadUsage = 2;
constexpr int kStoreFailed = 3;

constexpr const char* kUsage =
    "usage: lanesprinter prefs list | get KEY | set KEY int|float|string VALUE | wipe";

// Keeps one key on one output line: backslashes and control characters become escapes.
std::string Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                // Doubling the backslash keeps a stored backslash followed by n distinct from a
                // real newline, which prints as a single backslash and n.
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text,
                // would be negative there and be taken for control characters. They pass through
                // unchanged.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    // Holds the backslash, the x, two hex digits and the terminating null; byte
                    // 0x1b becomes \x1b.
                    char hex[5];
                    std::snprintf(hex, sizeof(hex), "\\x%02x", static_cast<unsigned char>(c));
                    escaped += hex;
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

// 'text', escaped, for messages.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted += Escape(text);
    quoted += '\'';
    return quoted;
}

// Escapes after formatting, so a string value that contains a newline still takes one output line.
std::string Describe(const PrefEntry& entry) {
    return std::string(TypeName(entry.type)) + " " + Escape(FormatValue(entry));
}

int BadUsage(std::ostream& err, const std::string& problem) {
    err << "lanesprinter prefs: " << problem << '\n' << kUsage << '\n';
    return kBadUsage;
}

// Accepts a number only if it fills the whole text: as an int, "12" parses, while "12abc" and
// "1.5" stop early, and empty text, a leading space or plus sign and an out-of-range value are
// refused too.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

// Reads the type and value words of `set` into an entry, or returns the problem with them.
std::optional<PrefEntry> ParseValue(const std::string& key, const std::string& type, const std::string& text,
                                    std::string& problem) {
    const std::string forKey = std::string(" for key \"").append(Escape(key)).append("\"");
    PrefEntry entry;
    entry.key = key;
    if (type == "int") {
        const auto value = ParseNumber<int>(text);
        if (!value) problem = Quoted(text) + " is not an int value" + forKey;
        entry.type = PrefType::Int;
        // The fallback 0 never leaves this function, because a failed parse has set `problem` and
        // the entry is dropped below.
        entry.intValue = value.value_or(0);
    } else if (type == "float") {
        const auto value = ParseNumber<float>(text);
        // from_chars reads "inf" and "nan" as valid floats, so they need this separate check.
        if (!value || !std::isfinite(*value))
            problem = Quoted(text) + " is not a finite float value" + forKey;
        entry.type = PrefType::Float;
        entry.floatValue = value.value_or(0.0f);
    } else if (type == "string") {
        entry.type = PrefType::String;
        entry.stringValue = text;
    } else {
        problem = Quoted(type) + " is not a type (use int, float or string)" + forKey;
    }
    // An empty `problem` is the sign of success, so the caller must pass in an empty string.
    if (!problem.empty()) return std::nullopt;
    return entry;
}

void Store(PrefStore& store, const PrefEntry& entry) {
    switch (entry.type) {
        case PrefType::Int:
            store.SetInt(entry.key, entry.intValue);
            break;
        case PrefType::Float:
            store.SetFloat(entry.key, entry.floatValue);
            break;
        case PrefType::String:
            store.SetString(entry.key, entry.stringValue);
            break;
    }
}

int Run(const std::vector<std::string>& args, const fs::path& dataDir, std::ostream& out, std::ostream& err) {
    if (args.empty()) return BadUsage(err, "missing sub-command");
    const std::string& verb = args[0];
    // Counts the verb itself, so `set KEY TYPE VALUE` makes 4. It is also the index of the first
    // surplus word: `list x` has two words against 1, and args[1] is reported.
    size_t wordCount = 0;
    if (verb == "list" || verb == "wipe") {
        wordCount = 1;
    } else if (verb == "get") {
        wordCount = 2;
    } else if (verb == "set") {
        wordCount = 4;
    } else {
        return BadUsage(err, Quoted(verb) + " is not a prefs sub-command");
    }
    if (args.size() > wordCount) return BadUsage(err, "unexpected word '" + Escape(args[wordCount]) + "'");
    // Must come before the next check, which reads args[1].
    if (args.size() < 2 && wordCount >= 2) return BadUsage(err, "missing KEY after " + Quoted(verb));
    if (wordCount >= 2 && args[1].empty()) return BadUsage(err, "KEY must not be empty");
    if (args.size() < wordCount) {
        // Only `set` gets here, with two or three words: `set speed` lacks the type, `set speed
        // int` the value.
        const std::string missing = args.size() == 2 ? "type" : "value";
        return BadUsage(err, "missing " + missing + " for key \"" + Escape(args[1]) + "\"");
    }

    std::optional<PrefEntry> toSet;
    if (verb == "set") {
        std::string problem;
        toSet = ParseValue(args[1], args[2], args[3], problem);
        if (!toSet) return BadUsage(err, problem);
    }

    const fs::path file = PrefsFile(dataDir);
    auto cannotOpen = [&](const std::string& why) {
        err << "lanesprinter prefs: cannot open player data file " << file.string() << ": " << why << '\n';
        return kStoreFailed;
    };
    std::error_code ec;
    if (verb == "list" || verb == "get") {
        // looking changes nothing: no file is created, and a damaged one is left for the game to move
        std::vector<PrefEntry> entries;
        // exists() follows links, so a link whose target is gone counts as not there; is_symlink()
        // still sends it to ReadFile instead of treating it as an empty store. With no file at
        // all, `list` prints nothing and `get` answers "absent".
        if (fs::exists(file, ec) || fs::is_symlink(file, ec)) {
            std::string error;
            auto read = PrefStore::ReadFile(file, error);
            if (!read) return cannotOpen(error);
            entries = std::move(*read);
        }
        if (verb == "list") {
            for (const PrefEntry& entry : entries) out << Escape(entry.key) << ' ' << Describe(entry) << '\n';
            return kOk;
        }
        for (const PrefEntry& entry : entries) {
            if (entry.key != args[1]) continue;
            out << Describe(entry) << '\n';
            return kOk;
        }
        out << "absent\n";
        return kAbsent;
    }

    const std::unique_ptr<PrefStore> store = PrefStore::Open(file);
    // An empty path marks a store with no file behind it, where a change could not be kept, so
    // stop before making one.
    if (store->Path().empty()) return cannotOpen(store->Problem());
    // Taken before DeleteAll, since afterwards the number of removed keys could no longer be read
    // from the store.
    const size_t count = store->All().size();
    if (toSet) {
        Store(*store, *toSet);
    } else {
        store->DeleteAll();
    }
    if (store->WriteFailed()) {
        err << "lanesprinter prefs: could not save player data file " << file.string() << ": "
            << store->Problem() << '\n';
        return kStoreFailed;
    }
    // Without a value to set, the verb was `wipe`; a successful `set` prints nothing.
    if (!toSet) out << "removed " << count << (count == 1 ? " key" : " keys") << '\n';
    return kOk;
}

}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const fs::path& dataDir, std::ostream& out,
                    std::ostream& err) {
    const int status = Run(args, dataDir, out, err);
    // what was asked for is only done once it is read: an output that refuses it (a full disk, a closed
    // pipe) fails the command
    errno = 0;
    // Buffered text may meet the device only here, so the stream is tested after the flush. errno
    // is cleared first so that an older error is not reported as the reason; if it stays 0, a
    // general message is used.
    out.flush();
    if (out) return status;
    const int reason = errno;
    err << "lanesprinter prefs: cannot write to the output: "
        << (reason != 0 ? std::strerror(reason) : "the write failed") << '\n';
    return kFailed;
}

}  // namespace ls
