#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/Ride.h"
#include "data/PrefKeys.h"
#include "platform/app/Paths.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PrefStore.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"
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
    bool opened = true, reachable = true;
    int adEvents = 0, dependencies = -1;
    const nlohmann::json report = RunRide(options, [&](Engine& engine) {
        auto* http = engine.FindService<HttpClient>();
        auto* shell = engine.FindService<Shell>();
        auto* ads = engine.FindService<AdNetwork>();
        auto* analytics = engine.FindService<AnalyticsSink>();
        if (!http || !shell || !ads || !analytics) return false;
        if (engine.time().frameCount == 1) {
            request = http->GetText("http://127.0.0.1/settings.tsv");
            opened = shell->OpenLink("https://example.org/");
            reachable = shell->NetworkReachable();
            ads->SetListener([&](const AdEvent&) { ++adEvents; });
            ads->LoadInterstitial();
            analytics->CheckDependencies([&](int status) { dependencies = status; });
        }
        if (engine.time().frameCount == 30) shell->Quit();
        return true;
    });
    EXPECT_EQ(report["frames"], 30);
    ASSERT_TRUE(request.delivered());
    EXPECT_EQ(request.response().error, "no network in this run");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(reachable);
    EXPECT_EQ(adEvents, 1);
    EXPECT_EQ(dependencies, 1);
}

TEST(HeadlessRide, TheReportSaysWhetherAnalyticsIsOnAndHowManyEventsWereWritten) {
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off ? "switched off" : "on");
        TempDir data;
        RideOptions options;
        options.seconds = 2;
        options.dataDir = data.path();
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
