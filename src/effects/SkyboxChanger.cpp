/*
 * Puts one of a list of sky materials into the scene's RenderSettings. ChangeSkybox reads the
 * chosen index from the drop-down list that Awake found on the same object, and SetSkybox checks
 * it before assigning. List entries and Skyboxes are matched by position alone, so both must keep
 * the same order.
 */
#include "effects/SkyboxChanger.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace ls {

LS_REGISTER_COMPONENT(SkyboxChanger) {
    t.Field("Skyboxes", &SkyboxChanger::Skyboxes).Method("ChangeSkybox", &SkyboxChanger::ChangeSkybox);
}

void SkyboxChanger::Awake() {
    _dropdown = MakeRef(GetComponent<Dropdown>());
}

void SkyboxChanger::ChangeSkybox() {
    if (!_dropdown) {
        Log::Warn("sky switcher '", gameObject().Path(), "' has no drop-down list on its object");
        return;
    }
    SetSkybox(_dropdown->value());
}

void SkyboxChanger::SetSkybox(int index) {
    if (index < 0 || index >= static_cast<int>(Skyboxes.size())) {
        Log::Warn("sky switcher '", gameObject().Path(), "': sky ", index, " is not one of the ",
                  Skyboxes.size(), " it has; the sky stays as it is");
        return;
    }
    // Looked up on each call, so no reference to the settings has to be kept valid between calls.
    RenderSettings* settings = engine().FindObjectOfType<RenderSettings>();
    if (!settings) {
        Log::Warn("sky switcher '", gameObject().Path(), "': the scene has no RenderSettings to take a sky");
        return;
    }
    settings->skybox = Skyboxes[static_cast<std::size_t>(index)];
}

}  // namespace ls
