#pragma once

// Fakes of the doors to the system for tests: an HTTP client the test answers by hand, in any order,
// a shell that records what it was asked, an ad network the test plays by hand, and an analytics sink
// that keeps what it is given.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/SystemServices.h"

namespace ls::test {

/// Records each request; the test answers them, in any order, with Answer. Answers reach their
/// makers at the start of a frame in request order, as from the real client.
class FakeHttpClient final : public HttpClient {
  public:
    struct Asked {
        std::string url;
        bool binary = false;
    };
    std::vector<Asked> asked;  // every request that passed the address check, in order

    /// Answers the `index`-th request that reached the network (0 for the first).
    void Answer(std::size_t index, int status, std::string body, std::string error = {}) {
        HttpCall& call = *calls_.at(index);
        call.response.status = status;
        call.response.error = std::move(error);
        if (call.response.binary)
            call.response.bytes.assign(body.begin(), body.end());
        else
            call.response.text = std::move(body);
        Finish(calls_.at(index));
    }

  protected:
    void Fetch(std::shared_ptr<HttpCall> call) override {
        asked.push_back({call->response.url, call->response.binary});
        calls_.push_back(std::move(call));
    }

  private:
    std::vector<std::shared_ptr<HttpCall>> calls_;
};

/// Says what the test set and records every question.
class FakeShell final : public Shell {
  public:
    struct Message {
        std::string title, message, button;
    };
    std::vector<std::string> linksAsked;   // every link asked to open
    std::vector<std::string> linksOpened;  // those that passed the allow-list
    std::vector<Message> messages;
    std::vector<std::string> appsAsked;
    std::vector<ShareRequest> shares;  // every share handed over, which then opens its web page
    int reachabilityChecks = 0;
    bool installed = false;
    bool reachable = false;
    std::filesystem::path cacheFolder;  // empty: none

    bool OpenLink(std::string_view link) override {
        linksAsked.emplace_back(link);
        if (!LinkRefusal(link).empty()) return false;
        linksOpened.emplace_back(link);
        return true;
    }
    void ShowMessage(std::string_view title, std::string_view message, std::string_view button,
                     std::function<void()> pressed) override {
        messages.push_back({std::string(title), std::string(message), std::string(button)});
        if (pressed) pressed();
    }
    bool Share(const ShareRequest& request) override {
        shares.push_back(request);
        return Shell::Share(request);
    }
    bool IsAppInstalled(std::string_view package) override {
        appsAsked.emplace_back(package);
        return installed;
    }
    std::filesystem::path CacheFolder(std::string& error) override {
        if (cacheFolder.empty()) error = "no cache folder in this test";
        return cacheFolder;
    }
    bool NetworkReachable() override {
        ++reachabilityChecks;
        return reachable;
    }
};

/// An ad network the test plays by hand: it records what the game asks, answers the questions with the
/// flags the test sets, and delivers the events the test sends at the start of the next frame.
class FakeAdNetwork final : public AdNetwork {
  public:
    bool interstitialReady = false;
    bool videoAvailable = false;
    std::string advertisingId = "0123456789abcdef-device";
    int initializeCalls = 0, interstitialLoads = 0, interstitialShows = 0, bannerLoads = 0;
    int bannerDisplays = 0, bannerHides = 0, videoShows = 0;
    std::vector<bool> pauses;
    std::string appKey, userId;
    bool bannerShown = false;

    /// Delivered at the start of the next frame, in the order sent.
    void Send(AdEventKind kind) {
        AdEvent event;
        event.kind = kind;
        Send(event);
    }
    void Send(AdEvent event) { queued_.push_back(std::move(event)); }

    void SetClientSideCallbacks(bool) override {}
    std::string AdvertisingId() override { return advertisingId; }
    void ValidateIntegration() override {}
    void SetUserId(std::string_view id) override { userId = id; }
    void Initialize(std::string_view key) override {
        ++initializeCalls;
        appKey = key;
    }
    void LoadInterstitial() override { ++interstitialLoads; }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override { ++interstitialShows; }
    void LoadBanner(BannerPosition) override { ++bannerLoads; }
    void DisplayBanner() override {
        ++bannerDisplays;
        bannerShown = true;
    }
    void HideBanner() override {
        ++bannerHides;
        bannerShown = false;
    }
    bool IsRewardedVideoAvailable() override { return videoAvailable; }
    void ShowRewardedVideo() override { ++videoShows; }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }

    void BeginFrame(Engine&) override {
        std::vector<AdEvent> due = std::exchange(queued_, {});
        for (const AdEvent& event : due) Report(event);
    }

  private:
    std::vector<AdEvent> queued_;
};

/// Keeps what it is given in memory and answers the dependency check, on the next frame, with what the
/// test set (by default unavailable, as in a run with no analytics).
class FakeAnalyticsSink final : public AnalyticsSink {
  public:
    struct Line {
        std::string event;  // empty for a user property
        std::vector<AnalyticsParameter> parameters;
        std::string property, value;
    };
    std::vector<Line> lines;
    int status = kAnalyticsUnavailable;
    int checks = 0;

    void CheckDependencies(std::function<void(int)> done) override {
        ++checks;
        if (done) due_.push_back(std::move(done));
    }
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override {
        if (collectionEnabled())
            lines.push_back({std::string(name), {parameters.begin(), parameters.end()}, {}, {}});
    }
    void LogAppOpen() override { LogEvent("app_open", {}); }
    void SetUserProperty(std::string_view name, std::string_view value) override {
        if (collectionEnabled()) lines.push_back({{}, {}, std::string(name), std::string(value)});
    }
    void BeginFrame(Engine&) override {
        std::vector<std::function<void(int)>> due = std::exchange(due_, {});
        for (auto& done : due) done(status);
    }

  private:
    std::vector<std::function<void(int)>> due_;
};

/// The doors a test scene gets: the fakes above, and the null ad network (tests of ads hand theirs).
struct FakeSystem {
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    std::shared_ptr<FakeShell> shell = std::make_shared<FakeShell>();
    std::shared_ptr<FakeAnalyticsSink> analytics = std::make_shared<FakeAnalyticsSink>();
    SystemServices services() const { return {http, shell, MakeNullAdNetwork(), analytics}; }
};

}  // namespace ls::test
