#pragma once

// The build's own settings (content/settings.json): what a build switches on or off and the values it
// ships with, as opposed to the player's settings in the preference store. Other settings of the build
// join this file as further keys.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FieldValues.h"

namespace ls {

/// A developer code of the settings panel and the number it grants (coins, or a level's or car's index).
struct DeveloperCode {
    std::string code;
    int value = 0;
};

/// The remote documents of the build (the promotion and the version check): their addresses and the
/// caps on what is taken from them.
struct RemoteSettingsConfig {
    /// The data document (the promotion) and the version document; http or https addresses.
    std::string base_urlget;
    std::string versionLink;
    std::size_t maxDocumentBytes = 16 * 1024;  // a longer document is dropped with one warning
    std::size_t maxPictureBytes = 1024 * 1024;
    int maxPictureWidth = 1024;
    int maxPictureHeight = 1024;
    double timeoutSeconds = 10;  // each request, connection included
    /// Headless rides and pictures fetch the documents too, from this machine only, each answer on the
    /// frame after its request (so a ride never depends on how fast the server is); off: they fetch
    /// nothing.
    bool fetchHeadless = false;
};

/// Sharing the game ("share"): where a desktop, which has no social app, shares instead.
struct ShareSettings {
    /// The social network's web share page, ending in the query's "=" for the shared link; empty: a
    /// share cannot be handed over.
    std::string webSharePage;
};

/// The ad network's settings ("ads"): its key and the local network's fill, failures and timers (seconds
/// of frame time). Without the section the game runs with no ad network.
struct AdSettings {
    bool present = false;
    std::string appKey;  // 8 hexadecimal characters; never logged in full
    double fillRate = 1;
    double loadFailureRate = 0;
    double showFailureRate = 0;
    double latency = 1;
    double closeDelay = 3;
    double videoSeconds = 5;
    /// Loads fail while the system says the network is unreachable; a test build may switch it off.
    bool requireNetwork = true;
};

/// The analytics sink's endpoint ("analytics" in the file): where the launch report's lines are posted,
/// and how. No endpoint: the lines stay in the player's data folder only.
struct AnalyticsSettings {
    std::string endpoint;          // an http or https address; empty: none
    int batchLines = 50;           // lines per request, 1 to 1000
    double retrySeconds = 5;       // the first wait after a failed request, doubled after each further one
    double retryMaxSeconds = 600;  // the longest wait, from retrySeconds to a day
};

struct BuildSettings {
    /// The settings panel accepts the developer codes; off unless the file switches it on.
    bool activateCheats = false;
    std::vector<DeveloperCode> coinCodes;   // each adds its value to "Coins"
    std::vector<DeveloperCode> levelCodes;  // each marks "Level" + value owned
    std::vector<DeveloperCode> carCodes;    // each marks "Car" + value
    std::string allLevelsCode;              // marks "Level0" to "Level99"; empty: none
    std::string allCarsCode;                // marks "Car0" to "Car99"; empty: none
    /// The garage's H key wipes the player's store; off unless the file switches it on.
    bool developerMode = false;
    /// The store links of the main menu: the publisher's page, and the two prefixes of a developer's
    /// page (the store app's own link and the web page), to which the developer's identifier is
    /// appended. Each is a link the shell allows; empty: the button opens nothing.
    std::string appLink;
    std::string developerLinkApp;
    std::string developerLinkWeb;
    /// The game's own page on the store ("links.storePage"), which the update prompt opens and a share
    /// carries; empty: neither opens anything.
    std::string storePage;
    RemoteSettingsConfig remote;
    ShareSettings share;
    AdSettings ads;
    AnalyticsSettings analytics;

    /// The content file's name, at the root of the content folder.
    static constexpr const char* kFile = "settings";
    /// How many indexed keys the "all" codes mark, from 0.
    static constexpr int kAllCount = 100;

    /// The build settings of these content folders, read on first use and shared by every reader;
    /// throws ContentError with one line naming the file, the key and its value.
    static std::shared_ptr<const BuildSettings> Of(SceneLibrary& content);
    /// The same for readers that run during a frame, which must not throw: a file that cannot be read is
    /// logged and reads as the defaults (everything a shipped build leaves off stays off).
    static std::shared_ptr<const BuildSettings> OfOrDefaults(SceneLibrary& content);
    /// Reads a parsed settings file; `shown` names the file in messages. Throws ContentError.
    static BuildSettings Read(const Json& file, const std::string& shown);
};

}  // namespace ls
