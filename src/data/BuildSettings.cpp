/*
 * Turns the parsed settings object into a BuildSettings, or refuses the whole file with a
 * ContentError at the first problem met. Read walks the sections in a fixed order and hands each
 * value to a Reader, whose `field` holds the dotted path that Fail puts into the message; so the
 * path must be set before a check that can fail. An absent key leaves the default from the
 * struct's declaration, while a present but wrong value is refused rather than replaced.
 * OfOrDefaults is the one entry that turns such a refusal into a log line and default settings.
 */
#include "data/BuildSettings.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <sstream>

#include "data/DocumentKeys.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/shell/Shell.h"

namespace ls {

namespace {

// Counted for each table of codes on its own: coins, levels and cars may each hold this many.
constexpr std::size_t kMaxCodes = 100;
// Counted in bytes, so a character that UTF-8 stores in several bytes uses up several of the 64.
constexpr std::size_t kMaxCodeLength = 64;
// Stays below the largest 32-bit int (2,147,483,647), which the cast in Codes relies on.
constexpr int64_t kMaxCoins = 1'000'000'000;
// the remote caps: beyond these a setting is a mistake (the picture is drawn from the UI atlas)
constexpr int64_t kMaxDocumentBytes = 1024 * 1024;
// The ceiling for what a file may ask for, not the default: without the key the cap stays at the
// struct's 1 MiB.
constexpr int64_t kMaxPictureBytes = 16 * 1024 * 1024;
// Applied to width and height separately.
constexpr int64_t kMaxPictureSide = 4096;
// Shared by the three ad timers: latency, closeDelay and videoSeconds.
constexpr double kMaxAdSeconds = 600;

/// Where the reader is, for its one line: "FILE: field 'developerCodes.coins.X': ...".
struct Reader {
    // A reference, not a copy: the caller's string has to outlive the reader, which holds as Read
    // keeps the reader local.
    const std::string& shown;
    // Overwritten by each read and not restored afterwards; empty means the message is about the
    // file as a whole.
    std::string field;

    // Does not return, so callers can dereference or use a value right after a failed check
    // without an else branch.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ContentError(shown + (field.empty() ? "" : ": field '" + field + "'") + ": " + what);
    }

    // `at` is the path prefix with its trailing dot, such as "ads.", or "" at the top level.
    // Refusing unknown keys keeps a misspelt name from silently leaving its setting at the
    // default. `field` changes only on failure.
    void KnownKeys(const Json& object, const std::string& at, std::initializer_list<const char*> known) {
        if (const std::optional<std::string> key = FirstUnknownKey(object, known)) {
            field = at + *key;
            Fail("unknown key (known here: " + KeyList(known) + ")");
        }
    }

