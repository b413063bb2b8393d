/*
 * Runs one full-screen ad from its first frame until a press of its close button destroys it.
 * Start hides the button, Update adds up the time shown and decides when the button may appear,
 * and Close accepts a press only after that. The owner hears of a video's end and of the closing
 * through the two callbacks.
 */
#include "platform/services/HouseAd.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Label.h"

namespace ls {

LS_REGISTER_COMPONENT(HouseAd) {
    t.Field("closeButton", &HouseAd::closeButton)
        .Field("countdown", &HouseAd::countdown)
        .Field("scroll", &HouseAd::scroll)
        .Field("scrollLength", &HouseAd::scrollLength)
        .Field("scrollSeconds", &HouseAd::scrollSeconds)
        .Field("closeDelay", &HouseAd::closeDelay)
        .Field("videoSeconds", &HouseAd::videoSeconds)
        .Method("Close", &HouseAd::Close);
}

void HouseAd::Start() {
    // drawn over whatever a copy of the ad added
    if (closeButton) {
        closeButton->transform().SetSiblingIndex(
            closeButton->transform().parent() ? closeButton->transform().parent()->childCount() : 0);
        closeButton->SetActive(false);
    }
    ShowCountdown();
}

void HouseAd::Update() {
    if (closed_) return;
    shownFor_ += engine().time().unscaledDeltaTime;
    const bool video = videoSeconds > 0;
    if (video && !videoEnded_) {
        if (scroll && scrollLength > 0 && scrollSeconds > 0) {
            // The remainder restarts the scroll on each lap: with scrollSeconds 2 and scrollLength
            // 300, 5 seconds make 2.5 laps, so y is -150.
            const float along = std::fmod(shownFor_ / scrollSeconds, 1.0f) * scrollLength;
            Vec3 at = scroll->localPosition();
            scroll->SetLocalPosition({at.x, -along, at.z});
        }
        ShowCountdown();
        if (shownFor_ + 1e-6f >= videoSeconds) {
            videoEnded_ = true;
            if (onVideoEnded) onVideoEnded();
        }
    }
    const bool due = video ? videoEnded_ : shownFor_ + 1e-6f >= closeDelay;
    if (due && !closable_) {
        closable_ = true;
        if (closeButton) closeButton->SetActive(true);
    }
}

void HouseAd::ShowCountdown() {
    if (!countdown || videoSeconds <= 0) return;
    // Rounded up with a small slack: 4.00005 seconds left reads 4, not 5.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, videoSeconds - shownFor_) - 1e-4f));
    countdown->SetText(std::to_string(left));
}

void HouseAd::Close() {
    if (!closable_ || closed_) return;
    // Set before the callback, so a Close called from within it returns at once.
    closed_ = true;
    if (onClosed) onClosed();
    engine().Destroy(&gameObject());
}

}  // namespace ls
