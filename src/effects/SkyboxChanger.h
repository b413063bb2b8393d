#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Dropdown.h"

namespace ls {

/// Switches the scene's sky to one of `Skyboxes`, the one chosen in the drop-down list on the same
/// object (ChangeSkybox is bound to the list's change).
class SkyboxChanger : public Component {
    LS_COMPONENT(SkyboxChanger)
  public:
    std::vector<SkyMaterial> Skyboxes;

    void Awake() override;
    void ChangeSkybox();
    /// Puts sky `index` of `Skyboxes` into the scene's RenderSettings; an index past the list or a
    /// scene without RenderSettings changes nothing (a log line says why).
    void SetSkybox(int index);

  private:
    Ref<Dropdown> _dropdown;
};

}  // namespace ls
