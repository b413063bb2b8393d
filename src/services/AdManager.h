#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/services/AdNetwork.h"

namespace ls {

class MainMenu;

/// The game's one advertising manager, on the object "ADD" of the garage, kept across scene loads: it
/// starts the ad network, keeps a banner and an interstitial loaded, shows them when a ride is paused or
/// ends, shows the garage's rewarded video and pays for it, and holds the game still (time scale 0, all
/// sound paused) while a full-screen ad is up.
class AdManager : public Component {
    LS_COMPONENT(AdManager)
  public:
    /// The garage menu whose balance shows the reward; looked up again when a rewarded video closes.
    Ref<MainMenu> mainMenu;
    /// The one live manager; callers skip their call when there is none.
    static AdManager* Instance;
    /// The ad network's application key, from the build's settings.
    static std::string appKey;
    /// Rewarded videos asked for since the game started.
    int count = 0;

    /// What a closed rewarded video pays into "Dollars", whatever the network's placement says.
    static constexpr int kReward = 200;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void ShowB();
    void HideBanner();
    /// Shows the ready interstitial, or asks for one when none is ready.
    void ShowI();
    /// Shows a rewarded video when one is available; otherwise nothing happens.
    void ShowRewardBasedVideo();
    /// Loads a standard banner at the top of the screen, then hides it.
    void LoadBannerBottom();
    void LoadBannerTop();
    void ShowBanner_Top();
    void HideBanner_Top();
    /// Its link is empty: nothing visible happens.
    void RateUs();
    /// Opens the publisher's page on the store.
    void MoreGames();

    // the network's events, in the order they are subscribed
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const AdError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void InterstitialAdRewardedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const AdPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const AdError& error);
    void RewardedVideoAdClickedEvent(const AdPlacement& placement);

    /// A full-screen ad (an interstitial or a rewarded video) is up: the game stands still under it.
    bool fullScreenUp() const { return interstitialUp_ || rewardedUp_; }

    /// For the ride's report: banners put on screen, interstitials shown, rewarded videos paid.
    int bannersShown() const { return bannersShown_; }
    int interstitialsShown() const { return interstitialsShown_; }
    int rewardedPaid() const { return rewardedPaid_; }

  private:
    using Handler = std::function<void(const AdEvent&)>;
    static constexpr std::size_t kEventCount =
        static_cast<std::size_t>(AdEventKind::RewardedVideoClicked) + 1;

    void SubscribeHandlers();
    void Subscribe(AdEventKind kind, Handler handler);
    void OnAdEvent(const AdEvent& event);
    void FreezeForFullScreen();
    void ThawAfterFullScreen();
    void PayReward();
    void OpenStoreLink(const std::string& link);

    AdNetwork* network_ = nullptr;
    std::array<Handler, kEventCount> handlers_;
    bool duplicate_ = false;
    bool bannerLoaded_ = false, bannerShown_ = false;
    // a close counts only for the show it ends: a second close, or one without a show, changes nothing
    bool interstitialUp_ = false, rewardedUp_ = false;
    int bannersShown_ = 0, interstitialsShown_ = 0, rewardedPaid_ = 0;
};

}  // namespace ls
