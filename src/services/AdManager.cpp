/*
 * Sits between the game and the ad network: the game's calls ask for banners, interstitials and
 * rewarded videos, and the network's answers come back as events that one listener hands to a
 * handler for their kind. Awake settles which copy lives, and Start connects that copy to the
 * network. Flags for what is on screen join the two directions: they decide when a banner counts
 * as shown, and they pair a full-screen ad's opening with its close, so that freezing, thawing and
 * paying happen once per ad.
 */
#include "services/AdManager.h"

#include <string>

#include "data/BuildSettings.h"
#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "menus/MainMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Label.h"

namespace ls {

AdManager* AdManager::Instance = nullptr;
std::string AdManager::appKey;

LS_REGISTER_COMPONENT(AdManager) {
    t.Field("mainMenu", &AdManager::mainMenu)
        .Field("count", &AdManager::count)
        .Method("ShowB", &AdManager::ShowB)
        .Method("HideBanner", &AdManager::HideBanner)
        .Method("ShowI", &AdManager::ShowI)
        .Method("ShowRewardBasedVideo", &AdManager::ShowRewardBasedVideo)
        .Method("LoadBannerBottom", &AdManager::LoadBannerBottom)
        .Method("LoadBannerTop", &AdManager::LoadBannerTop)
        .Method("ShowBanner_Top", &AdManager::ShowBanner_Top)
        .Method("HideBanner_Top", &AdManager::HideBanner_Top)
        .Method("RateUs", &AdManager::RateUs)
        .Method("MoreGames", &AdManager::MoreGames);
}

namespace {

/// The advertising identifier as a log may show it: its first characters only.
std::string IdentifierPrefix(const std::string& id) {
    // An identifier "ABCDEFGH" is logged as "ABCD...".
    constexpr std::size_t kShown = 4;
    if (id.empty()) return "(none)";
    return id.substr(0, std::min(kShown, id.size())) + "...";
}

std::string ErrorText(const AdError& error) {
    return "code " + std::to_string(error.code) + ", " + error.description;
}

}  // namespace

void AdManager::Awake() {
    // a garage loaded again brings its own copy: the first manager stays the only one
    if (Instance && Instance != this) {
        // Should Start still run on this copy, the flag makes it return before it replaces the
        // live manager's listener.
        duplicate_ = true;
        engine().Destroy(&gameObject());
        return;
    }
    Instance = this;
    engine().DontDestroyOnLoad(gameObject());
}

void AdManager::Start() {
    if (duplicate_) return;
    mainMenu = MakeRef(engine().FindObjectOfType<MainMenu>());
    network_ = engine().FindService<AdNetwork>();
    // network_ stays null from here on, and the checks in the operations turn later calls into
    // no-ops.
    if (!network_) {
        Log::Info("ads: no ad network in this run");
        return;
    }
    network_->SetClientSideCallbacks(true);
    const std::string id = network_->AdvertisingId();
    Log::Info("ads: advertising identifier ", IdentifierPrefix(id));
    network_->ValidateIntegration();
    network_->SetUserId(id);
    // The listener has to be in place before Initialize and the first loads, or events raised
    // during them would be lost.
    SubscribeHandlers();
    appKey = BuildSettings::OfOrDefaults(engine().content())->ads.appKey;
    network_->Initialize(appKey);
    network_->LoadInterstitial();
    LoadBannerBottom();
}

void AdManager::OnDestroy() {
    // A duplicate is not Instance, so its end must not clear the live manager's pointer or
    // listener.
    if (Instance != this) return;
    Instance = nullptr;
    // The listener holds this; an empty one keeps the network from calling into a destroyed
    // manager.
    if (network_) network_->SetListener({});
}

void AdManager::OnApplicationPause(bool paused) {
    Log::Info("ads: application ", paused ? "paused" : "resumed");
    if (network_) network_->OnApplicationPause(paused);
}

// Fills the handler table first and installs the listener last, so that no event meets a
// half-filled table.
void AdManager::SubscribeHandlers() {
    using K = AdEventKind;
    Subscribe(K::BannerLoaded, [this](const AdEvent&) { BannerAdLoadedEvent(); });
    Subscribe(K::BannerLoadFailed, [this](const AdEvent& e) { BannerAdLoadFailedEvent(e.error); });
    Subscribe(K::BannerClicked, [this](const AdEvent&) { BannerAdClickedEvent(); });
    Subscribe(K::BannerScreenPresented, [this](const AdEvent&) { BannerAdScreenPresentedEvent(); });
    Subscribe(K::BannerScreenDismissed, [this](const AdEvent&) { BannerAdScreenDismissedEvent(); });
    Subscribe(K::BannerLeftApplication, [this](const AdEvent&) { BannerAdLeftApplicationEvent(); });
    Subscribe(K::InterstitialReady, [this](const AdEvent&) { InterstitialAdReadyEvent(); });
    Subscribe(K::InterstitialLoadFailed,
              [this](const AdEvent& e) { InterstitialAdLoadFailedEvent(e.error); });
    Subscribe(K::InterstitialShowSucceeded, [this](const AdEvent&) { InterstitialAdShowSucceededEvent(); });
    Subscribe(K::InterstitialShowFailed,
              [this](const AdEvent& e) { InterstitialAdShowFailedEvent(e.error); });
    Subscribe(K::InterstitialClicked, [this](const AdEvent&) { InterstitialAdClickedEvent(); });
    Subscribe(K::InterstitialOpened, [this](const AdEvent&) { InterstitialAdOpenedEvent(); });
    Subscribe(K::InterstitialClosed, [this](const AdEvent&) { InterstitialAdClosedEvent(); });
    Subscribe(K::InterstitialRewarded, [this](const AdEvent&) { InterstitialAdRewardedEvent(); });
    Subscribe(K::RewardedVideoOpened, [this](const AdEvent&) { RewardedVideoAdOpenedEvent(); });
    Subscribe(K::RewardedVideoClosed, [this](const AdEvent&) { RewardedVideoAdClosedEvent(); });
    Subscribe(K::RewardedVideoAvailabilityChanged,
              [this](const AdEvent& e) { RewardedVideoAvailabilityChangedEvent(e.available); });
    Subscribe(K::RewardedVideoStarted, [this](const AdEvent&) { RewardedVideoAdStartedEvent(); });
    Subscribe(K::RewardedVideoEnded, [this](const AdEvent&) { RewardedVideoAdEndedEvent(); });
    Subscribe(K::RewardedVideoRewarded,
              [this](const AdEvent& e) { RewardedVideoAdRewardedEvent(e.placement); });
    Subscribe(K::RewardedVideoShowFailed,
              [this](const AdEvent& e) { RewardedVideoAdShowFailedEvent(e.error); });
    Subscribe(K::RewardedVideoClicked,
              [this](const AdEvent& e) { RewardedVideoAdClickedEvent(e.placement); });
    network_->SetListener([this](const AdEvent& event) { OnAdEvent(event); });
}

// One handler per kind: a second call for the same kind replaces the first. The index is not
// checked, so the kind must lie below kEventCount; a kind added after RewardedVideoClicked needs
// that constant raised first.
void AdManager::Subscribe(AdEventKind kind, Handler handler) {
    handlers_[static_cast<std::size_t>(kind)] = std::move(handler);
}

void AdManager::OnAdEvent(const AdEvent& event) {
    // A kind outside the table, or one without a handler, is dropped silently.
    const auto index = static_cast<std::size_t>(event.kind);
    if (index < handlers_.size() && handlers_[index]) handlers_[index](event);
}

// --- operations ---

void AdManager::ShowB() {
    if (!network_) return;
    network_->DisplayBanner();
    // Counts a banner as it turns visible: a second ShowB in a row adds nothing, and one made
    // before the first load leaves the counting to BannerAdLoadedEvent.
    if (bannerLoaded_ && !bannerShown_) ++bannersShown_;
    bannerShown_ = true;
}

void AdManager::HideBanner() {
    if (!network_) return;
    network_->HideBanner();
    bannerShown_ = false;
}

void AdManager::ShowI() {
    if (!network_) return;
    // When none is ready, this call only starts a load. The ad then waits for a later ShowI, since
    // InterstitialAdReadyEvent just logs.
    if (network_->IsInterstitialReady())
        network_->ShowInterstitial();
    else
        network_->LoadInterstitial();
}

void AdManager::ShowRewardBasedVideo() {
    if (!network_ || !network_->IsRewardedVideoAvailable()) return;
    // Counts requests, before the network has shown anything; rewardedPaid_ counts the videos paid
    // for at their close.
    ++count;
    engine().prefs().SetInt(keys::kAdsType, 1);
    network_->ShowRewardedVideo();
}

void AdManager::LoadBannerBottom() {
    if (!network_) return;
    // the standard banner at the top of the screen, though its name says bottom
    network_->LoadBanner(BannerPosition::Top);
    // This also clears bannerShown_, so a load that finishes later is not counted until ShowB is
    // called.
    HideBanner();
}

void AdManager::LoadBannerTop() {
    // Unlike LoadBannerBottom, this leaves bannerShown_ as it was.
    if (network_) network_->LoadBanner(BannerPosition::Top);
}

void AdManager::ShowBanner_Top() {
    ShowB();
}

void AdManager::HideBanner_Top() {
    HideBanner();
}

void AdManager::RateUs() {
    OpenStoreLink({});
}

void AdManager::MoreGames() {
    OpenStoreLink(BuildSettings::OfOrDefaults(engine().content())->appLink);
}

void AdManager::OpenStoreLink(const std::string& link) {
    // RateUs always stops here; MoreGames does when the build settings hold no link.
    if (link.empty()) return;
    if (Shell* shell = engine().FindService<Shell>()) shell->OpenLink(link);
}

// --- the network's events ---

void AdManager::BannerAdLoadedEvent() {
    Log::Debug("ads: banner loaded");
    // The other half of ShowB's count, for a show asked for before the load finished.
    // bannerLoaded_ is not set back, so a reload under a visible banner adds nothing.
    if (!bannerLoaded_ && bannerShown_) ++bannersShown_;
    bannerLoaded_ = true;
}

void AdManager::BannerAdLoadFailedEvent(const AdError& error) {
    Log::Info("ads: banner failed to load: ", ErrorText(error));
}

void AdManager::BannerAdClickedEvent() {
    Log::Debug("ads: banner clicked");
}

void AdManager::BannerAdScreenPresentedEvent() {
    Log::Debug("ads: banner opened a screen");
}

void AdManager::BannerAdScreenDismissedEvent() {
    Log::Debug("ads: banner screen closed");
}

void AdManager::BannerAdLeftApplicationEvent() {
    Log::Debug("ads: banner left the game");
}

void AdManager::InterstitialAdReadyEvent() {
    Log::Debug("ads: interstitial ready");
}

void AdManager::InterstitialAdLoadFailedEvent(const AdError& error) {
    Log::Info("ads: interstitial failed to load: ", ErrorText(error));
}

void AdManager::InterstitialAdShowSucceededEvent() {
    // A repeated report would count the same ad twice.
    if (interstitialUp_) return;
    interstitialUp_ = true;
    ++interstitialsShown_;
    FreezeForFullScreen();
}

void AdManager::InterstitialAdShowFailedEvent(const AdError& error) {
    // The freeze waits for the success event, so a failed show leaves nothing to undo.
    Log::Info("ads: interstitial failed to show: ", ErrorText(error));
}

void AdManager::InterstitialAdClickedEvent() {
    Log::Debug("ads: interstitial clicked");
}

void AdManager::InterstitialAdOpenedEvent() {
    Log::Debug("ads: interstitial opened");
}

void AdManager::InterstitialAdClosedEvent() {
    // a second close, or one without a show, leaves the time scale and the sound as they are
    if (interstitialUp_) {
        interstitialUp_ = false;
        ThawAfterFullScreen();
    } else {
        Log::Info("ads: interstitial closed without being shown; nothing to restore");
    }
    // Runs after every close, so that a later ShowI can find an ad ready. network_ is set by then,
    // because events arrive through the listener that Start installs after finding the network.
    network_->LoadInterstitial();
}

void AdManager::InterstitialAdRewardedEvent() {
    Log::Debug("ads: interstitial reward");
}

void AdManager::RewardedVideoAdOpenedEvent() {
    if (rewardedUp_) return;
    rewardedUp_ = true;
    FreezeForFullScreen();
}

void AdManager::RewardedVideoAdClosedEvent() {
    // the reward is paid once per video shown, whatever the network reports after
    if (!rewardedUp_) {
        Log::Info("ads: rewarded video closed without being opened; nothing paid");
        return;
    }
    // Cleared before paying, so a repeated close stops at the check above and the reward is not
    // paid again.
    rewardedUp_ = false;
    PayReward();
    ThawAfterFullScreen();
}

void AdManager::RewardedVideoAvailabilityChangedEvent(bool available) {
    Log::Debug("ads: rewarded video available: ", available ? "yes" : "no");
}

void AdManager::RewardedVideoAdStartedEvent() {
    Log::Debug("ads: rewarded video started");
}

void AdManager::RewardedVideoAdEndedEvent() {
    Log::Debug("ads: rewarded video ended");
}

void AdManager::RewardedVideoAdRewardedEvent(const AdPlacement& placement) {
    // the reward is the close's, at a fixed amount: this event pays nothing
    Log::Info("ads: rewarded video placement ", placement.rewardAmount, " ", placement.rewardName);
}

void AdManager::RewardedVideoAdShowFailedEvent(const AdError& error) {
    Log::Info("ads: rewarded video failed to show: ", ErrorText(error));
}

void AdManager::RewardedVideoAdClickedEvent(const AdPlacement& placement) {
    Log::Debug("ads: rewarded video clicked: ", placement.rewardName);
}

// --- steps ---

void AdManager::FreezeForFullScreen() {
    engine().audioPaused = true;
    engine().time().timeScale = 0.0f;
}

void AdManager::ThawAfterFullScreen() {
    // whatever the time scale was before: behind an ended ride's result, the scene moves again
    engine().time().timeScale = 1.0f;
    engine().audioPaused = false;
}

void AdManager::PayReward() {
    // Paid into the stored balance first, so the label below, which reads that balance back,
    // includes the reward.
    PayDollars(engine().prefs(), kReward);
    ++rewardedPaid_;
    // The manager outlives the garage scene, so the menu found in Start may be gone. With no menu
    // the payment stands and just the label is skipped.
    mainMenu = MakeRef(engine().FindObjectOfType<MainMenu>());
    if (mainMenu && mainMenu->totalCoins)
        mainMenu->totalCoins->SetText(std::to_string(engine().prefs().GetInt(keys::kDollars)));
}

}  // namespace ls
