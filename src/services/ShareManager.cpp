/*
 * Turns a press of the share button into a picture file, a hand-over to the social app and an
 * unlock. Share starts a routine that writes the picture, checks for the app and hands the request
 * to the shell; a refused or impossible step ends the routine before the reward. Which panels have
 * used their reward is kept in the preference store rather than in the component, so the buttons
 * are brought in line with it when the component wakes and again after a reward.
 */
#include "services/ShareManager.h"

#include <string_view>

#include "data/BuildSettings.h"
#include "data/PrefKeys.h"
#include "menus/BikeSelect.h"
#include "menus/LevelSelect.h"
#include "menus/LevelType.h"
#include "platform/app/Png.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"
#include "platform/shell/Shell.h"

namespace ls {

LS_REGISTER_COMPONENT(ShareManager) {
    t.Field("FBPanel", &ShareManager::FBPanel)
        .Field("garagePanel", &ShareManager::garagePanel)
        .Field("LevelTypePanel", &ShareManager::LevelTypePanel)
        .Field("LevelSelectPanel", &ShareManager::LevelSelectPanel)
        .Field("garagePanelButton", &ShareManager::garagePanelButton)
        .Field("LevelTypePanelButton", &ShareManager::LevelTypePanelButton)
        .Field("LevelSelectPanelButton", &ShareManager::LevelSelectPanelButton)
        .Field("ss", &ShareManager::ss)
        .Method("Share", &ShareManager::Share)
        .Method("OnUnlockItem", &ShareManager::OnUnlockItem);
}

namespace {

constexpr std::string_view kSocialApp = "com.facebook.katana";
constexpr std::string_view kShareTitle = "Brindlecast! Love this game!";
// One fixed name, so a new share replaces the last picture instead of piling up files in the cache
// folder.
constexpr std::string_view kPictureFile = "shared img.png";
constexpr std::string_view kDialogTitle = "Facebook";
constexpr std::string_view kDialogMessage = "You don't have installed facebook,Install facebook and share!";
constexpr std::string_view kDialogButton = "Ok";

}  // namespace

void ShareManager::Awake() {
    HideUsedButtons();
}

void ShareManager::Share() {
    // a second press while a share is under way would open the share page twice
    if (IsRoutineRunning("ShareCorutains")) return;
    // The name must stay the same as the one asked for above, or the guard against a second press
    // stops working.
    StartRoutine("ShareCorutains", ShareCorutains());
}

Routine ShareManager::ShareCorutains() {
    co_await EndOfFrame();
    Shell* shell = engine().FindService<Shell>();
    if (!shell) {
        Log::Warn("share: this run has no shell; nothing is shared");
        co_return;
    }
    // Written before the app is looked for, but its result is judged after: a player without the
    // app gets the dialog even when the picture failed too.
    const std::filesystem::path picture = WritePicture(*shell);
    if (!shell->IsAppInstalled(kSocialApp)) {
        shell->ShowMessage(kDialogTitle, kDialogMessage, kDialogButton,
                           [] { Log::Info("share: the player closed the dialog about the missing app"); });
        Log::Info("share: ", kSocialApp, " is not installed; nothing is unlocked");
        co_return;
    }
    // a request naming a picture that is not there would share nothing, or an older file
    if (picture.empty()) {
        Log::Warn("share: nothing is shared or unlocked without the picture");
        co_return;
    }
    const auto settings = BuildSettings::OfOrDefaults(engine().content());
    ShareRequest request;
    request.title = kShareTitle;
    request.file = picture;
    request.text = settings->storePage;
    request.package = kSocialApp;
    request.webPage = settings->share.webSharePage;
    // A refusal returns before the reward, so no mark is stored and the share button stays
    // available for another try.
    if (!shell->Share(request)) {
        Log::Warn("share: the share could not be handed over; nothing is unlocked");
        co_return;
    }
    Log::Info("share: handed over to ", kSocialApp);
    // the reward follows the hand-over: whether the player completes the share is never known
    OnUnlockItem();
}

// Each failure logs its own reason and comes back as an empty path, so the caller has one thing to
// test.
std::filesystem::path ShareManager::WritePicture(Shell& shell) {
    const TexturePtr& texture = ss.texture();
    // The size is checked along with the pointer because the pixel data goes to the PNG writer as
    // a bare address with these dimensions.
    if (!texture || texture->width <= 0 || texture->height <= 0) {
        Log::Warn("share: no picture to share ('", ss.name, "')");
        return {};
    }
    std::string error;
    const std::filesystem::path folder = shell.CacheFolder(error);
    if (folder.empty()) {
        Log::Warn("share: ", error);
        return {};
    }
    const std::filesystem::path file = folder / kPictureFile;
    // written beside and renamed into place, so a killed write never leaves half a picture
    error = WritePng(file, texture->width, texture->height, texture->rgba.data());
    // The writer reports success as an empty string; the variable is reused from the folder lookup
    // above.
    if (!error.empty()) {
        Log::Warn("share: cannot write '", file.string(), "': ", error);
        return {};
    }
    return file;
}

// Finds the panel to reward by what is on screen at the time of the call, so it has to run before
// the menus change.
void ShareManager::OnUnlockItem() {
    PrefStore& prefs = engine().prefs();
    auto shown = [](const Ref<GameObject>& panel) { return panel && panel->activeInHierarchy(); };
    const char* rewarded = "no panel is shown: nothing";
    {
        // the reward and its mark in one transaction: a killed game keeps both or neither
        PrefStore::Batch batch(prefs);
        // The chain stops at the first panel shown: with the garage and level panels both active,
        // the garage alone is rewarded. Each mark is set beside its grant, so a panel whose menu
        // has no instance is not marked as used.
        if (shown(garagePanel)) {
            if (BikeSelect* bikes = BikeSelect::bikeSelectInstance) {
                bikes->BuyBikeOnFB();
                prefs.SetInt(keys::kFbShareGarage, keys::kShareUsed);
                rewarded = "the garage panel's bikes";
            }
        } else if (shown(LevelTypePanel)) {
            if (LevelType* types = LevelType::levelTypeInstance) {
                types->BuyLevelOnFB();
                prefs.SetInt(keys::kFbShareLevelType, keys::kShareUsed);
                rewarded = "the drive-type panel's drive types";
            }
        } else if (shown(LevelSelectPanel)) {
            if (LevelSelect* levels = LevelSelect::levelSelectInstance) {
                levels->BuySelectLevelOnFB();
                prefs.SetInt(keys::kFbShareLevelSelect, keys::kShareUsed);
                rewarded = "the level panel's levels";
            }
        }
    }
    // Runs once the batch's scope has closed, and hides the button of the panel just marked.
    HideUsedButtons();
    Log::Info("share: unlocked ", rewarded);
    if (FBPanel) FBPanel->SetActive(false);
}

void ShareManager::HideUsedButtons() {
    const PrefStore& prefs = engine().prefs();
    auto hideIfUsed = [&](const Ref<GameObject>& button, std::string_view key) {
        // This hides and never shows: a key with another value leaves its button as the scene has
        // it, and an unset button is passed over.
        if (button && prefs.GetInt(key) == keys::kShareUsed) button->SetActive(false);
    };
    hideIfUsed(garagePanelButton, keys::kFbShareGarage);
    hideIfUsed(LevelTypePanelButton, keys::kFbShareLevelType);
    hideIfUsed(LevelSelectPanelButton, keys::kFbShareLevelSelect);
}

}  // namespace ls
