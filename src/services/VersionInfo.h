#pragma once

#include "platform/core/Component.h"

namespace ls {

/// The update panel: offers the game's own store page and, unless updating is compulsory, a way to
/// dismiss it. Shown by the remote settings when the game's version differs from the current one.
class VersionInfo : public Component {
    LS_COMPONENT(VersionInfo)
  public:
    Ref<GameObject> cancleButton;  // the dismiss button, hidden whenever the panel opens compulsory
    /// The update button, moved to the panel's middle when it stands alone (a compulsory update).
    Ref<GameObject> updateButton;

    void OnEnable() override;

    /// Opens the game's store page; then, unless compulsory, hides the panel.
    void OnUpdateClick();
    /// Hides the panel unless compulsory.
    void OnCancleClick();

  private:
    static bool Compulsory();
};

}  // namespace ls
