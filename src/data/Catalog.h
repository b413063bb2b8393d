#pragma once

// The catalog (content/catalog.json): what the game sells and rides, in the order the garage lists it.
// The spawn point, the bike, the traffic, the spawner and the autopilot read their values from it, and
// the garage will; a stored index ("CurrentBike", "SelectedDriveType", "CurrentLevel", "WayID") is a place in
// its lists.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/FieldValues.h"

namespace ls {

/// How the traffic drives while a bike is ridden: the cruising push of each car is drawn from minForce to
/// maxForce, and a random lane change waits laneChangeDelayMin or laneChangeDelayMax whole seconds, each
/// equally likely.
struct TrafficPace {
    float minForce = 0;
    float maxForce = 0;
    int laneChangeDelayMin = 0;
    int laneChangeDelayMax = 0;
};

struct CatalogBike {
    std::string name;                    // required: the name the garage shows
    std::string ride;                    // required: the template ridden
    std::string model;                   // required: its looks alone, for the garage's turntable
    int price = 0;                       // coins
    std::optional<float> drive;          // the base drive (BikeController.moveSpeed); none: the template's
    std::optional<TrafficPace> traffic;  // none: the cars keep their own values
};

/// A drive type: 2 counts down (the time trial), 3 rides without spawned traffic.
struct CatalogDriveType {
    std::string name;  // required
    int price = 0;
};

struct CatalogLevel {
    std::string scene;  // required: the scene the level rides
    std::string name;   // required
    int price = 0;
};

struct CatalogWay {
    std::string name;       // required
    int oncomingLanes = 0;  // the first this many lanes, from the left, come towards the rider
};

struct Catalog {
    std::vector<CatalogBike> bikes;            // required, at least one
    std::vector<CatalogDriveType> driveTypes;  // none when left out
    std::vector<CatalogLevel> levels;          // none when left out
    std::vector<CatalogWay> ways;              // none when left out: every road is one-way
    std::vector<float> lanes;  // required: lane centres across the road (world x), left to right

    /// The content file's name, at the root of the content folder.
    static constexpr const char* kFile = "catalog";

    /// The catalog of these content folders, read on first use and shared by every reader; throws
    /// ContentError with one line naming the file, the entry, the field and its value.
    static std::shared_ptr<const Catalog> Of(SceneLibrary& content);
    /// The same for readers that run during a frame, which must not throw: a catalog that cannot be read
    /// is logged and reads as empty (no bikes, lanes or ways).
    static std::shared_ptr<const Catalog> OfOrEmpty(SceneLibrary& content);
    /// Reads a parsed catalog file; `shown` names the file in messages, `content` finds the templates and
    /// scenes it names. Throws ContentError.
    static Catalog Read(const Json& file, const std::string& shown, const SceneLibrary& content);

    /// The entry at that place, or null.
    const CatalogBike* Bike(int index) const;
    const CatalogWay* Way(int index) const;
    /// The oncoming lanes of the stored way: none for a way the catalog does not list.
    int OncomingLanes(int wayIndex) const;
};

}  // namespace ls
