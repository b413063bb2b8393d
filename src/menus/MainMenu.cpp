#include "menus/MainMenu.h"

#include <cstring>

#include "data/BuildSettings.h"
#include "data/PrefKeys.h"
#include "platform/app/AppInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/input/Input.h"
#include "platform/prefs/PrefStore.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiNavigation.h"
#include "services/AdManager.h"

namespace ls {

LS_REGISTER_COMPONENT(MainMenu) {
    t.Field("totalCoins", &MainMenu::totalCoins)
        .Field("totalCoinsSelectBike", &MainMenu::totalCoinsSelectBike)
        .Field("startingScore", &MainMenu::startingScore)
        .Field("FBPanel", &MainMenu::FBPanel)
        .Field("menuPanel", &MainMenu::menuPanel)
        .Field("quitConfirm", &MainMenu::quitConfirm)
        .Field("backButtons", &MainMenu::backButtons)
        .Method("SetTrue", &MainMenu::SetTrue)
        .Method("SetFalse", &MainMenu::SetFalse)
        .Method("ToggleObject", &MainMenu::ToggleObject)
        .Method("FBPanelShow", &MainMenu::FBPanelShow)
        .Method("FBPanelHide", &MainMenu::FBPanelHide)
        .Method("showRewardAd", &MainMenu::showRewardAd)
        .Method("LoadLevel", &MainMenu::LoadLevel)
        .Method("Exit", &MainMenu::Exit)
        .Method("OpenAPP", &MainMenu::OpenAPP)
        .Method("OpenDeveloper", &MainMenu::OpenDeveloper)
        .Method("ShowBalance", &MainMenu::ShowBalance);
}

void MainMenu::Start() {
    // a ride that ended paused leaves the audio paused; the garage's sounds play again
    engine().audioPaused = false;
    if (GameObject* music = engine().Find("LevelMusic(Clone)")) engine().Destroy(music);
    const Screen& screen = engine().screen();
    SeedFirstRun(engine().prefs(), startingScore, static_cast<float>(screen.width),
                 static_cast<float>(screen.height));
    ShowBalance();
}

void MainMenu::ShowBalance() {
    const std::string balance = std::to_string(engine().prefs().GetInt(keys::kDollars));
    if (totalCoins) totalCoins->SetText(balance);
    if (totalCoinsSelectBike) totalCoinsSelectBike->SetText(balance);
}

void MainMenu::Update() {
    Input& input = engine().input();
    // the wipe of the whole store is a developer's tool: a stray key must not cost a player everything
    if (input.GetKeyDown(Key::H) && BuildSettings::OfOrDefaults(engine().content())->developerMode) {
        engine().prefs().DeleteAll();
        Log::Info(
            "main menu: developer mode wiped the whole preference store; the next garage start seeds it");
    }
    // under a full-screen ad the back key is the ad's, not the menu's: it must not ask to quit behind it
    const bool adUp = AdManager::Instance && AdManager::Instance->fullScreenUp();
    if (input.GetKeyDown(Key::Escape) && !adUp) Back();
}

void MainMenu::Back() {
    // the question stands in for the main menu while it is asked, so the focus goes to its answers
    if (quitConfirm && quitConfirm->activeSelf()) {
        quitConfirm->SetActive(false);
        SetTrue(menuPanel.get());
        return;
    }
    if (menuPanel && menuPanel->activeInHierarchy()) {
        if (quitConfirm) {
            menuPanel->SetActive(false);
            quitConfirm->SetActive(true);
        }
        return;
    }
    for (const Ref<Button>& back : backButtons) {
        if (back && UiNavigation::CanFocus(*back)) {
            back->OnSubmit();
            return;
        }
    }
}

void MainMenu::SetTrue(GameObject* target) {
    if (target) target->SetActive(true);
}

void MainMenu::SetFalse(GameObject* target) {
    if (target) target->SetActive(false);
}

void MainMenu::ToggleObject(GameObject* target) {
    if (target) target->SetActive(!target->activeSelf());
}

void MainMenu::FBPanelShow() {
    SetTrue(FBPanel.get());
}

void MainMenu::FBPanelHide() {
    SetFalse(FBPanel.get());
}

void MainMenu::showRewardAd() {
    GameObject* ads = engine().Find("ADD");
    if (!ads) return;
    if (auto* manager = ads->GetComponent<AdManager>()) manager->ShowRewardBasedVideo();
}

void MainMenu::LoadLevel(const std::string& name) {
    engine().LoadScene(name);
}

void MainMenu::Exit() {
    if (Shell* shell = engine().FindService<Shell>()) shell->Quit();
}

void MainMenu::OpenAPP(const std::string&) {
    const auto build = BuildSettings::OfOrDefaults(engine().content());
    Shell* shell = engine().FindService<Shell>();
    if (shell && !build->appLink.empty()) shell->OpenLink(build->appLink);
}

void MainMenu::OpenDeveloper(const std::string& packageName) {
    const auto build = BuildSettings::OfOrDefaults(engine().content());
    const bool android = std::strcmp(PlatformName(), "Android") == 0;
    const std::string& prefix = android ? build->developerLinkApp : build->developerLinkWeb;
    Shell* shell = engine().FindService<Shell>();
    // the shell refuses a link with spaces or other characters a link cannot hold
    if (shell && !prefix.empty()) shell->OpenLink(prefix + packageName);
}

}  // namespace ls
