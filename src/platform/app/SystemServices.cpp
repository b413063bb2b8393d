#include "platform/app/SystemServices.h"

#include <utility>

namespace ls {

SystemServices MakeSystemServices(SystemMode mode, std::optional<LocalAdNetworkSetup> ads) {
    std::shared_ptr<AdNetwork> network = ads ? MakeLocalAdNetwork(std::move(*ads)) : MakeNullAdNetwork();
    // the analytics sink has no desktop version yet
    if (mode == SystemMode::Desktop)
        return {MakeCurlHttpClient(), MakeDesktopShell(), std::move(network), MakeNullAnalyticsSink()};
    auto http = mode == SystemMode::Loopback ? MakeLoopbackHttpClient() : MakeNullHttpClient();
    return {std::move(http), MakeNullShell(), std::move(network), MakeNullAnalyticsSink()};
}

}  // namespace ls
