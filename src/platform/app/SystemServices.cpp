#include "platform/app/SystemServices.h"

namespace ls {

SystemServices MakeSystemServices(SystemMode mode, SystemSetup setup) {
    // the ad network has no desktop version yet
    if (mode == SystemMode::Desktop) {
        std::shared_ptr<HttpClient> http = MakeCurlHttpClient();
        std::shared_ptr<AnalyticsSink> analytics = MakeNullAnalyticsSink();
        if (!setup.analytics.file.empty()) {
            setup.analytics.http = http;
            analytics = MakeFileAnalyticsSink(std::move(setup.analytics));
        }
        return {http, MakeDesktopShell(), MakeNullAdNetwork(), analytics};
    }
    auto http = mode == SystemMode::Loopback ? MakeLoopbackHttpClient() : MakeNullHttpClient();
    return {std::move(http), MakeNullShell(), MakeNullAdNetwork(), MakeNullAnalyticsSink()};
}

}  // namespace ls
