/*
 * Runs headless rides through RunRide and checks what they report and leave on disk. The first
 * test uses the callback that RunRide takes to call the platform services from inside the ride; it
 * gathers their answers in locals declared before the call and judges them after the ride has
 * ended. The second test passes no callback and reads the JSON report and the data directory, once
 * with analytics on and once with it off.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "cli/Ride.h"
#include "data/PrefKeys.h"
#include "platform/app/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PrefStore.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/shell/Shell.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

TEST(HeadlessRide, ReachesNoNetworkOpensNothingAndEndsWhenTheShellIsAskedToQuit) {
    TempDir data;
    RideOptions options;
    options.seconds = 10;
    options.dataDir = data.path();
    HttpRequest request;
    // These start at the opposite of what is expected below, as does dependencies with -1, so a
    // call that was not made or not answered fails the test.
    bool opened = true, reachable = true, listening = false;
    std::vector<AdEvent> adEvents;
    int dependencies = -1;
    uint64_t garageAt = 0;
    const nlohmann::json report = RunRide(options, [&](Engine& engine) {
        auto* http = engine.FindService<HttpClient>();
        auto* shell = engine.FindService<Shell>();
        auto* ads = engine.FindService<AdNetwork>();
        auto* analytics = engine.FindService<AnalyticsSink>();
        if (!http || !shell || !ads || !analytics) return false;
        // Asked on the first frame, so the request and the dependency check have the rest of the
        // ride to be answered.
        if (engine.time().frameCount == 1) {
            request = http->GetText("http://127.0.0.1/settings.tsv");
            opened = shell->OpenLink("https://example.org/");
            reachable = shell->NetworkReachable();
            analytics->CheckDependencies([&](int status) { dependencies = status; });
        }
        // once the garage's advertising manager has asked for its ads, the test listens in its place
        if (!garageAt && engine.Find("ADD")) garageAt = engine.time().frameCount;
        // Waiting for a later frame than the one where "ADD" was first seen lets the manager start
        // first, so its own listener is in place before this one replaces it. The flag keeps this
        // to one time.
        if (!listening && garageAt && engine.time().frameCount > garageAt) {
            listening = true;
            ads->SetListener([&](const AdEvent& event) { adEvents.push_back(event); });
            ads->LoadInterstitial();
        }
        if (engine.time().frameCount == 300) shell->Quit();
        return true;
    });
    EXPECT_EQ(report["frames"], 300);
    // Asserted, since the response is read on the next line.
    ASSERT_TRUE(request.delivered());
    EXPECT_EQ(request.response().error, "no network in this run");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(reachable);
    // the garage's manager asked for an interstitial and a banner: with no network, each load fails
    ASSERT_EQ(adEvents.size(), 2u);
    for (const AdEvent& event : adEvents) {
        EXPECT_TRUE(event.kind == AdEventKind::InterstitialLoadFailed ||
                    event.kind == AdEventKind::BannerLoadFailed);
        EXPECT_EQ(event.error.code, ad_errors::kNoNetwork);
    }
    EXPECT_EQ(dependencies, 1);
}

TEST(HeadlessRide, TheReportSaysWhetherAnalyticsIsOnAndHowManyEventsWereWritten) {
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off ? "switched off" : "on");
        TempDir data;
        RideOptions options;
        options.seconds = 2;
        options.dataDir = data.path();
        // Written to the ride's own prefs file before RunRide starts, so the ride finds the switch
        // already set. When analytics stays on nothing is stored, which also tests the default.
        if (off) PrefStore::Open(PrefsFile(data.path()))->SetInt(keys::kAnalyticsOff, keys::kYes);
        const nlohmann::json report = RunRide(options);
        // a headless ride reaches no network, so its start-up never reports
        EXPECT_EQ(report["services"]["analytics"],
                  (nlohmann::json{{"enabled", !off}, {"events_written", 0}}));
        EXPECT_FALSE(std::filesystem::exists(AnalyticsFile(data.path())));
    }
}

}  // namespace
}  // namespace ls::test
