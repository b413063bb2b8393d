#pragma once

#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "platform/core/Component.h"

namespace ls {

class Button;
class Label;

/// The garage's main menu: seeds a fresh store as the garage starts, shows the balance, and offers the
/// show, hide and toggle operations the menu buttons are bound to, the store links and quitting. The
/// back key goes back one panel (it presses the shown back button) and, on the main menu, asks before
/// quitting.
class MainMenu : public Component {
    LS_COMPONENT(MainMenu)
  public:
    Ref<Label> totalCoins;            // the balance on the main menu
    Ref<Label> totalCoinsSelectBike;  // the balance on the bike panel
    int startingScore = kStartingBalance;
    Ref<GameObject> FBPanel;
    /// The main menu's own panel: the back key asks before quitting while it is shown.
    Ref<GameObject> menuPanel;
    /// The question before quitting, shown by the back key on the main menu.
    Ref<GameObject> quitConfirm;
    /// The panels' back buttons: the back key presses the first one that is shown.
    std::vector<Ref<Button>> backButtons;

    void Start() override;
    void Update() override;

    void SetTrue(GameObject* target);
    void SetFalse(GameObject* target);
    void ToggleObject(GameObject* target);
    void FBPanelShow();
    void FBPanelHide();
    /// Shows a reward video through the advertising object "ADD" when there is one; otherwise nothing.
    void showRewardAd();
    void LoadLevel(const std::string& name);
    void Exit();
    /// Opens the publisher's page; the identifier is not used.
    void OpenAPP(const std::string& packageName);
    /// Opens the page of the developer `packageName` on the store.
    void OpenDeveloper(const std::string& packageName);
    /// Writes the stored balance into both balance labels (bound after a purchase on a panel that
    /// writes only its own label, and when the bike panel opens).
    void ShowBalance();

  private:
    void Back();
};

}  // namespace ls
