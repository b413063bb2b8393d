#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/EngineService.h"

namespace ls {

/// What an ad network reports, in the order it reports them.
enum class AdEventKind {
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClicked,
    InterstitialOpened,
    InterstitialClosed,
    InterstitialRewarded,
    RewardedVideoOpened,
    RewardedVideoClosed,
    RewardedVideoAvailabilityChanged,
    RewardedVideoStarted,
    RewardedVideoEnded,
    RewardedVideoRewarded,
    RewardedVideoShowFailed,
    RewardedVideoClicked,
};

struct AdError {
    int code = 0;
    std::string description;
};

/// What a rewarded video pays, as the network says.
struct AdPlacement {
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdEvent {
    AdEventKind kind{};
    AdError error;           // the *Failed events
    AdPlacement placement;   // RewardedVideoRewarded, RewardedVideoClicked
    bool available = false;  // RewardedVideoAvailabilityChanged
};

enum class BannerPosition { Top, Bottom };

/// Banners, interstitials and rewarded videos. Events reach the listener on the main thread at the start
/// of a frame, never from inside the call that caused them.
class AdNetwork : public EngineService {
  public:
    /// The one listener of the network's events (the advertising manager); replaces any earlier one.
    void SetListener(std::function<void(const AdEvent&)> listener) { listener_ = std::move(listener); }

    virtual void SetClientSideCallbacks(bool on) = 0;
    /// The device's advertising identifier (never log it in full).
    virtual std::string AdvertisingId() = 0;
    /// Logs whether the network's integration looks right.
    virtual void ValidateIntegration() = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void Initialize(std::string_view appKey) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;

    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;

    /// The application was paused (true) or resumed (false) by the system.
    virtual void OnApplicationPause(bool paused) = 0;

  protected:
    void Report(const AdEvent& event) {
        if (listener_) listener_(event);
    }

  private:
    std::function<void(const AdEvent&)> listener_;
};

/// The network of runs with no ads: every load fails ("no ads in this run") on the next frame, nothing is
/// ever ready or shown.
std::shared_ptr<AdNetwork> MakeNullAdNetwork();

}  // namespace ls