    // Checks both the codes used as keys in a table and the single codes given as values; the
    // caller sets `field` first. The bytes are compared as unsigned char, so bytes from 128 up, as
    // in UTF-8 text, pass; as negative signed chars they would count as below 32 and be refused.
    std::string Code(const std::string& text) {
        if (text.empty() || text.size() > kMaxCodeLength ||
            std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 32 || c == 127; }))
            Fail("a code is 1 to " + std::to_string(kMaxCodeLength) + " printable characters, got " +
                 Describe(Json(text)));
        return text;
    }

    /// {"CODE": number, ...} with each number from `min` to `max`.
    std::vector<DeveloperCode> Codes(const Json& parent, const std::string& at, const char* key, int64_t min,
                                     int64_t max) {
        // An absent table and an empty object both give an empty list, so neither is an error.
        std::vector<DeveloperCode> codes;
        auto it = parent.find(key);
        if (it == parent.end()) return codes;
        field = at + key;
        if (!it->is_object()) Fail("expected an object of codes and numbers, got " + Describe(*it));
        if (it->size() > kMaxCodes) Fail("more than " + std::to_string(kMaxCodes) + " codes");
        for (auto& [code, value] : it->items()) {
            // From here the path names the single code, so both a bad code and a bad number point
            // at their own line of the table.
            field = at + key + "." + code;
            DeveloperCode& entry = codes.emplace_back();
            entry.code = Code(code);
            try {
                // ReadWholeNumber enforces the range before the cast, so the result fits an int as
                // long as the caller's `max` does. Its ValueError knows nothing of the file or the
                // field, hence the catch that passes the text on to Fail.
                entry.value = static_cast<int>(ReadWholeNumber(value, min, max));
            } catch (const ValueError& e) {
                Fail(e.what());
            }
        }
        return codes;
    }

    // Absent gives an empty string, which stands for "no such code". An empty string written in
    // the file is refused by Code, so leaving the key out is the way to have none.
    std::string OneCode(const Json& parent, const std::string& at, const char* key) {
        auto it = parent.find(key);
        if (it == parent.end()) return {};
        field = at + key;
        if (!it->is_string()) Fail("expected a code in quotes, got " + Describe(*it));
        return Code(it->get<std::string>());
    }

    /// A number from `min` to `max`, or `fallback` when the key is absent.
    double Number(const Json& parent, const std::string& at, const char* key, double min, double max,
                  double fallback) {
        auto it = parent.find(key);
        if (it == parent.end()) return fallback;
        field = at + key;
        if (!it->is_number()) Fail("expected a number, got " + Describe(*it));
        const double value = it->get<double>();
        // Written as a negated "inside the range" test so that a NaN, which compares false with
        // everything, is refused too. Both ends are allowed.
        if (!(value >= min && value <= max))
            Fail("expected a number from " + Describe(Json(min)) + " to " + Describe(Json(max)) + ", got " +
                 Describe(*it));
        return value;
    }

    bool Flag(const Json& parent, const std::string& at, const char* key, bool fallback) {
        auto it = parent.find(key);
        if (it == parent.end()) return fallback;
        field = at + key;
        if (!it->is_boolean()) Fail("expected true or false, got " + Describe(*it));
        return it->get<bool>();
    }

    /// The ad network's key: 8 hexadecimal characters, never repeated in full in a message.
    std::string AppKey(const Json& parent, const std::string& at) {
        // Unlike the other readers here, an absent key is an error: an ads section cannot do
        // without it.
        auto it = parent.find("appKey");
        field = at + "appKey";
        if (it == parent.end()) Fail("missing: the ad network's key, 8 hexadecimal characters");
        if (!it->is_string()) Fail("expected 8 hexadecimal characters in quotes, got " + Describe(*it));
        const std::string key = it->get<std::string>();
        // The unsigned char parameter matters: std::isxdigit is undefined for negative values,
        // which a plain char above 127 can become.
        const bool hex =
            std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c); });
        // Reports the length instead of the text. Seven hex digits give "got 7 characters"; eight
        // characters with a 'g' among them give "got 8 characters that are not all hexadecimal
        // digits".
        if (key.size() != 8 || !hex)
            Fail("expected 8 hexadecimal characters, got " + std::to_string(key.size()) + " characters" +
                 (hex ? "" : " that are not all hexadecimal digits"));
        return key;
    }

    // Expects the caller to have checked that `section` is an object. Each read passes the
    // member's own default as the fallback, so the defaults live in the struct alone.
    AdSettings Ads(const Json& section) {
        const std::string at = "ads.";
        KnownKeys(section, at,
                  {"appKey", "fillRate", "loadFailureRate", "showFailureRate", "latency", "closeDelay",
                   "videoSeconds", "requireNetwork"});
        AdSettings ads;
        // Marks that the file has the section at all; without it Read does not get here and the
        // flag stays false.
        ads.present = true;
        ads.appKey = AppKey(section, at);
        ads.fillRate = Number(section, at, "fillRate", 0, 1, ads.fillRate);
        ads.loadFailureRate = Number(section, at, "loadFailureRate", 0, 1, ads.loadFailureRate);
        ads.showFailureRate = Number(section, at, "showFailureRate", 0, 1, ads.showFailureRate);
        ads.latency = Number(section, at, "latency", 0, kMaxAdSeconds, ads.latency);
        ads.closeDelay = Number(section, at, "closeDelay", 0, kMaxAdSeconds, ads.closeDelay);
        // The lower end is 0.1, not 0 as for the other two timers, so a video has some length.
        ads.videoSeconds = Number(section, at, "videoSeconds", 0.1, kMaxAdSeconds, ads.videoSeconds);
        ads.requireNetwork = Flag(section, at, "requireNetwork", ads.requireNetwork);
        return ads;
    }

    /// A link the shell would open (http, https or a store page).
    std::string Link(const Json& parent, const std::string& at, const char* key) {
        auto it = parent.find(key);
        if (it == parent.end()) return {};
        field = at + key;
        if (!it->is_string()) Fail("expected a link in quotes, got " + Describe(*it));
        const std::string link = it->get<std::string>();
        // LinkRefusal answers with the reason, or with an empty string when the link is allowed.
        // An empty link in the file is put to it as well, whereas Address lets an empty one
        // through.
        if (std::string refusal = LinkRefusal(link); !refusal.empty())
            Fail(refusal + ", got " + Describe(*it));
        return link;
    }

    /// An address the HTTP client would fetch (http or https); empty when absent.
    std::string Address(const Json& parent, const std::string& at, const char* key) {
        auto it = parent.find(key);
        if (it == parent.end()) return {};
        field = at + key;
        if (!it->is_string()) Fail("expected an address in quotes, got " + Describe(*it));
        const std::string address = it->get<std::string>();
        // An empty address is accepted whatever HttpUrlRefusal says of it, and then reads the same
        // as an absent key.
        if (std::string refusal = HttpUrlRefusal(address); !address.empty() && !refusal.empty())
            Fail(refusal + ", got " + Describe(*it));
        return address;
    }

    // Writes through `out` instead of returning, so an absent key leaves the default in place
    // whatever its type, int or size_t. The range is checked in 64 bits before the cast; `max`
    // must therefore fit T.
    template <typename T>
    void Whole(const Json& parent, const std::string& at, const char* key, int64_t min, int64_t max, T& out) {
        auto it = parent.find(key);
        if (it == parent.end()) return;
        field = at + key;
        try {
            out = static_cast<T>(ReadWholeNumber(*it, min, max));
        } catch (const ValueError& e) {
            Fail(e.what());
        }
    }

    // Checks for an object itself, so the caller has to set `field` to "remote" beforehand for
    // that message.
    void Remote(const Json& section, RemoteSettingsConfig& out) {
        if (!section.is_object()) Fail("expected an object, got " + Describe(section));
        const std::string at = "remote.";
        KnownKeys(section, at,
                  {"base_urlget", "versionLink", "maxDocumentBytes", "maxPictureBytes", "maxPictureWidth",
                   "maxPictureHeight", "timeoutSeconds", "fetchHeadless"});
        out.base_urlget = Address(section, at, "base_urlget");
        out.versionLink = Address(section, at, "versionLink");
        Whole(section, at, "maxDocumentBytes", 1, kMaxDocumentBytes, out.maxDocumentBytes);
        Whole(section, at, "maxPictureBytes", 1, kMaxPictureBytes, out.maxPictureBytes);
        Whole(section, at, "maxPictureWidth", 1, kMaxPictureSide, out.maxPictureWidth);
        Whole(section, at, "maxPictureHeight", 1, kMaxPictureSide, out.maxPictureHeight);
        // Tested in place rather than through Number, which gives the message its own wording
        // about seconds; as there, the negated range also refuses a NaN.
        if (auto it = section.find("timeoutSeconds"); it != section.end()) {
            field = at + "timeoutSeconds";
            if (!it->is_number() || !(it->get<double>() >= 0.1 && it->get<double>() <= 600))
                Fail("expected a number of seconds from 0.1 to 600, got " + Describe(*it));
            out.timeoutSeconds = it->get<double>();
        }
        out.fetchHeadless = Flag(section, at, "fetchHeadless", out.fetchHeadless);
    }

    /// An http or https page whose query ends in "=", for the shared link to follow.
    std::string WebSharePage(const Json& parent, const std::string& at, const char* key) {
        // Link has already set `field` and applied the shell's rule; the checks below narrow that
        // down, since Link can also accept store pages.
        const std::string page = Link(parent, at, key);
        const bool web = page.rfind("http://", 0) == 0 || page.rfind("https://", 0) == 0;
        // The emptiness test comes first because back() on an empty string is undefined. A page
        // ending in "?u=" passes; one ending in "?u=1", or in "=" with no '?', is refused.
        // parent.at cannot miss here, as a page that is not empty came from that key.
        if (!page.empty() && (!web || page.find('?') == std::string::npos || page.back() != '='))
            Fail("expected an http or https page whose query ends in '=', got " + Describe(parent.at(key)));
        return page;
    }
};

