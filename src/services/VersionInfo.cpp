/*
 * Handles the update panel's two buttons and its compulsory form. The layout is decided when the
 * panel is enabled, so the remote settings must have set their flag before showing it, while the
 * click handlers read the flag afresh.
 */
#include "services/VersionInfo.h"

#include "data/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/shell/Shell.h"
#include "platform/ui/RectTransform.h"
#include "services/RemoteSettings.h"

namespace ls {

LS_REGISTER_COMPONENT(VersionInfo) {
    t.Field("cancleButton", &VersionInfo::cancleButton)
        .Field("updateButton", &VersionInfo::updateButton)
        .Method("OnUpdateClick", &VersionInfo::OnUpdateClick)
        .Method("OnCancleClick", &VersionInfo::OnCancleClick);
}

// Without a RemoteSettings instance the update counts as optional, so the panel can be dismissed.
bool VersionInfo::Compulsory() {
    return RemoteSettings::Instance && RemoteSettings::Instance->isForceUpdate;
}

void VersionInfo::OnEnable() {
    if (!Compulsory()) return;
    if (cancleButton) cancleButton->SetActive(false);
    // alone, the update button stands in the middle rather than where it stood beside the other
    if (auto* place = updateButton ? updateButton->GetComponent<RectTransform>() : nullptr)
        place->SetAnchoredPosition({0, place->anchoredPosition().y});
}

void VersionInfo::OnUpdateClick() {
    const auto build = BuildSettings::OfOrDefaults(engine().content());
    Shell* shell = engine().FindService<Shell>();
    if (shell && !build->storePage.empty()) shell->OpenLink(build->storePage);
    // A compulsory panel stays up even after the store page was opened.
    if (!Compulsory()) gameObject().SetActive(false);
}

void VersionInfo::OnCancleClick() {
    if (!Compulsory()) gameObject().SetActive(false);
}

}  // namespace ls
