#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/AdNetwork.h"

namespace ls {

/// How the local ad network behaves: its fill, its failures, its timers (seconds of frame time) and the
/// templates of the ads it draws. A run with the same setup and the same frames gets the same ads.
struct LocalAdNetworkSetup {
    double fillRate = 1;         // share of loads that fill, 0 to 1
    double loadFailureRate = 0;  // share of loads that fail with an error instead, drawn first
    double showFailureRate = 0;  // share of shows that fail
    double latency = 1;          // from a load to its answer
    double closeDelay = 3;       // a poster's close button shows after this
    double videoSeconds = 5;     // the rewarded video's length
    double rewardedRetry = 30;   // an unavailable rewarded video is loaded again after this
    int rewardAmount = 200;      // what the rewarded video's placement says it pays
    std::string rewardName = "Coins";
    /// A network that needs the network: while the shell says it is unreachable, every load fails.
    bool requireNetwork = true;
    uint32_t seed = 1;  // of the network's own draws, apart from the game's
    /// The posters shown as interstitials, in turn; the rewarded video; the banner strip.
    std::vector<std::string> interstitials;
    std::string rewardedVideo;
    std::string banner;
    /// The order the canvases of the ads are drawn in, above the game's.
    int sortingOrder = 100;
};

/// The error codes of the local network's failures.
namespace ad_errors {
inline constexpr int kNoFill = 509;
inline constexpr int kLoadFailed = 510;
inline constexpr int kNotInitialised = 508;
inline constexpr int kNoNetwork = 520;
inline constexpr int kNotReady = 524;
inline constexpr int kShowFailed = 1036;
inline constexpr int kNoTemplate = 1037;
}  // namespace ad_errors

/// A stand-in for a phone's ad network on a desktop: house ads that the game's own templates draw, loaded
/// after a latency and filled at a rate, from a seeded stream of its own. Every event reaches the listener
/// at the start of a frame, in the order an ad network reports them: a load answers with ready or failed;
/// a show with opened and show succeeded, later closed; a rewarded video with opened, availability
/// false, started, then ended and rewarded once it has played, and closed.
std::shared_ptr<AdNetwork> MakeLocalAdNetwork(LocalAdNetworkSetup setup);

}  // namespace ls
