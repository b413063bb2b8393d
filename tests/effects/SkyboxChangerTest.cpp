#include "effects/SkyboxChanger.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/PrefKeys.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Dropdown.h"
#include "support/MenuScene.h"

namespace ls::test {
namespace {

bool SameSky(const SkyMaterial& a, const SkyMaterial& b) {
    return a.top == b.top && a.horizon == b.horizon && a.ground == b.ground && a.exponent == b.exponent &&
           a.sunSize == b.sunSize;
}

// The game's garage: the settings panel's sky list switches the sky seen through the garage's windows.
struct GarageSky : MenuScene {
    void Open() {
        scene->LoadSceneNow("Garage");
        scene.Run(1);
        Press("MainPanel/Settings");
        list = At("SettingsPanel/Sky/List").GetComponent<Dropdown>();
        changer = At("SettingsPanel/Sky/List").GetComponent<SkyboxChanger>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(changer, nullptr);
        ASSERT_GE(changer->Skyboxes.size(), 3u) << "at least three skies";
        ASSERT_EQ(changer->Skyboxes.size(), list->options.size()) << "one sky for each option";
    }
    const SkyMaterial& Sky() { return scene->FindObjectOfType<RenderSettings>()->skybox; }

    Dropdown* list = nullptr;
    SkyboxChanger* changer = nullptr;
};

TEST(SkyboxChanger, TheListsChoiceBecomesTheScenesSkyAndIsStored) {
    GarageSky garage;
    garage.Open();
    EXPECT_TRUE(SameSky(garage.Sky(), garage.changer->Skyboxes[0])) << "a fresh install sees the first sky";
    EXPECT_EQ(garage.list->value(), 0);
    for (int index : {3, 1, 2}) {
        SCOPED_TRACE(index);
        garage.list->SetValue(index);
        garage.scene.Run(1);
        EXPECT_TRUE(SameSky(garage.Sky(), garage.changer->Skyboxes[static_cast<std::size_t>(index)]));
        EXPECT_EQ(garage.Stored(keys::kSkybox), index);
    }

    // the next visit to the garage starts under the stored sky, and the list shows it
    const std::vector<SkyMaterial> skies = garage.changer->Skyboxes;
    garage.Open();
    EXPECT_TRUE(SameSky(garage.Sky(), skies[2]));
    EXPECT_EQ(garage.list->value(), 2);
}

TEST(SkyboxChanger, AnIndexPastTheListChangesNothing) {
    GarageSky garage;
    garage.Open();
    garage.list->SetValue(1);
    garage.scene.Run(1);
    const SkyMaterial before = garage.Sky();
    for (int index : {-1, 4, 1000}) {
        SCOPED_TRACE(index);
        garage.changer->SetSkybox(index);
        EXPECT_TRUE(SameSky(garage.Sky(), before));
    }

    // a damaged stored choice: the garage keeps its own sky, the list shows the first, the store keeps it
    garage.scene.prefs->SetInt(keys::kSkybox, 77);
    garage.Open();
    EXPECT_EQ(garage.list->value(), 0);
    EXPECT_TRUE(SameSky(garage.Sky(), garage.changer->Skyboxes[0]));
    EXPECT_EQ(garage.Stored(keys::kSkybox), 77);
}

}  // namespace
}  // namespace ls::test
