#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace ls {

class Label;

/// A full-screen ad that the local ad network draws: a poster, or a short video with its countdown. Its
/// close button ("CloseAd") shows once the poster has been up `closeDelay` seconds, or once the video has
/// played; pressing it calls Close. Timers count unscaled frame time, since the game stands still under it.
class HouseAd : public Component {
    LS_COMPONENT(HouseAd)
  public:
    /// The close button, hidden until it may be pressed.
    Ref<GameObject> closeButton;
    /// The video's seconds left; none on a poster.
    Ref<Label> countdown;
    /// Moved down through `scrollLength` units per `scrollSeconds`, over and over, while a video plays.
    Ref<Transform> scroll;
    float scrollLength = 0;
    float scrollSeconds = 1;
    /// Seconds until the poster's close button shows.
    float closeDelay = 3;
    /// The video's length; 0 for a poster.
    float videoSeconds = 0;

    /// What the network is told: the video played to its end, the ad was closed (each once).
    std::function<void()> onVideoEnded;
    std::function<void()> onClosed;

    void Start() override;
    void Update() override;
    /// Bound to the close button; refused until the button shows.
    void Close();

    float shownFor() const { return shownFor_; }
    bool closable() const { return closable_; }

  private:
    void ShowCountdown();

    float shownFor_ = 0;
    bool videoEnded_ = false;
    bool closable_ = false;
    bool closed_ = false;
};

}  // namespace ls
