#include "platform/app/SystemServices.h"

namespace ls {

SystemServices MakeSystemServices(SystemMode mode) {
    // the ad network and the analytics sink have no desktop versions yet
    if (mode == SystemMode::Desktop)
        return {MakeCurlHttpClient(), MakeDesktopShell(), MakeNullAdNetwork(), MakeNullAnalyticsSink()};
    return {MakeNullHttpClient(), MakeNullShell(), MakeNullAdNetwork(), MakeNullAnalyticsSink()};
}

}  // namespace ls
