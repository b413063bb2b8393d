/*
 * Checks the null ad network and the null analytics sink by giving each to a TestScene as a
 * service and stepping frames by hand. Requests go in first, the tests then assert that nothing
 * has been answered yet, and Run(1) lets the answers through. The listener and the callback
 * capture locals by reference, so those locals have to stay alive through every frame that is run.
 */
#include <gtest/gtest.h>

#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

TEST(NullAdNetwork, EveryLoadAndShowFailsOnTheNextFrameAndNothingIsEverReady) {
    std::shared_ptr<AdNetwork> ads = MakeNullAdNetwork();
    TestScene scene(FixtureDir(), 1, {ads});
    std::vector<AdEvent> events;
    ads->SetListener([&](const AdEvent& e) {
        // size() is 1 just after the first event is stored, so the listener asks again once only
        // and the second frame brings one more event, not an endless chain.
        events.push_back(e);
        // what a listener asks for while events are handed over is answered on a later frame
        if (e.kind == AdEventKind::InterstitialLoadFailed && events.size() == 1) ads->LoadInterstitial();
    });
    ads->Initialize("0123abcd");
    ads->LoadInterstitial();
    ads->LoadBanner(BannerPosition::Top);
    ads->ShowRewardedVideo();
    EXPECT_TRUE(events.empty()) << "no event from inside the call";
    EXPECT_FALSE(ads->IsInterstitialReady());
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    scene.Run(1);
    // One event for each load or show, in the order of the calls; Initialize and the two readiness
    // queries add none.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, AdEventKind::InterstitialLoadFailed);
    EXPECT_EQ(events[1].kind, AdEventKind::BannerLoadFailed);
    EXPECT_EQ(events[2].kind, AdEventKind::RewardedVideoShowFailed);
    EXPECT_EQ(events[0].error.description, "no ads in this run");
    scene.Run(1);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].kind, AdEventKind::InterstitialLoadFailed);
}

TEST(NullAnalyticsSink, ItsDependencyCheckSaysUnavailableOnTheNextFrame) {
    std::shared_ptr<AnalyticsSink> sink = MakeNullAnalyticsSink();
    TestScene scene(FixtureDir(), 1, {sink});
    // -1 marks that the callback has not run, and it must still be there before the first frame.
    int status = -1;
    sink->CheckDependencies([&](int s) { status = s; });
    const AnalyticsParameter parameters[] = {{"count", int64_t{1}}, {"gplay_count", int64_t{1}}};
    sink->LogEvent("gameplay", parameters);
    sink->LogAppOpen();
    sink->SetUserProperty("session_count", "1");
    EXPECT_EQ(status, -1);
    scene.Run(1);
    EXPECT_NE(status, 0);
}

}  // namespace
}  // namespace ls::test
