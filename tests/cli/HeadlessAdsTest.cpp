#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Process.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

using nlohmann::json;

// A test build's settings switch the local ad network on without the network, with short timers.
constexpr const char* kAdsOn = R"({"ads": {"appKey": "5f3c9a1e", "latency": 0.2, "closeDelay": 1,
  "videoSeconds": 2, "requireNetwork": false}})";

// The garage's time trial, twice, with the autopilot retrying: each end shows the banner and a house
// ad over the result, which the autopilot closes once its close button shows before it presses Retry.
TEST(HeadlessAds, TheAutopilotClosesTheInterstitialOverEachResultAndRidesOn) {
    TempDir data;
    data.Write("ads.json", kAdsOn);
    data.Write("ride.txt", R"(at 1 press RIDE
at 2 press TimeTrial
at 3 press BUY
at 4 press NEXT
at 5 press Start
)");
    ASSERT_EQ(
        RunGame({"prefs", "set", "Dollars", "int", "25000", "--data-dir", data.path().string()}).exitCode, 0);
    ProcessResult r = RunGame({"--headless", "--seconds", "240", "--autopilot", "--retry", "--script",
                               (data.path() / "ride.txt").string(), "--settings",
                               (data.path() / "ads.json").string(), "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json report = json::parse(r.out);
    EXPECT_TRUE(report["script_failure"].is_null()) << report["script_failure"];
    ASSERT_GE(report["rides"].get<int>(), 2);
    EXPECT_TRUE(report["ride_list"][1]["ended"].get<bool>()) << "the ride after the ad ran to its end";
    const json& ads = report["services"]["ads"];
    EXPECT_EQ(ads["interstitials_shown"], 2);
    EXPECT_EQ(ads["banners_shown"], 2);
    EXPECT_EQ(ads["rewarded_paid"], 0);
}

// The shipped settings in a headless run, which has no network: the same rides, nothing shown.
TEST(HeadlessAds, WithNoNetworkNothingShowsAndTheReportCountsNothing) {
    TempDir data;
    ProcessResult r = RunGame({"--headless", "--seconds", "20", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json report = json::parse(r.out);
    EXPECT_EQ(report["services"]["ads"],
              json({{"banners_shown", 0}, {"interstitials_shown", 0}, {"rewarded_paid", 0}}));
    EXPECT_NE(r.err.find("no internet connection"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace ls::test
