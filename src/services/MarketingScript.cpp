#include "services/MarketingScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Image.h"
#include "services/RemoteSettings.h"

namespace ls {

MarketingScript* MarketingScript::Instance = nullptr;

LS_REGISTER_COMPONENT(MarketingScript) {
    t.Field("posterImage", &MarketingScript::posterImage)
        .Field("marketingCanvas", &MarketingScript::marketingCanvas)
        .Method("OnBackClick", &MarketingScript::OnBackClick)
        .Method("OnImageClick", &MarketingScript::OnImageClick);
}

void MarketingScript::Awake() {
    Instance = this;
}

void MarketingScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MarketingScript::OnBackClick() {
    if (marketingCanvas) marketingCanvas->SetActive(false);
}

void MarketingScript::OnImageClick() {
    // the link comes from a remote document: the shell opens only http, https and store links, and
    // never through a command shell
    Shell* shell = engine().FindService<Shell>();
    if (shell && RemoteSettings::Instance) shell->OpenLink(RemoteSettings::Instance->applinkURLAndroid);
    OnBackClick();
}

}  // namespace ls
