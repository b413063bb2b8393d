/*
 * Reads the garage's catalog from a parsed file, checks each entry and answers lookups by index.
 * Read passes the lists one after another through Reader::List, which tracks the entry being read
 * while the other Reader methods track the field, so Fail can name both. The first mistake throws
 * a ContentError and no partial catalog comes out. The lanes have to be read before the ways,
 * because a way's oncoming lanes are bounded by the lane count. Lookups accept an index outside
 * the list and answer with null or 0.
 */
#include "data/Catalog.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "data/DocumentKeys.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scenes/SceneLibrary.h"

namespace ls {

namespace {

// far beyond any list a garage shows: a file past them is refused before it costs anything
constexpr std::size_t kMaxEntries = 1000;
// Also bounds oncomingLanes indirectly, since a way cannot have more of them than there are lanes.
constexpr std::size_t kMaxLanes = 16;
// In bytes, not characters as displayed; it applies to file names too, as FileName goes through
// Name.
constexpr std::size_t kMaxNameLength = 100;
// Below the largest 32-bit int, so the casts of prices to int in Read keep their value.
constexpr int64_t kMaxPrice = 1'000'000'000;
// as the bike's own field: the bikes use about 2e5 N
constexpr FieldRange kDriveRange{0, 1e7, false, "N"};
// Applies to both minForce and maxForce.
constexpr FieldRange kForceRange{0, 1e4};
constexpr int64_t kMaxDelaySeconds = 3600;
// Lanes may lie on either side of zero, hence the negative end.
constexpr FieldRange kLaneRange{-1e4, 1e4, false, "m"};

/// Where the reader is, for its one line: "FILE: entry 'bikes[2]': field 'price': ...".
struct Reader {
    // Both references must outlive the reader; Read's own parameters do.
    const std::string& shown;
    const SceneLibrary& content;
    // Such as "bikes[2]"; empty while the file itself or a list as a whole is being checked.
    std::string entry;
    // The key last looked up, or a path such as "traffic.maxForce"; empty when the entry as a
    // whole is meant.
    std::string field;

    // Leaves out the parts that are empty: a bad price gives "FILE: entry 'bikes[2]': field
    // 'price': ...", a file that is no object just "FILE: ...".
    [[noreturn]] void Fail(const std::string& what) const {
        std::string message = shown;
        if (!entry.empty()) message += ": entry '" + entry + "'";
        if (!field.empty()) message += ": field '" + field + "'";
        throw ContentError(message + ": " + what);
    }

    /// The entry's keys are among `known`.
    void KnownKeys(const Json& object, std::initializer_list<const char*> known) {
        if (const std::optional<std::string> key = FirstUnknownKey(object, known)) {
            field = *key;
            Fail("unknown key (an entry here has " + KeyList(known) + ")");
        }
        // Clears what an earlier lookup left, so a later message does not name a stale key.
        field.clear();
    }

    // Sets `field` before looking, so whatever the caller then finds wrong with the value is
    // reported under this key. Null comes back only for an absent optional key; otherwise the
    // pointer leads into `object` and lives as long as it does.
    const Json* Find(const Json& object, const char* key, bool required) {
        field = key;
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail("missing");
            return nullptr;
        }
        return &*it;
    }

    std::string Name(const Json& object, const char* key) {
        // Dereferenced without a test because a required key that is absent has already thrown.
        const Json& v = *Find(object, key, true);
        if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > kMaxNameLength)
            Fail("expected a text of 1 to " + std::to_string(kMaxNameLength) + " characters, got " +
                 Describe(v));
        return v.get<std::string>();
    }

    /// A name of a file of the content folders: plain, and the file there.
    std::string FileName(const Json& object, const char* key, bool scene) {
        std::string name = Name(object, key);
        // With separators and ".." refused, the name cannot lead to another folder. The test is
        // for the two dots anywhere, so "a..b" is refused as well.
        const bool plain = name.find("..") == std::string::npos &&
                           std::none_of(name.begin(), name.end(),
                                        [](unsigned char c) { return c < 32 || c == '/' || c == '\\'; });
        if (!plain) Fail(Describe(object[key]) + " is not a " + (scene ? "scene" : "template") + " name");
        // With an error code the file test returns false instead of throwing, so a path the system
        // cannot examine also ends as a ContentError.
        std::error_code ec;
        const std::filesystem::path path = scene ? content.ScenePath(name) : content.TemplatePath(name);
        if (!std::filesystem::is_regular_file(path, ec))
            Fail(std::string("no ") + (scene ? "scene" : "template") + " " + Describe(object[key]) + " (" +
                 path.string() + ")");
        return name;
    }

