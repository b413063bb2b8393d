#include "platform/app/SystemServices.h"

namespace ls {

SystemServices MakeSystemServices(SystemMode mode) {
    // the ad network and the analytics sink have no desktop versions yet
    if (mode == SystemMode::Desktop)
        return {MakeCurlHttpClient(), MakeDesktopShell(), MakeNullAdNetwork(), MakeNullAnalyticsSink()};
    auto http = mode == SystemMode::Loopback ? MakeLoopbackHttpClient() : MakeNullHttpClient();
    return {std::move(http), MakeNullShell(), MakeNullAdNetwork(), MakeNullAnalyticsSink()};
}

}  // namespace ls
