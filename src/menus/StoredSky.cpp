/*
 * Hands the stored sky index to the sky switcher once, at start; without a switcher it does
 * nothing.
 */
#include "menus/StoredSky.h"

#include "data/PrefKeys.h"
#include "effects/SkyboxChanger.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PrefStore.h"

namespace ls {

LS_REGISTER_COMPONENT(StoredSky) {
    t.Field("skyboxChanger", &StoredSky::skyboxChanger);
}

void StoredSky::Start() {
    if (skyboxChanger) skyboxChanger->SetSkybox(engine().prefs().GetInt(keys::kSkybox));
}

}  // namespace ls
