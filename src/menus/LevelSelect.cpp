/*
 * Runs a shelf of levels on top of the preference store: Start fills the lists and restores the
 * last choice, and later calls move the highlight, buy a level or load a ride. currentID is only
 * the highlight and may rest on a locked level, while SelectLevel and BuySelectedLevel store the
 * current level for owned ones only. Both of them and StartLevel check against count_, which Start
 * computes, so they refuse to act before it. StartLevel hands a scene name to the LoadLevel
 * routine, whose loading_ handle then holds off further starts until the load is done.
 */
#include "menus/LevelSelect.h"

#include "data/Catalog.h"
#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "menus/Shelf.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace ls {

LevelSelect* LevelSelect::levelSelectInstance = nullptr;

LS_REGISTER_COMPONENT(LevelSelect) {
    t.Field("selectionIcons", &LevelSelect::selectionIcons)
        .Field("locks", &LevelSelect::locks)
        .Field("balanceText", &LevelSelect::balanceText)
        .Field("currentID", &LevelSelect::currentID)
        .Field("levelPrices", &LevelSelect::levelPrices)
        .Field("levelPriceTexts", &LevelSelect::levelPriceTexts)
        .Field("levelNameTexts", &LevelSelect::levelNameTexts)
        .Field("buyButton", &LevelSelect::buyButton)
        .Field("Loading", &LevelSelect::Loading)
        .Field("WaySelectionIcon", &LevelSelect::WaySelectionIcon)
        .Field("wayCurrentId", &LevelSelect::wayCurrentId)
        .Field("LoadingScene", &LevelSelect::LoadingScene)
        .Field("LoadingBar", &LevelSelect::LoadingBar)
        .Field("loadingValueText", &LevelSelect::loadingValueText)
        .Field("oneWaytwoWayObject", &LevelSelect::oneWaytwoWayObject)
        .Field("previousMenu", &LevelSelect::previousMenu)
        .Method("SelectLevel", &LevelSelect::SelectLevel)
        .Method("BuySelectedLevel", &LevelSelect::BuySelectedLevel)
        .Method("selectWay", &LevelSelect::selectWay)
        .Method("StartLevel", &LevelSelect::StartLevel)
        .Method("OnBackClick", &LevelSelect::OnBackClick)
        .Method("BuySelectLevelOnFB", &LevelSelect::BuySelectLevelOnFB)
        .Method("UpdateSelection", &LevelSelect::UpdateSelection)
        .Method("UpdateWaySelection", &LevelSelect::UpdateWaySelection);
}

namespace {
// LevelType.cpp has the same number and hides the way choice for it. Change both together, or the
// back button no longer brings the choice back.
constexpr int kNoTrafficDriveType = 3;
constexpr int kShareRewardLevels = 3;
// the way buttons not chosen are dimmed to 75 of 255
constexpr float kUnchosenWayAlpha = 75.0f / 255.0f;
}  // namespace

// The order matters: prices are filled before count_ is taken from them, and count_ is needed to
// check the stored level. The catalog's prices go in only when the panel's list is empty, so the
// two are never mixed.
void LevelSelect::Start() {
    levelSelectInstance = this;
    PrefStore& prefs = engine().prefs();
    wayCurrentId = prefs.GetInt(keys::kWayId);
    // The fallback changes only the field; the store keeps the bad id until selectWay writes a new
    // one.
    if (wayCurrentId < 0 || wayCurrentId >= static_cast<int>(WaySelectionIcon.size())) {
        Log::Warn("level panel: stored ", keys::kWayId, " ", wayCurrentId, " is not one of the ",
                  WaySelectionIcon.size(), " ways; showing the one-way road");
        wayCurrentId = 0;
    }
    const std::shared_ptr<const Catalog> catalog = Catalog::OfOrEmpty(engine().content());
    std::vector<std::string> names;
    for (const CatalogLevel& level : catalog->levels) names.push_back(level.name);
    if (levelPrices.empty())
        for (const CatalogLevel& level : catalog->levels) levelPrices.push_back(level.price);
    shelf::ShowNames(names, levelNameTexts);
    count_ = shelf::ItemCount("level panel", locks.size(), levelPrices.size());

    currentID = prefs.GetInt(keys::kCurrentLevel);
    if (currentID < 0 || currentID >= count_) {
        Log::Warn("level panel: stored ", keys::kCurrentLevel, " ", currentID, " is not one of the ", count_,
                  " levels; showing level 0");
        currentID = 0;
    }
    shelf::ShowLocksAndPrices(prefs, keys::kLevelPrefix, count_, locks, levelPrices, levelPriceTexts);
    UpdateSelection(currentID);
    if (shelf::Owned(prefs, keys::kLevelPrefix, currentID)) shelf::Show(buyButton, false);
    UpdateWaySelection(wayCurrentId);
}

// Clears the shared pointer only if it still points here, so a panel that started later keeps its
// own entry.
void LevelSelect::OnDestroy() {
    if (levelSelectInstance == this) levelSelectInstance = nullptr;
}

// The highlight moves before ownership is looked at, because a locked level has to be highlighted
// to be bought. The store is written for an owned level only.
void LevelSelect::SelectLevel(int id) {
    if (id < 0 || id >= count_) {
        Log::Warn("level panel: there is no level ", id, "; ignored");
        return;
    }
    currentID = id;
    UpdateSelection(id);
    PrefStore& prefs = engine().prefs();
    if (shelf::Owned(prefs, keys::kLevelPrefix, id)) {
        prefs.SetInt(keys::kCurrentLevel, id);
        shelf::Show(buyButton, false);
    } else {
        shelf::Show(buyButton, true);
    }
}