    // `absent` is returned as it is, without a range check.
    int64_t Whole(const Json& object, const char* key, int64_t min, int64_t max, int64_t absent) {
        const Json* v = Find(object, key, false);
        if (!v) return absent;
        try {
            return ReadWholeNumber(*v, min, max);
        } catch (const ValueError& e) {
            Fail(e.what());
        }
    }

    // Takes the value itself, not a key, so `entry` and `field` must already be right. The range
    // is checked on the double, before it is narrowed to float.
    float Number(const Json& v, const FieldRange& range) {
        if (!v.is_number()) Fail("expected a number, got " + Describe(v));
        try {
            CheckRange(v.get<double>(), range);
        } catch (const ValueError& e) {
            Fail(e.what());
        }
        return v.get<float>();
    }

    /// The array at `key`, entered entry by entry with `read`.
    template <typename F>
    void List(const Json& file, const char* key, bool required, std::size_t max, F read) {
        entry.clear();
        const Json* list = Find(file, key, required);
        if (!list) return;
        // An empty list is an error just for a required one; an optional list may be empty or left
        // out, with the same result.
        if (!list->is_array() || (required && list->empty()))
            Fail(std::string(required ? "expected a list of at least one entry" : "expected a list") +
                 ", got " + Describe(*list));
        if (list->size() > max) Fail("more than " + std::to_string(max) + " entries");
        for (std::size_t i = 0; i < list->size(); ++i) {
            entry = std::string(key) + "[" + std::to_string(i) + "]";
            // Drops the list's key, which Find had set, so an entry of the wrong kind is reported
            // by its index alone.
            field.clear();
            read((*list)[i]);
        }
        entry.clear();
        field.clear();
    }

    void ExpectObject(const Json& v) {
        if (!v.is_object()) Fail("expected an object, got " + Describe(v));
    }

    TrafficPace Pace(const Json& v) {
        // A copy, because `field` is overwritten below. It holds the key that the caller's Find
        // looked up, here "traffic".
        const std::string at = field;
        if (!v.is_object())
            Fail(
                "expected an object like {\"minForce\": 45, \"maxForce\": 50, \"laneChangeDelay\": "
                "[14, 15]}, got " +
                Describe(v));
        // Done by hand instead of with KnownKeys, which would report the bare key without
        // "traffic." before it.
        for (auto& [key, value] : v.items())
            if (key != "minForce" && key != "maxForce" && key != "laneChangeDelay") {
                field = at + "." + key;
                Fail("unknown key (traffic has minForce, maxForce and laneChangeDelay)");
            }
        TrafficPace pace;
        // Both forces are required once the object is there; no default fills in for one of them.
        for (auto [key, out] :
             {std::pair{"minForce", &pace.minForce}, std::pair{"maxForce", &pace.maxForce}}) {
            field = at + "." + key;
            if (!v.contains(key)) Fail("missing");
            *out = Number(v[key], kForceRange);
        }
        // `field` still names maxForce from the loop's last turn, so the message lands there.
        // Equal forces are allowed.
        if (pace.maxForce < pace.minForce)
            Fail(Describe(v["maxForce"]) + " is below minForce " + Describe(v["minForce"]));
        field = at + ".laneChangeDelay";
        if (!v.contains("laneChangeDelay")) Fail("missing");
        const Json& delay = v["laneChangeDelay"];
        if (!delay.is_array() || delay.size() != 2)
            Fail("expected two whole numbers of seconds like [14, 15], got " + Describe(delay));
        try {
            pace.laneChangeDelayMin = static_cast<int>(ReadWholeNumber(delay[0], 0, kMaxDelaySeconds));
            pace.laneChangeDelayMax = static_cast<int>(ReadWholeNumber(delay[1], 0, kMaxDelaySeconds));
        } catch (const ValueError& e) {
            Fail(e.what());
        }
        // Equal numbers pass, so [14, 14] gives a fixed delay, while [15, 14] is refused.
        if (pace.laneChangeDelayMax < pace.laneChangeDelayMin)
            Fail("the second number must not be below the first, got " + Describe(delay));
        return pace;
    }
};

}  // namespace

std::shared_ptr<const Catalog> Catalog::Of(SceneLibrary& content) {
    // The lambda captures the library because Read looks up the scene and template files through
    // it.
    return content.GetDocument<Catalog>(
        kFile, [&content](const Json& file, const std::string& shown) { return Read(file, shown, content); });
}

