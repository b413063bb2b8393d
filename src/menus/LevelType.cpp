/*
 * Runs the shelf of drive types and hands the confirmed one to the next panel through the
 * preference store. Start restores the highlight, SelectItem moves it, BuySelectedItem unlocks
 * what it rests on, and SelectDriveType confirms it and swaps the panels. Two stored values are
 * kept apart: the current drive type follows each owned highlight, while the selected one is
 * written on confirmation only. count_ stays 0 until Start has run, so these calls are refused
 * before that.
 */
#include "menus/LevelType.h"

#include "data/Catalog.h"
#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "menus/Shelf.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Label.h"

namespace ls {

LevelType* LevelType::levelTypeInstance = nullptr;

LS_REGISTER_COMPONENT(LevelType) {
    t.Field("selectionIcons", &LevelType::selectionIcons)
        .Field("locks", &LevelType::locks)
        .Field("balanceText", &LevelType::balanceText)
        .Field("currentID", &LevelType::currentID)
        .Field("itemPrices", &LevelType::itemPrices)
        .Field("itemPriceTexts", &LevelType::itemPriceTexts)
        .Field("itemNameTexts", &LevelType::itemNameTexts)
        .Field("buyButton", &LevelType::buyButton)
        .Field("nextMenu", &LevelType::nextMenu)
        .Field("oneWaytwoWayObject", &LevelType::oneWaytwoWayObject)
        .Method("SelectItem", &LevelType::SelectItem)
        .Method("BuySelectedItem", &LevelType::BuySelectedItem)
        .Method("SelectDriveType", &LevelType::SelectDriveType)
        .Method("BuyLevelOnFB", &LevelType::BuyLevelOnFB)
        .Method("UpdateSelection", &LevelType::UpdateSelection);
}

namespace {
// LevelSelect.cpp compares the stored drive type with its own copy of this number when going back,
// so the two have to stay equal.
constexpr int kNoTrafficDriveType = 3;
constexpr int kShareRewardDriveTypes = 4;
}  // namespace

// Catalog prices fill an empty list before ItemCount sees its size; taken the other way round, the
// count would be based on no prices. The count in turn bounds the stored id checked below.
void LevelType::Start() {
    levelTypeInstance = this;
    PrefStore& prefs = engine().prefs();
    const std::shared_ptr<const Catalog> catalog = Catalog::OfOrEmpty(engine().content());
    std::vector<std::string> names;
    for (const CatalogDriveType& type : catalog->driveTypes) names.push_back(type.name);
    if (itemPrices.empty())
        for (const CatalogDriveType& type : catalog->driveTypes) itemPrices.push_back(type.price);
    shelf::ShowNames(names, itemNameTexts);
    count_ = shelf::ItemCount("drive-type panel", locks.size(), itemPrices.size());

    currentID = prefs.GetInt(keys::kCurrentDriveType);
    if (currentID < 0 || currentID >= count_) {
        // a damaged store: the highlight starts on the first drive type, which is always owned
        Log::Warn("drive-type panel: stored ", keys::kCurrentDriveType, " ", currentID, " is not one of the ",
                  count_, " drive types; showing drive type 0");
        // Only the field is corrected; the store keeps its value until a drive type is selected,
        // bought or confirmed.
        currentID = 0;
    }
    shelf::ShowLocksAndPrices(prefs, keys::kDriveTypePrefix, count_, locks, itemPrices, itemPriceTexts);
    UpdateSelection(currentID);
    if (shelf::Owned(prefs, keys::kDriveTypePrefix, currentID)) shelf::Show(buyButton, false);
}

// A later panel may have taken over the pointer, so it is cleared only while it is this panel's.
void LevelType::OnDestroy() {
    if (levelTypeInstance == this) levelTypeInstance = nullptr;
}

// A locked drive type is highlighted too, so that BuySelectedItem can act on it, but the store
// goes on naming the one chosen before.
void LevelType::SelectItem(int id) {
    if (id < 0 || id >= count_) {
        Log::Warn("drive-type panel: there is no drive type ", id, "; ignored");
        return;
    }
    currentID = id;
    UpdateSelection(id);
    PrefStore& prefs = engine().prefs();
    if (shelf::Owned(prefs, keys::kDriveTypePrefix, id)) {
        prefs.SetInt(keys::kCurrentDriveType, id);
        shelf::Show(buyButton, false);
    } else {
        shelf::Show(buyButton, true);
    }
}

// Works on the highlight, not on the stored drive type. All that follows the purchase depends on
// its success, so a refusal leaves the lock, the balance label and the stored choice alone.
void LevelType::BuySelectedItem() {
    if (currentID < 0 || currentID >= count_) return;
    PrefStore& prefs = engine().prefs();
    // the store checks ownership and balance and spends in one transaction
    if (!TryPurchase(prefs, keys::Indexed(keys::kDriveTypePrefix, currentID), itemPrices[currentID])) {
        Log::Debug("drive-type panel: drive type ", currentID, " not bought (owned, or too few coins)");
        return;
    }
    shelf::Show(locks[currentID], false);
    if (balanceText) balanceText->SetText(std::to_string(prefs.GetInt(keys::kDollars)));
    prefs.SetInt(keys::kCurrentDriveType, currentID);
    shelf::Show(buyButton, false);
}

// A locked highlight does nothing here, so the panel stays open and the player can buy or choose
// another. Both keys are written before the panels change, so the next panel finds the new choice
// in the store.
void LevelType::SelectDriveType() {
    PrefStore& prefs = engine().prefs();
    if (currentID < 0 || currentID >= count_ || !shelf::Owned(prefs, keys::kDriveTypePrefix, currentID))
        return;
    prefs.SetInt(keys::kSelectedDriveType, currentID);
    prefs.SetInt(keys::kCurrentDriveType, currentID);
    Log::Debug("drive type confirmed: ", keys::kSelectedDriveType, " = ", currentID);
    // Only hides: showing the way choice again is the work of LevelSelect::OnBackClick, which
    // tests the current drive type stored above.
    if (currentID == kNoTrafficDriveType) shelf::Show(oneWaytwoWayObject, false);
    shelf::Show(nextMenu, true);
    gameObject().SetActive(false);
}

void LevelType::BuyLevelOnFB() {
    UnlockFirst(engine().prefs(), keys::kDriveTypePrefix, kShareRewardDriveTypes, keys::kCurrentDriveType);
    // Stops at the shorter of the reward and the marker list, so a panel with 3 markers hides 0 to
    // 2 and reads no fourth.
    for (int i = 0; i < kShareRewardDriveTypes && i < static_cast<int>(locks.size()); ++i)
        shelf::Show(locks[i], false);
    shelf::Show(buyButton, false);
}

// Changes the markers and nothing else, so callers set currentID themselves.
void LevelType::UpdateSelection(int id) {
    shelf::Highlight(selectionIcons, id);
}

}  // namespace ls
