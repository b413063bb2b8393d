/*
 * Works the bike garage through its buttons and components and checks the labels, the turntable
 * and the stored choices. Constructing a BikeGarage seeds the store; a test may then overwrite
 * keys before Open loads the scene and finds the panel and the turntable. That order matters,
 * because the scene starts from what the store holds at that moment. Press runs a frame after the
 * button's action, so the checks that follow see its result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "menus/BikeSelect.h"
#include "menus/CarRotate.h"
#include "platform/core/Json.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "rider/BikeController.h"
#include "support/TempDir.h"
#include "support/TestScene.h"
#include "traffic/SpawnPoint.h"

namespace ls::test {
namespace {

// Copies the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bike garage fixture (the turntable and the bike panel) over a store as the garage leaves it on a
// fresh install, with the game's catalog: Sprint 0, Street 15000, Boulevard 35000, Trail 60000 coins.
struct BikeGarage {
    TestScene scene;
    BikeSelect* panel = nullptr;
    CarRotate* turntable = nullptr;

    explicit BikeGarage(std::filesystem::path contentDir = FixtureDir()) : scene(std::move(contentDir)) {
        // Seeding here, not in Open, lets a test replace single keys between construction and
        // opening.
        SeedFirstRun(*scene.prefs, kStartingBalance, 1280, 720);
    }
    void Open() {
        scene->LoadSceneNow("BikeGarage");
        // The frame runs before any check, so what the components do on their first frame is
        // already in the labels and the store.
        scene.Run(1);
        panel = scene->FindObjectOfType<BikeSelect>();
        turntable = scene->FindObjectOfType<CarRotate>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(turntable, nullptr);
    }
    // The path is relative to the bike panel: "Tile/Name" means Canvas, BikePanel, Tile, Name. The
    // object must exist.
    GameObject& Object(const std::string& path) {
        Transform* found = scene->Find("Canvas")->transform().Find("BikePanel/" + path);
        EXPECT_NE(found, nullptr) << path;
        return found->gameObject();
    }
    std::string Text(const std::string& path) { return Object(path).GetComponent<Label>()->text(); }
    // Tells the object's own switch, not its parents'.
    bool Shown(const std::string& path) { return Object(path).activeSelf(); }
    // a press of a panel button, as Enter or a click does
    void Press(const std::string& name) {
        Object(name).GetComponent<Button>()->OnSubmit();
        scene.Run(1);
    }
    int Stored(std::string_view key) { return scene.prefs->GetInt(key); }
};

TEST(BikeGarage, AFreshInstallShowsBikeZeroOwnedOnATurntableOfEveryCatalogBike) {
    BikeGarage garage;
    garage.Open();
    EXPECT_EQ(garage.panel->currentID, 0);
    EXPECT_EQ(garage.Text("Tile/Name"), "Sprint");
    EXPECT_EQ(garage.Text("Tile/Price"), "0 COINS") << "an owned bike still shows its price";
    EXPECT_FALSE(garage.Shown("Tile/Lock"));
    EXPECT_FALSE(garage.Shown("Buy"));
    EXPECT_EQ(garage.Text("Balance/Value"), std::to_string(kStartingBalance));
    // The label counts from one while currentID counts from zero, and its spelling is compared
    // letter for letter.
    EXPECT_EQ(garage.Text("VehicleName"), "Vehcile 1");
    EXPECT_EQ(garage.Stored(keys::kCurrentBike), 0);

    // every bike of the catalog by its looks alone: nothing that rides, collides or scores
    ASSERT_EQ(garage.turntable->count(), 4);
    // In catalog order: the stand at index i must carry the model at index i.
    const char* models[] = {"BikeModel_Sport", "BikeModel_Naked", "BikeModel_Cruiser", "BikeModel_Enduro"};
    for (int i = 0; i < 4; ++i) {
        GameObject& stand = *garage.turntable->cars[i];
        ASSERT_NE(stand.transform().Find(models[i]), nullptr) << i;
    }
    EXPECT_EQ(garage.scene->FindObjectOfType<BikeController>(), nullptr);
    EXPECT_EQ(garage.scene->FindObjectOfType<Rigidbody>(), nullptr);
    EXPECT_EQ(garage.scene->FindWithTag("Player"), nullptr);
}

TEST(BikeGarage, TheTurntableWrapsBothWaysWithItsLabel) {
    BikeGarage garage;
    garage.Open();
    CarRotate& turntable = *garage.turntable;
    struct Step {
        void (CarRotate::*move)();
        int shown;
        const char* label;
    };
    // Right shows the previous model, Left the next one
    const Step steps[] = {{&CarRotate::Right, 3, "Vehcile 4"}, {&CarRotate::Left, 0, "Vehcile 1"},
                          {&CarRotate::Left, 1, "Vehcile 2"},  {&CarRotate::Right, 0, "Vehcile 1"},
                          {&CarRotate::Right, 3, "Vehcile 4"}, {&CarRotate::Right, 2, "Vehcile 3"}};
    // The steps build on each other, so their order matters: from 0 the table goes to 3, 0, 1, 0,
    // 3 and 2. The first wraps below zero, the second past the last of four bikes.
    for (const Step& step : steps) {
        (turntable.*step.move)();
        garage.scene.Run(1);
        EXPECT_EQ(turntable.currentCar, step.shown);
        EXPECT_EQ(garage.Text("VehicleName"), step.label);
    }

    // the shown model turns, the platform slides under it, the others wait side on
    const Quat before = turntable.cars[2]->transform().rotation();
    // Bike 2 is the one shown after the last step; the run gives its turn and the platform's slide
    // time to happen.
    garage.scene.RunFor(2);
    EXPECT_LT(std::abs(turntable.root->position().z - turntable.cars[2]->transform().position().z), 0.01f);
    // The dot product of two unit rotations is 1 or -1 when they are the same, hence the absolute
    // value. A difference above 1e-4 means a turn of more than about 1.6 degrees.
    EXPECT_GT(1 - std::abs(Quat::Dot(before, turntable.cars[2]->transform().rotation())), 1e-4f);
    const Vec3 resting = turntable.cars[0]->transform().localRotation().EulerAngles();
    EXPECT_NEAR(resting.y, 270, 0.01);

    // the panel's arrows wrap the same way and take the turntable with them
    garage.panel->SelectBike(0);
    // The table stood on bike 2 until SelectBike(0), so both arrows start from a known bike:
    // Previous goes from 0 to 3 and Next from 3 back to 0.
    garage.Press("Previous");
    EXPECT_EQ(garage.panel->currentID, 3);
    EXPECT_EQ(turntable.currentCar, 3);
    EXPECT_EQ(garage.Text("VehicleName"), "Vehcile 4");
    EXPECT_EQ(garage.Text("Tile/Name"), "Trail");
    garage.Press("Next");
    EXPECT_EQ(garage.panel->currentID, 0);
    EXPECT_EQ(garage.Text("VehicleName"), "Vehcile 1");
}

TEST(BikeGarage, ABikeIsBoughtOnlyWithEnoughCoinsAndIsThenTheChosenBike) {
    struct Case {
        int balance;
        bool bought;
        int balanceAfter;
    };
    // The exact price, one coin less, and more than the price: 20000 - 15000 leaves 5000.
    const Case cases[] = {{15000, true, 0}, {14999, false, 14999}, {20000, true, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        BikeGarage garage;
        // Written after the constructor's seeding, which it replaces, and before Open.
        garage.scene.prefs->SetInt(keys::kDollars, c.balance);
        garage.Open();
        garage.Press("Next");
        EXPECT_EQ(garage.Text("Tile/Price"), "15000 COINS");
        EXPECT_TRUE(garage.Shown("Tile/Lock"));
        ASSERT_TRUE(garage.Shown("Buy"));
        garage.Press("Buy");
        EXPECT_EQ(garage.Stored(keys::kDollars), c.balanceAfter);
        EXPECT_EQ(garage.Text("Balance/Value"), std::to_string(c.balanceAfter));
        EXPECT_EQ(garage.Stored("Bike1") == keys::kYes, c.bought);
        // Bike 1 is highlighted in either case, but a refused purchase leaves the stored choice on
        // bike 0.
        EXPECT_EQ(garage.Stored(keys::kCurrentBike), c.bought ? 1 : 0);
        EXPECT_EQ(garage.Shown("Tile/Lock"), !c.bought);
        EXPECT_EQ(garage.Shown("Buy"), !c.bought);
        // a second press of an owned bike spends nothing
        garage.panel->BuyCurrentBike();
        // The panel is called directly because the buy button is hidden once the bike is owned.
        // After a refusal this repeats the refusal, and 14999 coins stay.
        EXPECT_EQ(garage.Stored(keys::kDollars), c.balanceAfter);
    }
}

TEST(BikeGarage, HighlightingALockedBikeKeepsTheStoredChoice) {
    BikeGarage garage;
    // Ownership and choice are separate keys, so both are set for a player who rides bike 2.
    garage.scene.prefs->SetInt("Bike2", keys::kYes);
    garage.scene.prefs->SetInt(keys::kCurrentBike, 2);
    garage.Open();
    EXPECT_EQ(garage.panel->currentID, 2) << "the garage opens on the stored bike";
    EXPECT_EQ(garage.Text("VehicleName"), "Vehcile 3");
    garage.Press("Next");
    EXPECT_EQ(garage.Text("Tile/Price"), "60000 COINS");
    EXPECT_TRUE(garage.Shown("Buy"));
    EXPECT_EQ(garage.Stored(keys::kCurrentBike), 2);
    // The first press passes bike 2, which is owned, and the second stops on bike 1, which is
    // locked, so the store still says 2.
    garage.Press("Previous");
    garage.Press("Previous");
    EXPECT_EQ(garage.panel->currentID, 1);
    EXPECT_EQ(garage.Stored(keys::kCurrentBike), 2);
    garage.Press("Previous");
    EXPECT_EQ(garage.Stored(keys::kCurrentBike), 0) << "an owned bike highlighted is the chosen one";
    EXPECT_FALSE(garage.Shown("Buy"));

    // a store from another build naming a bike this one lacks: the garage shows bike 0 and keeps the key
    BikeGarage other;
    other.scene.prefs->SetInt(keys::kCurrentBike, 9);
    other.Open();
    EXPECT_EQ(other.panel->currentID, 0);
    EXPECT_EQ(other.Text("Tile/Name"), "Sprint");
    EXPECT_EQ(other.Stored(keys::kCurrentBike), 9);
}

TEST(BikeGarage, TheBoughtBikeIsWhatTheNextRidesSpawnPointCreates) {
    BikeGarage garage;
    // Exactly the price of bike 2, reached by two presses of Next from bike 0.
    garage.scene.prefs->SetInt(keys::kDollars, 35000);
    garage.Open();
    garage.Press("Next");
    garage.Press("Next");
    garage.Press("Buy");
    EXPECT_EQ(garage.Stored(keys::kCurrentBike), 2);
    EXPECT_EQ(garage.Stored(keys::kDollars), 0);
    // the ride scene's spawn point reads the stored choice
    garage.scene->CreateObject("SpawnPoint").AddComponent<SpawnPoint>();
    // No frame runs between adding the spawn point and this search, so the bike must be created
    // while the component is added.
    auto* bike = garage.scene->FindObjectOfType<BikeController>();
    ASSERT_NE(bike, nullptr);
    // The template names count from one, so catalog index 2 is Racer_3.
    EXPECT_EQ(bike->gameObject().name(), "Racer_3(Clone)");
    EXPECT_EQ(bike->catalogBike, 2);
}

TEST(BikeGarage, TheShareRewardOwnsTheFirstFourBikesAndChoosesBikeZero) {
    // a catalog of five bikes: the fifth stays locked, and its buy button stays
    TempDir dir;
    // The last two arguments let malformed text throw and allow comments in the file.
    Json catalog = Json::parse(ReadText(DefaultContentDir() / "catalog.json"), nullptr, true, true);
    catalog["bikes"].push_back(
        Json::parse(ReadText(FixtureDir() / "catalog" / "FifthBike.json"), nullptr, true, true));
    // The garage below takes this directory in place of the fixture directory, so the fixture's
    // scene and the fifth bike's template are copied next to the catalog.
    dir.Write("catalog.json", catalog.dump());
    for (const char* file : {"scenes/BikeGarage.json", "templates/Racer_5.json"})
        dir.Write(file, ReadText(FixtureDir() / file));
    // The directory is declared before the garage and so is removed after it.
    BikeGarage garage(dir.path());
    garage.Open();
    ASSERT_EQ(garage.turntable->count(), 5);
    // From bike 0 Previous wraps to the last index, now 4, which the label calls 5.
    garage.Press("Previous");
    EXPECT_EQ(garage.Text("VehicleName"), "Vehcile 5");
    EXPECT_EQ(garage.Text("Tile/Price"), "99000 COINS");
    ASSERT_NE(BikeSelect::bikeSelectInstance, nullptr);
    // Called while bike 4 is highlighted: the reward changes the stored choice to 0, yet the
    // panel's buy button still stands for bike 4.
    BikeSelect::bikeSelectInstance->BuyBikeOnFB();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(garage.Stored(keys::Indexed(keys::kBikePrefix, i)), keys::kYes) << i;
    EXPECT_NE(garage.Stored("Bike4"), keys::kYes);
    EXPECT_EQ(garage.Stored(keys::kCurrentBike), 0);
    EXPECT_TRUE(garage.Shown("Buy")) << "the highlighted fifth bike can still be bought";
    // The reward takes no coins.
    EXPECT_EQ(garage.Stored(keys::kDollars), kStartingBalance);
}

}  // namespace
}  // namespace ls::test