// Used for messages only. The stream's default format drops trailing zeros, so limits read as
// "0.1" and "86400", but it keeps just six significant digits.
std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Sets the reader's `field` itself, so Read can call it without preparation.
AnalyticsSettings ReadAnalytics(Reader& r, const Json& section) {
    AnalyticsSettings a;
    r.field = "analytics";
    if (!section.is_object()) r.Fail("expected an object, got " + Describe(section));
    const std::string at = "analytics.";
    r.KnownKeys(section, at, {"endpoint", "batchLines", "retrySeconds", "retryMaxSeconds"});
    if (auto it = section.find("endpoint"); it != section.end()) {
        r.field = at + "endpoint";
        if (!it->is_string()) r.Fail("expected an http or https address in quotes, got " + Describe(*it));
        a.endpoint = it->get<std::string>();
        // An empty endpoint is valid and means no endpoint, so it skips the address check.
        if (!a.endpoint.empty())
            if (std::string refusal = HttpUrlRefusal(a.endpoint); !refusal.empty())
                r.Fail(refusal + ", got " + Describe(*it));
    }
    // Leaves `out` untouched when the key is absent, which keeps the struct's default.
    auto number = [&](const char* key, double min, double max, double& out) {
        auto it = section.find(key);
        if (it == section.end()) return;
        r.field = at + key;
        if (!it->is_number() || it->get<double>() < min || it->get<double>() > max)
            r.Fail("expected a number from " + FormatNumber(min) + " to " + FormatNumber(max) + ", got " +
                   Describe(*it));
        out = it->get<double>();
    };
    r.Whole(section, at, "batchLines", 1, 1000, a.batchLines);
    number("retrySeconds", 0.1, 86400, a.retrySeconds);
    number("retryMaxSeconds", 0.1, 86400, a.retryMaxSeconds);
    // Compared after both reads because either value may be a default. A file with just
    // "retrySeconds": 700 is refused: the longest wait is still 600, and the message names
    // retryMaxSeconds although the file does not have it.
    if (a.retryMaxSeconds < a.retrySeconds) {
        r.field = at + "retryMaxSeconds";
        r.Fail("is shorter than retrySeconds (" + FormatNumber(a.retrySeconds) + "), got " +
               FormatNumber(a.retryMaxSeconds));
    }
    return a;
}

}  // namespace

