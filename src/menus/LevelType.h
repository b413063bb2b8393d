#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ls {

class Label;

/// The drive-type panel of the garage: a shelf of drive types, each owned or locked with its price,
/// one highlighted. Highlighting an owned one remembers it; a locked one is bought with coins; the
/// player then confirms the highlighted drive type for the next ride and moves on to the level panel.
/// Names and prices come from the catalog.
class LevelType : public Component {
    LS_COMPONENT(LevelType)
  public:
    /// The panel while it is shown (the share reward reaches it through this).
    static LevelType* levelTypeInstance;

    std::vector<Ref<GameObject>> selectionIcons;  // one highlight marker per drive type
    std::vector<Ref<GameObject>> locks;  // one lock marker per drive type: their number is the shelf's
    Ref<Label> balanceText;              // the main menu's coin label, written after a purchase
    int currentID = 0;                   // the highlighted drive type
    std::vector<int> itemPrices;         // coins; the catalog's when the panel sets none
    std::vector<Ref<Label>> itemPriceTexts;
    std::vector<Ref<Label>> itemNameTexts;  // filled with the catalog's names
    Ref<GameObject> buyButton;              // shown while the highlighted drive type is locked
    Ref<GameObject> nextMenu;               // the panel shown after a drive type is confirmed
    Ref<GameObject> oneWaytwoWayObject;  // the level panel's way choice, hidden for the ride without traffic

    void Start() override;
    void OnDestroy() override;

    /// Highlights drive type `id`; an owned one is remembered in "CurrentDriveType", a locked one shows
    /// the buy button.
    void SelectItem(int id);
    /// Buys the highlighted drive type if the balance covers its price; else nothing happens.
    void BuySelectedItem();
    /// Confirms the highlighted drive type for the next ride, if it is owned, and moves on.
    void SelectDriveType();
    /// The share reward: drive types 0 to 3 become owned.
    void BuyLevelOnFB();
    void UpdateSelection(int id);

  private:
    int count_ = 0;
};

}  // namespace ls
