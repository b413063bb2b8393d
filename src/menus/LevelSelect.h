#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/routine/Routine.h"

namespace ls {

class Image;
class Label;
class Slider;
struct SceneLoad;

/// The level panel of the garage: a shelf of levels, each owned or locked with its price, one
/// highlighted, the way choice (one-way or two-way road), and the start of the ride, which reads the
/// level's scene "Level" + (index + 1) in the background behind the loading screen and its bar. Names and
/// prices come from the catalog.
class LevelSelect : public Component {
    LS_COMPONENT(LevelSelect)
  public:
    /// The panel while it is shown (the share reward reaches it through this).
    static LevelSelect* levelSelectInstance;

    std::vector<Ref<GameObject>> selectionIcons;  // one highlight marker per level
    std::vector<Ref<GameObject>> locks;           // one lock marker per level: their number is the shelf's
    Ref<Label> balanceText;                       // the main menu's coin label, written after a purchase
    int currentID = 0;                            // the highlighted level
    std::vector<int> levelPrices;                 // coins; the catalog's when the panel sets none
    std::vector<Ref<Label>> levelPriceTexts;
    std::vector<Ref<Label>> levelNameTexts;    // filled with the catalog's names
    Ref<GameObject> buyButton;                 // shown while the highlighted level is locked
    Ref<GameObject> Loading;                   // shown when a ride is started
    std::vector<Ref<Image>> WaySelectionIcon;  // 0 the one-way road, 1 the two-way road
    int wayCurrentId = 0;                      // the highlighted way
    Ref<GameObject> LoadingScene;              // the loading screen
    Ref<Slider> LoadingBar;                    // fed the load's progress, 0 to 100
    Ref<Label> loadingValueText;               // the progress in figures beside the bar
    Ref<GameObject> oneWaytwoWayObject;        // the way choice, shown again by the back button
    Ref<GameObject> previousMenu;              // the panel the back button goes back to

    void Start() override;
    void OnDestroy() override;

    /// Highlights level `id`; an owned one is remembered in "CurrentLevel", a locked one shows the buy
    /// button.
    void SelectLevel(int id);
    /// Buys the highlighted level if the balance covers its price; else nothing happens.
    void BuySelectedLevel();
    /// Highlights way `wid` and stores it in "WayID".
    void selectWay(int wid);
    /// Starts the ride on the stored level, if the highlighted one is owned.
    void StartLevel();
    /// Back to the drive-type panel; the way choice shows again after the ride without traffic hid it.
    void OnBackClick();
    /// The share reward: levels 0 to 2 become owned.
    void BuySelectLevelOnFB();
    void UpdateSelection(int id);
    void UpdateWaySelection(int wid);

  private:
    Routine LoadLevel(std::string scene);
    void ShowProgress(float progress);

    int count_ = 0;
    std::shared_ptr<SceneLoad> loading_;
};

}  // namespace ls
