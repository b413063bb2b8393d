#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/shell/Shell.h"

namespace ls {

/// The doors to the system around the game, as one mode of running gets them.
struct SystemServices {
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<Shell> shell;
    std::shared_ptr<AdNetwork> ads;
    std::shared_ptr<AnalyticsSink> analytics;

    /// In the order the engine calls them each frame.
    std::vector<std::shared_ptr<EngineService>> list() const { return {http, shell, ads, analytics}; }
};

enum class SystemMode {
    Desktop,   // the game in its window: the network, the browser, native dialogs
    Null,      // headless rides and pictures: no network, nothing opened, dialogs logged
    Loopback,  // as Null, but HTTP reaches this machine, each answer on the frame after its request
};

/// What the doors are made with.
struct SystemSetup {
    /// The local ad network so set up, in every mode (it fills nothing while the shell says the network
    /// is unreachable, as the null shell always does); none: the null network.
    std::optional<LocalAdNetworkSetup> ads;
    /// The analytics file and endpoint (the sink's `http` is the desktop client); no file: no analytics.
    AnalyticsSinkSetup analytics;
};

/// What each mode of running is handed; the one place that decides it.
SystemServices MakeSystemServices(SystemMode mode, SystemSetup setup = {});

}  // namespace ls
