/*
 * Picks the services for a mode of running: the desktop gets the curl client, the shell and, when
 * a file is named, analytics sharing that client. Other modes get null ones, save loopback's HTTP;
 * the ad network depends on the setup alone.
 */
#include "platform/app/SystemServices.h"

#include <utility>

namespace ls {

SystemServices MakeSystemServices(SystemMode mode, SystemSetup setup) {
    std::shared_ptr<AdNetwork> network =
        setup.ads ? MakeLocalAdNetwork(std::move(*setup.ads)) : MakeNullAdNetwork();
    if (mode == SystemMode::Desktop) {
        std::shared_ptr<HttpClient> http = MakeCurlHttpClient();
        std::shared_ptr<AnalyticsSink> analytics = MakeNullAnalyticsSink();
        if (!setup.analytics.file.empty()) {
            setup.analytics.http = http;
            analytics = MakeFileAnalyticsSink(std::move(setup.analytics));
        }
        return {http, MakeDesktopShell(), std::move(network), analytics};
    }
    auto http = mode == SystemMode::Loopback ? MakeLoopbackHttpClient() : MakeNullHttpClient();
    return {std::move(http), MakeNullShell(), std::move(network), MakeNullAnalyticsSink()};
}

}  // namespace ls
