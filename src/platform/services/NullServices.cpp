/*
 * Lets a game run with no ads and no analytics. Requests that expect an answer are queued and
 * answered from BeginFrame, so a caller gets its reply later and not within its own call; the
 * other calls do nothing or return an empty or false value. Without calls to BeginFrame no answer
 * arrives.
 */
#include <utility>
#include <vector>

#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"

namespace ls {

namespace {

constexpr int kNoAds = -1;

/// Answers every load with a failure, delivered at the start of the next frame.
class NullAdNetwork final : public AdNetwork {
  public:
    void SetClientSideCallbacks(bool) override {}
    std::string AdvertisingId() override { return {}; }
    void ValidateIntegration() override {}
    void SetUserId(std::string_view) override {}
    void Initialize(std::string_view) override {}
    void LoadInterstitial() override { Fail(AdEventKind::InterstitialLoadFailed); }
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial() override { Fail(AdEventKind::InterstitialShowFailed); }
    void LoadBanner(BannerPosition) override { Fail(AdEventKind::BannerLoadFailed); }
    void DisplayBanner() override {}
    void HideBanner() override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo() override { Fail(AdEventKind::RewardedVideoShowFailed); }
    void OnApplicationPause(bool) override {}

    void BeginFrame(Engine&) override {
        // events a listener causes while this runs wait for the next frame
        std::vector<AdEvent> due = std::exchange(queued_, {});
        // Walks the local vector: a listener that loads again inside Report adds to queued_, not
        // to the events being walked.
        for (const AdEvent& event : due) Report(event);
    }

  private:
    // Load and show calls share one error and differ only in the kind, so a listener can still
    // tell which request failed.
    void Fail(AdEventKind kind) {
        AdEvent event;
        event.kind = kind;
        event.error = {kNoAds, "no ads in this run"};
        queued_.push_back(std::move(event));
    }
    std::vector<AdEvent> queued_;
};

/// Takes nothing: its dependency check says so on the next frame.
class NullAnalyticsSink final : public AnalyticsSink {
  public:
    void CheckDependencies(std::function<void(int)> done) override {
        // An empty function is dropped here, since calling one later would throw.
        if (done) checks_.push_back(std::move(done));
    }
    void LogEvent(std::string_view, std::span<const AnalyticsParameter>) override {}
    void LogAppOpen() override {}
    void SetUserProperty(std::string_view, std::string_view) override {}

    void BeginFrame(Engine&) override {
        // Swapped out first, so a check asked for from within `done` is answered a frame later and
        // does not disturb the loop.
        std::vector<std::function<void(int)>> due = std::exchange(checks_, {});
        for (auto& done : due) done(kAnalyticsUnavailable);
    }

  private:
    std::vector<std::function<void(int)>> checks_;
};

}  // namespace

std::shared_ptr<AdNetwork> MakeNullAdNetwork() {
    return std::make_shared<NullAdNetwork>();
}

std::shared_ptr<AnalyticsSink> MakeNullAnalyticsSink() {
    return std::make_shared<NullAnalyticsSink>();
}

}  // namespace ls
