#pragma once

#include "platform/core/Component.h"

namespace ls {

class SkyboxChanger;

/// Puts the sky the player chose in the settings panel (the stored "Skybox") into the scene when it
/// starts, through the panel's sky switcher, which may be hidden until the panel opens.
class StoredSky : public Component {
    LS_COMPONENT(StoredSky)
  public:
    Ref<SkyboxChanger> skyboxChanger;

    void Start() override;
};

}  // namespace ls
