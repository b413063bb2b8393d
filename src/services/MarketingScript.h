#pragma once

#include "platform/core/Component.h"

namespace ls {

class Image;

/// The promotion panel: shows the promoted app's picture, which the remote settings put in when it
/// arrives; tapping the picture opens the promoted app's store link, the back button just closes it.
class MarketingScript : public Component {
    LS_COMPONENT(MarketingScript)
  public:
    Ref<Image> posterImage;
    Ref<GameObject> marketingCanvas;  // the panel, hidden until the remote settings open it

    /// The most recently created panel; cleared when that one goes.
    static MarketingScript* Instance;

    void Awake() override;
    void OnDestroy() override;

    void OnBackClick();
    /// Opens the promoted app's link (through the shell's allow-list), then closes the panel.
    void OnImageClick();
};

}  // namespace ls