// For callers that can do with nothing: on a ContentError the result has no entries, so Bike(0) is
// null and OncomingLanes(0) is 0. The error is logged at each failed call.
std::shared_ptr<const Catalog> Catalog::OfOrEmpty(SceneLibrary& content) {
    try {
        return Of(content);
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return std::make_shared<const Catalog>();
    }
}

Catalog Catalog::Read(const Json& file, const std::string& shown, const SceneLibrary& content) {
    Reader r{shown, content, {}, {}};
    Catalog c;
    if (!file.is_object()) r.Fail("a catalog is one object, got " + Describe(file));
    r.KnownKeys(file, {"bikes", "driveTypes", "levels", "ways", "lanes"});

    r.List(file, "bikes", true, kMaxEntries, [&](const Json& e) {
        r.ExpectObject(e);
        r.KnownKeys(e, {"name", "ride", "model", "price", "drive", "traffic"});
        // The reference stays valid through this callback, as nothing else is added to the list
        // until the next entry.
        CatalogBike& bike = c.bikes.emplace_back();
        bike.name = r.Name(e, "name");
        bike.ride = r.FileName(e, "ride", false);
        bike.model = r.FileName(e, "model", false);
        // A price left out means 0; the same holds for drive types and levels.
        bike.price = static_cast<int>(r.Whole(e, "price", 0, kMaxPrice, 0));
        // Without the key the member keeps its default, as does traffic below.
        if (const Json* drive = r.Find(e, "drive", false)) bike.drive = r.Number(*drive, kDriveRange);
        if (const Json* traffic = r.Find(e, "traffic", false)) bike.traffic = r.Pace(*traffic);
    });
    r.List(file, "driveTypes", false, kMaxEntries, [&](const Json& e) {
        r.ExpectObject(e);
        r.KnownKeys(e, {"name", "price"});
        CatalogDriveType& type = c.driveTypes.emplace_back();
        type.name = r.Name(e, "name");
        type.price = static_cast<int>(r.Whole(e, "price", 0, kMaxPrice, 0));
    });
    r.List(file, "levels", false, kMaxEntries, [&](const Json& e) {
        r.ExpectObject(e);
        r.KnownKeys(e, {"scene", "name", "price"});
        CatalogLevel& level = c.levels.emplace_back();
        level.scene = r.FileName(e, "scene", true);
        level.name = r.Name(e, "name");
        level.price = static_cast<int>(r.Whole(e, "price", 0, kMaxPrice, 0));
    });
    // Entries here are plain numbers, so messages carry the entry, such as "lanes[2]", and no
    // field.
    r.List(file, "lanes", true, kMaxLanes, [&](const Json& e) {
        const float x = r.Number(e, kLaneRange);
        // Strictly increasing: -2, 2, 2 fails at lanes[2]. The negated test would refuse a NaN as
        // well.
        if (!c.lanes.empty() && !(x > c.lanes.back()))
            r.Fail("lanes run left to right: " + Describe(e) + " is not right of the lane before it");
        c.lanes.push_back(x);
    });
    r.List(file, "ways", false, kMaxEntries, [&](const Json& e) {
        r.ExpectObject(e);
        r.KnownKeys(e, {"name", "oncomingLanes"});
        CatalogWay& way = c.ways.emplace_back();
        way.name = r.Name(e, "name");
        // With four lanes read, 0 to 4 is accepted, so a way may be oncoming throughout. Moved
        // above the lanes, this limit would be 0.
        way.oncomingLanes =
            static_cast<int>(r.Whole(e, "oncomingLanes", 0, static_cast<int64_t>(c.lanes.size()), 0));
    });
    return c;
}

// The pointer leads into the catalog's own vector, so it must not outlive the catalog. The sign is
// tested before the cast, which would turn -1 into a huge index.
const CatalogBike* Catalog::Bike(int index) const {
    return index >= 0 && index < static_cast<int>(bikes.size()) ? &bikes[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

const CatalogWay* Catalog::Way(int index) const {
    return index >= 0 && index < static_cast<int>(ways.size()) ? &ways[static_cast<std::size_t>(index)]
                                                               : nullptr;
}

// An unknown way counts as having no oncoming lanes, so callers need not check the index first.
int Catalog::OncomingLanes(int wayIndex) const {
    const CatalogWay* way = Way(wayIndex);
    return way ? way->oncomingLanes : 0;
}

}  // namespace ls
