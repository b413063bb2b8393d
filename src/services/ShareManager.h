#pragma once

#include <filesystem>

#include "platform/core/Component.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Image.h"

namespace ls {

class Shell;

/// Share-to-unlock: the share panel's button shares a picture of the game with its store link to the
/// social app (on a desktop, through the app's web share page in the browser), and the hand-over unlocks
/// the first items of the garage panel that is open, once per panel: a used panel's share button stays
/// hidden for good. Without the app a dialog asks the player to install it, and nothing is unlocked.
class ShareManager : public Component {
    LS_COMPONENT(ShareManager)
  public:
    /// The share panel, hidden once a share is handed over.
    Ref<GameObject> FBPanel;
    /// The panels that earn a reward; the first one shown, in this order, decides which.
    Ref<GameObject> garagePanel;
    Ref<GameObject> LevelTypePanel;
    Ref<GameObject> LevelSelectPanel;
    /// Their share buttons.
    Ref<GameObject> garagePanelButton;
    Ref<GameObject> LevelTypePanelButton;
    Ref<GameObject> LevelSelectPanelButton;
    /// The picture shared: a fixed picture of the game.
    Sprite ss;

    void Awake() override;

    /// The share panel's button: starts the share at the end of this frame.
    void Share();
    /// Grants the reward of the panel that is shown, marks it used and hides the share panel.
    void OnUnlockItem();

  private:
    Routine ShareCorutains();
    /// Writes `ss` as "shared img.png" in the cache folder; the file, or empty when it could not be.
    std::filesystem::path WritePicture(Shell& shell);
    void HideUsedButtons();
};

}  // namespace ls