std::shared_ptr<const BuildSettings> BuildSettings::Of(SceneLibrary& content) {
    // Read is passed as the parser, so a ContentError for a bad value arises inside this call.
    return content.GetDocument<BuildSettings>(
        kFile, [](const Json& file, const std::string& shown) { return Read(file, shown); });
}

// Catches ContentError alone; other exceptions still reach the caller. Each failed call logs again
// and makes a new default object, so two such results are equal but not the same pointer.
std::shared_ptr<const BuildSettings> BuildSettings::OfOrDefaults(SceneLibrary& content) {
    try {
        return Of(content);
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return std::make_shared<const BuildSettings>();
    }
}

BuildSettings BuildSettings::Read(const Json& file, const std::string& shown) {
    // Starts with an empty path, so a file that is not an object is reported by its name alone.
    Reader r{shown, {}};
    BuildSettings s;
    if (!file.is_object()) r.Fail("the build's settings are one object, got " + Describe(file));
    r.KnownKeys(file, "",
                {"activateCheats", "developerCodes", "developerMode", "links", "remote", "share", "ads",
                 "analytics"});

    // A section is checked in full before the next one is looked at, so a file with several
    // mistakes reports them one at a time, in this order.
    if (auto it = file.find("activateCheats"); it != file.end()) {
        r.field = "activateCheats";
        if (!it->is_boolean()) r.Fail("expected true or false, got " + Describe(*it));
        s.activateCheats = it->get<bool>();
    }
    if (auto it = file.find("developerMode"); it != file.end()) {
        r.field = "developerMode";
        if (!it->is_boolean()) r.Fail("expected true or false, got " + Describe(*it));
        s.developerMode = it->get<bool>();
    }
    if (auto it = file.find("links"); it != file.end()) {
        r.field = "links";
        if (!it->is_object()) r.Fail("expected an object, got " + Describe(*it));
        const std::string at = "links.";
        r.KnownKeys(*it, at, {"OpenAPP", "OpenDeveloper", "OpenDeveloperApp", "storePage"});
        s.appLink = r.Link(*it, at, "OpenAPP");
        s.developerLinkWeb = r.Link(*it, at, "OpenDeveloper");
        s.developerLinkApp = r.Link(*it, at, "OpenDeveloperApp");
        s.storePage = r.Link(*it, at, "storePage");
    }
    if (auto it = file.find("remote"); it != file.end()) {
        r.field = "remote";
        // Fills the member in place, so keys the section leaves out keep their defaults.
        r.Remote(*it, s.remote);
    }
    if (auto it = file.find("share"); it != file.end()) {
        r.field = "share";
        if (!it->is_object()) r.Fail("expected an object, got " + Describe(*it));
        const std::string at = "share.";
        r.KnownKeys(*it, at, {"webSharePage"});
        s.share.webSharePage = r.WebSharePage(*it, at, "webSharePage");
    }
    if (auto it = file.find("ads"); it != file.end()) {
        r.field = "ads";
        // Has to be checked here, as Ads goes straight to the keys.
        if (!it->is_object()) r.Fail("expected an object, got " + Describe(*it));
        s.ads = r.Ads(*it);
    }
    if (auto it = file.find("developerCodes"); it != file.end()) {
        r.field = "developerCodes";
        if (!it->is_object()) r.Fail("expected an object, got " + Describe(*it));
        const std::string at = "developerCodes.";
        r.KnownKeys(*it, at, {"coins", "levels", "allLevels", "cars", "allCars"});
        // A coin code grants at least 1; the index tables below start at 0, as the first level and
        // car have index 0.
        s.coinCodes = r.Codes(*it, at, "coins", 1, kMaxCoins);
        // The highest index is 99, the last of the kAllCount keys that an "all" code marks.
        s.levelCodes = r.Codes(*it, at, "levels", 0, kAllCount - 1);
        s.allLevelsCode = r.OneCode(*it, at, "allLevels");
        s.carCodes = r.Codes(*it, at, "cars", 0, kAllCount - 1);
        s.allCarsCode = r.OneCode(*it, at, "allCars");
    }
    if (auto it = file.find("analytics"); it != file.end()) s.analytics = ReadAnalytics(r, *it);
    return s;
}

}  // namespace ls
