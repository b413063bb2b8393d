/*
 * Simulates an ad network inside the game: loads are answered by random draws after a delay, and
 * ads are objects instantiated from templates. Everything runs off one job list on a clock of
 * frame time. Load and show calls change the state and queue jobs with After or Soon; BeginFrame
 * advances the clock and runs the due ones, so events are reported from there and not within the
 * caller's own call. Attach must come before templates can be found, and Initialize with a
 * non-empty key before a load can fill. Full-screen ads answer through the HouseAd callbacks.
 */
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/services/HouseAd.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ls {

namespace {

// Slack for summed frame times: a job due at 1.0 already runs when the clock stands at 0.9999995,
// not a frame later.
constexpr double kTolerance = 1e-6;
constexpr uint32_t kIdentifierSalt = 0x1d5eedu;

/// A load's answer: empty `error.description` when it filled.
struct Answer {
    AdError error;
    bool filled() const { return error.description.empty(); }
};

class LocalAdNetwork final : public AdNetwork {
  public:
    explicit LocalAdNetwork(LocalAdNetworkSetup setup) : setup_(std::move(setup)), random_(setup_.seed) {}

    void Attach(Engine& engine) override { engine_ = &engine; }
    void Detach(Engine&) override {
        jobs_.clear();
        engine_ = nullptr;
    }

    void BeginFrame(Engine& engine) override {
        // the frame that has just ended counts; a pause of the game does not stop the network
        clock_ += engine.time().unscaledDeltaTime;
        // what runs now may ask for more: that waits for a later frame
        std::vector<Job> due;
        // Jobs not yet due move to the front in their order, and `later` marks the first due one.
        // The due jobs are moved out before any of them runs, because a job may push to jobs_ and
        // so invalidate its iterators.
        auto later = std::stable_partition(jobs_.begin(), jobs_.end(),
                                           [this](const Job& job) { return job.due > clock_ + kTolerance; });
        std::move(later, jobs_.end(), std::back_inserter(due));
        jobs_.erase(later, jobs_.end());
        // Stable, so jobs with the same due time run in the order they were queued; the events of
        // one show rely on it.
        std::stable_sort(due.begin(), due.end(), [](const Job& a, const Job& b) { return a.due < b.due; });
        for (Job& job : due) job.run();
    }

    void SetClientSideCallbacks(bool on) override { clientSideCallbacks_ = on; }

    std::string AdvertisingId() override {
        // the same device for the same seed: made once, from a stream apart from the ads' draws
        if (advertisingId_.empty()) {
            Random digits(setup_.seed ^ kIdentifierSalt);
            const char* hex = "0123456789abcdef";
            for (int i = 0; i < 32; ++i) {
                // Dashes before digits 8, 12, 16 and 20, counted from 0, give groups of
                // 8-4-4-4-12, 36 characters in all.
                if (i == 8 || i == 12 || i == 16 || i == 20) advertisingId_ += '-';
                advertisingId_ += hex[digits.Range(0, 15)];
            }
        }
        return advertisingId_;
    }

    void ValidateIntegration() override {
        std::string missing;
        std::vector<std::string> names = setup_.interstitials;
        names.push_back(setup_.rewardedVideo);
        names.push_back(setup_.banner);
        for (const std::string& name : names)
            if (!Template(name)) missing += (missing.empty() ? "" : ", ") + (name.empty() ? "(none)" : name);
        if (missing.empty())
            Log::Info("local ad network: integration fine: ", setup_.interstitials.size(),
                      " posters, a rewarded video and a banner");
        else
            Log::Warn("local ad network: integration: no template for ", missing);
    }

    void SetUserId(std::string_view id) override { userId_ = id; }

    void Initialize(std::string_view appKey) override {
        if (appKey.empty()) {
            Log::Warn("local ad network: no application key: every load fails");
            return;
        }
        initialised_ = true;
        Log::Info("local ad network: initialised with a key of ", appKey.size(), " characters");
        // Rewarded videos are loaded by the network itself: here, after a video is closed, and
        // again after a load that did not fill.
        LoadRewardedVideo();
    }

    void LoadInterstitial() override {
        // one load at a time; a ready one stays ready
        if (interstitial_ != Stage::Idle) return;
        interstitial_ = Stage::Loading;
        After(setup_.latency, [this] {
            Answer answer = DrawFill();
            interstitial_ = answer.filled() ? Stage::Ready : Stage::Idle;
            Report(answer.filled() ? Event(AdEventKind::InterstitialReady)
                                   : Failure(AdEventKind::InterstitialLoadFailed, answer.error));
        });
    }

    bool IsInterstitialReady() override { return interstitial_ == Stage::Ready; }

    void ShowInterstitial() override {
        if (interstitial_ != Stage::Ready) {
            Soon(Failure(AdEventKind::InterstitialShowFailed,
                         {ad_errors::kNotReady, "no interstitial is ready"}));
            return;
        }
        // Posters take turns: three of them give 0, 1, 2, 0. The index moves on even if the show
        // then fails. An empty list gives an empty name, for which no template is found.
        const std::string& poster = setup_.interstitials.empty()
                                        ? std::string()
                                        : setup_.interstitials[nextPoster_++ % setup_.interstitials.size()];
        AdError error;
        HouseAd* ad = ShowFullScreen(poster, 0, error);
        if (!ad) {
            Soon(Failure(AdEventKind::InterstitialShowFailed, error));
            return;
        }
        // Spent only once the ad is up: a failed show leaves the stage at Ready, so the next try
        // needs no new load.
        interstitial_ = Stage::Idle;
        ad->onClosed = [this] { ClosedFullScreen(Event(AdEventKind::InterstitialClosed)); };
        Soon(Event(AdEventKind::InterstitialOpened));
        Soon(Event(AdEventKind::InterstitialShowSucceeded));
    }

    void LoadBanner(BannerPosition position) override {
        bannerPosition_ = position;
        ++bannerLoads_;
        // The job keeps the number of its own load. If load 2 is asked for before load 1 is
        // answered, the first job finds 2 in bannerLoads_ and ends without an event.
        const int load = bannerLoads_;
        After(setup_.latency, [this, load] {
            if (load != bannerLoads_) return;  // a later load replaces this one
            Answer answer = DrawFill();
            // A filled load can still fail in the drawing: an error from PlaceBanner turns the
            // answer into a failure.
            if (answer.filled()) answer.error = PlaceBanner();
            Report(answer.filled() ? Event(AdEventKind::BannerLoaded)
                                   : Failure(AdEventKind::BannerLoadFailed, answer.error));
        });
    }

    void DisplayBanner() override {
        bannerWanted_ = true;
        if (GameObject* banner = banner_.get()) banner->SetActive(true);
    }

    void HideBanner() override {
        bannerWanted_ = false;
        if (GameObject* banner = banner_.get()) banner->SetActive(false);
    }

    bool IsRewardedVideoAvailable() override { return videoAvailable_; }

    void ShowRewardedVideo() override {
        if (!videoAvailable_) {
            Soon(Failure(AdEventKind::RewardedVideoShowFailed,
                         {ad_errors::kNotReady, "no rewarded video is available"}));
            return;
        }
        AdError error;
        HouseAd* ad = ShowFullScreen(setup_.rewardedVideo, static_cast<float>(setup_.videoSeconds), error);
        if (!ad) {
            Soon(Failure(AdEventKind::RewardedVideoShowFailed, error));
            return;
        }
        // Cleared only once the ad is up, so a failed show keeps the video available.
        videoAvailable_ = false;
        // HouseAd calls this during its update. Ended is queued before rewarded, and both come
        // before closed, since the close button works only after the video has ended.
        ad->onVideoEnded = [this] {
            Soon(Event(AdEventKind::RewardedVideoEnded));
            AdEvent rewarded = Event(AdEventKind::RewardedVideoRewarded);
            rewarded.placement = {setup_.rewardName, setup_.rewardAmount};
            Soon(std::move(rewarded));
        };
        ad->onClosed = [this] {
            ClosedFullScreen(Event(AdEventKind::RewardedVideoClosed));
            LoadRewardedVideo();
        };
        Soon(Event(AdEventKind::RewardedVideoOpened));
        Soon(Availability(false));
        Soon(Event(AdEventKind::RewardedVideoStarted));
    }

    void OnApplicationPause(bool paused) override {
        Log::Debug("local ad network: application ", paused ? "paused" : "resumed");
    }

  private:
    enum class Stage { Idle, Loading, Ready };
    struct Job {
        double due = 0;
        std::function<void()> run;
    };

    static AdEvent Event(AdEventKind kind) {
        AdEvent event;
        event.kind = kind;
        return event;
    }
    static AdEvent Failure(AdEventKind kind, AdError error) {
        AdEvent event = Event(kind);
        event.error = std::move(error);
        return event;
    }
    static AdEvent Availability(bool available) {
        AdEvent event = Event(AdEventKind::RewardedVideoAvailabilityChanged);
        event.available = available;
        return event;
    }

    void After(double seconds, std::function<void()> run) {
        // A negative delay counts as 0. Even a zero delay does not run within the current call:
        // the job waits for the next BeginFrame.
        jobs_.push_back({clock_ + std::max(0.0, seconds), std::move(run)});
    }
    /// Reported at the start of the next frame.
    void Soon(AdEvent event) {
        After(0, [this, event = std::move(event)] { Report(event); });
    }

    /// Whether a load fills, drawn from the network's own stream (never the game's).
    Answer DrawFill() {
        if (!initialised_) return {{ad_errors::kNotInitialised, "the network is not initialised"}};
        if (setup_.requireNetwork) {
            Shell* shell = engine_ ? engine_->FindService<Shell>() : nullptr;
            if (!shell || !shell->NetworkReachable())
                return {{ad_errors::kNoNetwork, "no internet connection"}};
        }
        // Each draw is skipped when its rate leaves nothing to decide, so the rates also determine
        // how many numbers a load takes from the stream. With loadFailureRate 0.2 and fillRate
        // 0.5, about 20% of loads fail with an error, and half of the other 80% fill, which is
        // 40%.
        if (setup_.loadFailureRate > 0 && random_.Value() < setup_.loadFailureRate)
            return {{ad_errors::kLoadFailed, "the ad server did not answer"}};
        if (setup_.fillRate < 1 && random_.Value() >= setup_.fillRate)
            return {{ad_errors::kNoFill, "no ads to show"}};
        return {};
    }

    void LoadRewardedVideo() {
        // Keeps loads from doubling: a waiting retry may fire after another call has already begun
        // or finished one.
        if (videoLoading_ || videoAvailable_) return;
        videoLoading_ = true;
        After(setup_.latency, [this] {
            videoLoading_ = false;
            const Answer answer = DrawFill();
            if (answer.filled()) {
                videoAvailable_ = true;
                Report(Availability(true));
                return;
            }
            Log::Debug("local ad network: no rewarded video: ", answer.error.description);
            // videoLoading_ is already cleared by now, so the retry passes the guard in
            // LoadRewardedVideo.
            After(setup_.rewardedRetry, [this] { LoadRewardedVideo(); });
        });
    }

    std::shared_ptr<const ObjectTemplate> Template(const std::string& name) {
        if (!engine_ || name.empty()) return nullptr;
        try {
            return engine_->content().GetTemplate(name);
        } catch (const std::exception& e) {
            Log::Warn("local ad network: ", e.what());
            return nullptr;
        }
    }

    /// The ad's own canvas, drawn above the game's and kept across scene loads.
    GameObject* Place(const std::string& name, int order, bool blocking) {
        std::shared_ptr<const ObjectTemplate> tmpl = Template(name);
        if (!tmpl) return nullptr;
        GameObject& ad = engine_->Instantiate(*tmpl);
        engine_->DontDestroyOnLoad(ad);
        if (auto* canvas = ad.GetComponent<Canvas>()) {
            canvas->sortingOrder = order;
            canvas->blocksBelow = blocking;
        }
        return &ad;
    }

    HouseAd* ShowFullScreen(const std::string& name, float videoSeconds, AdError& error) {
        if (fullScreen_) {
            error = {ad_errors::kShowFailed, "a full-screen ad is already up"};
            return nullptr;
        }
        if (setup_.showFailureRate > 0 && random_.Value() < setup_.showFailureRate) {
            error = {ad_errors::kShowFailed, "the ad could not be shown"};
            return nullptr;
        }
        // One above the banner: 101 against 100 with the default setup, so a full-screen ad is
        // drawn over the strip.
        GameObject* object = Place(name, setup_.sortingOrder + 1, true);
        HouseAd* ad = object ? object->GetComponent<HouseAd>() : nullptr;
        if (!ad) {
            // Without a HouseAd there would be no callback to end the show, so the object is
            // removed again and not left up blocking the game.
            if (object) engine_->Destroy(object);
            error = {ad_errors::kNoTemplate, "no house ad '" + name + "' to show"};
            return nullptr;
        }
        // These replace what the template set. With videoSeconds 0 the ad is a poster whose button
        // waits for closeDelay; above 0 the end of the video decides instead.
        ad->closeDelay = static_cast<float>(setup_.closeDelay);
        ad->videoSeconds = videoSeconds;
        fullScreen_ = MakeRef(object);
        return ad;
    }

    void ClosedFullScreen(AdEvent closed) {
        fullScreen_ = {};
        Soon(std::move(closed));
    }

    /// The loaded banner strip, shown or hidden as last asked; an error when it cannot be drawn.
    AdError PlaceBanner() {
        if (GameObject* old = banner_.get()) engine_->Destroy(old);
        GameObject* banner = Place(setup_.banner, setup_.sortingOrder, false);
        if (!banner) return {ad_errors::kNoTemplate, "no banner '" + setup_.banner + "' to show"};
        if (Transform* strip = banner->transform().Find("Strip"))
            if (auto* rect = strip->gameObject().GetComponent<RectTransform>()) {
                // Both anchors and the pivot take the same y, 1 for the top and 0 for the bottom,
                // so the strip spans the width along that edge and lies inside it.
                const float y = bannerPosition_ == BannerPosition::Top ? 1.0f : 0.0f;
                rect->SetAnchorMin({0, y});
                rect->SetAnchorMax({1, y});
                rect->SetPivot({0.5f, y});
            }
        // False until DisplayBanner is first called, so a banner loaded before that starts hidden.
        banner->SetActive(bannerWanted_);
        banner_ = MakeRef(banner);
        return {};
    }

    LocalAdNetworkSetup setup_;
    // Must stay declared below setup_: the constructor moves its argument there first and then
    // seeds this from setup_.seed.
    Random random_;
    Engine* engine_ = nullptr;
    double clock_ = 0;
    std::vector<Job> jobs_;
    bool clientSideCallbacks_ = false;
    bool initialised_ = false;
    std::string advertisingId_, userId_;
    Stage interstitial_ = Stage::Idle;
    std::size_t nextPoster_ = 0;
    bool videoAvailable_ = false, videoLoading_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Top;
    int bannerLoads_ = 0;
    bool bannerWanted_ = false;
    Ref<GameObject> banner_;
    Ref<GameObject> fullScreen_;
};

}  // namespace

std::shared_ptr<AdNetwork> MakeLocalAdNetwork(LocalAdNetworkSetup setup) {
    return std::make_shared<LocalAdNetwork>(std::move(setup));
}

}  // namespace ls