// Buys currentID, so SelectLevel has to come first. A refused purchase returns before the lock,
// the label or the store is touched; after a successful one the new level also becomes the stored
// current level, as if it had been selected again.
void LevelSelect::BuySelectedLevel() {
    if (currentID < 0 || currentID >= count_) return;
    PrefStore& prefs = engine().prefs();
    // the store checks ownership and balance and spends in one transaction
    if (!TryPurchase(prefs, keys::Indexed(keys::kLevelPrefix, currentID), levelPrices[currentID])) {
        Log::Debug("level panel: level ", currentID, " not bought (owned, or too few coins)");
        return;
    }
    shelf::Show(locks[currentID], false);
    if (balanceText) balanceText->SetText(std::to_string(prefs.GetInt(keys::kDollars)));
    prefs.SetInt(keys::kCurrentLevel, currentID);
    shelf::Show(buyButton, false);
}

// An id outside the icon list is refused before the field, the icons or the store change, so the
// three stay in step.
void LevelSelect::selectWay(int wid) {
    if (wid < 0 || wid >= static_cast<int>(WaySelectionIcon.size())) {
        Log::Warn("level panel: there is no way ", wid, "; ignored");
        return;
    }
    wayCurrentId = wid;
    UpdateWaySelection(wid);
    engine().prefs().SetInt(keys::kWayId, wid);
}

// Ownership is tested on the highlighted level, so a locked highlight stops the ride even though
// the store still holds an owned level.
void LevelSelect::StartLevel() {
    PrefStore& prefs = engine().prefs();
    if (currentID < 0 || currentID >= count_ || !shelf::Owned(prefs, keys::kLevelPrefix, currentID)) return;
    // a second press while the ride loads would only start the same load again
    if (loading_ && !loading_->isDone) return;
    // the stored level, not the highlight, names the scene
    const int level = prefs.GetInt(keys::kCurrentLevel);
    shelf::Show(Loading, true);
    // Scene names count from 1 and stored levels from 0: stored level 2 gives the prefix followed
    // by 3.
    StartRoutine("LoadLevel", LoadLevel(std::string(keys::kLevelPrefix) + std::to_string(level + 1)));
}

// The name is taken by value because the routine outlives the call that starts it, and a reference
// to the caller's temporary would dangle after the first wait.
Routine LevelSelect::LoadLevel(std::string scene) {
    shelf::Show(LoadingScene, true);
    ShowProgress(0);
    loading_ = engine().LoadSceneAsync(scene);
    // Gives the frame back after each reading, so the bar moves while the scene loads; a load that
    // is already done skips the loop.
    while (!loading_->isDone) {
        ShowProgress(loading_->progress);
        co_await NextFrame();
    }
    shelf::Show(LoadingScene, false);
    if (!loading_->error.empty()) {
        // the scene could not be read: the garage goes on instead of waiting behind the loading screen
        shelf::Show(Loading, false);
        Log::Warn("level panel: the ride ", scene, " could not be loaded");
    }
}

// Takes a fraction from 0 to 1. The figure is cut, not rounded: 0.456 gives 45.6 on the bar and
// 45% in the label, so 100% appears only at full progress.
void LevelSelect::ShowProgress(float progress) {
    const float percent = progress * 100.0f;
    if (LoadingBar) LoadingBar->SetValueWithoutNotify(percent);
    if (loadingValueText) loadingValueText->SetText(std::to_string(static_cast<int>(percent)) + "%");
}

// Without a previous panel this one stays open, so the player is not left with no panel at all.
void LevelSelect::OnBackClick() {
    if (engine().prefs().GetInt(keys::kCurrentDriveType) == kNoTrafficDriveType)
        shelf::Show(oneWaytwoWayObject, true);
    if (previousMenu) {
        previousMenu->SetActive(true);
        gameObject().SetActive(false);
    }
}

void LevelSelect::BuySelectLevelOnFB() {
    UnlockFirst(engine().prefs(), keys::kLevelPrefix, kShareRewardLevels, keys::kCurrentLevel);
    // The reward's count may exceed the number of lock markers: with 2 markers only 0 and 1 are
    // hidden.
    for (int i = 0; i < kShareRewardLevels && i < static_cast<int>(locks.size()); ++i)
        shelf::Show(locks[i], false);
    shelf::Show(buyButton, false);
}

// Moves the marker only; currentID and the store are left to the caller.
void LevelSelect::UpdateSelection(int id) {
    shelf::Highlight(selectionIcons, id);
}

// Dims every icon first and then brightens one, so the way chosen before needs no remembering. An
// id outside the list leaves them all dimmed.
void LevelSelect::UpdateWaySelection(int wid) {
    for (const Ref<Image>& icon : WaySelectionIcon)
        if (icon) icon->SetColor(Color{1, 1, 1, kUnchosenWayAlpha});
    if (wid >= 0 && wid < static_cast<int>(WaySelectionIcon.size()) && WaySelectionIcon[wid])
        WaySelectionIcon[wid]->SetColor(Color{1, 1, 1, 1});
}

}  // namespace ls
