/*
 * Loads scenes with different stored bike numbers and checks which rider appears and what is
 * logged. The preference has to be set before LoadSceneNow, because the bike is chosen during the
 * load: the tests look for the rider right afterwards, without running a frame. The log capture
 * brackets the load for the same reason. A number that cannot be used falls back to bike 0 with a
 * message, and if bike 0 itself has no template, no rider is created.
 */
#include <gtest/gtest.h>

#include "data/PrefKeys.h"
#include "platform/core/Log.h"
#include "rider/BikeController.h"
#include "support/RideFixture.h"

namespace ls::test {
namespace {

TEST(SpawnPoint, CreatesTheStoredBikeAtItsPlace) {
    TestScene scene;
    scene.prefs->SetInt(keys::kCurrentBike, 1);
    scene->LoadSceneNow("BikeRide");
    GameObject* spawn = scene->Find("SpawnPoint");
    GameObject* rider = scene->Find("CoreThing(Clone)");
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->transform().position(), spawn->transform().position());
    // TestBike is what bike 0 gives in this scene, as the out-of-range test below shows, so its
    // absence means the fallback was not taken.
    EXPECT_EQ(scene->Find("TestBike(Clone)"), nullptr);
}

// The game's levels list no bikes of their own: the catalog's bike that "CurrentBike" names is ridden, and
// the copy knows its place in the catalog.
TEST(SpawnPoint, ALevelRidesTheCatalogsBikeAndAPlaceItDoesNotHaveRidesBikeZero) {
    for (auto [stored, ridden] : {std::pair{2, 2}, std::pair{3, 3}, std::pair{9, 0}, std::pair{-1, 0}}) {
        TestScene scene(DefaultContentDir());
        scene.prefs->SetInt(keys::kCurrentBike, stored);
        Log::StartCapture();
        scene->LoadSceneNow("Level1");
        const std::string log = Log::StopCapture();
        auto* bike = scene->FindObjectOfType<BikeController>();
        ASSERT_NE(bike, nullptr) << stored;
        // Template names count from 1 and the stored number from 0: a stored 2 rides Racer_3,
        // while a stored 9 falls back to 0 and rides Racer_1.
        EXPECT_EQ(bike->gameObject().name(), "Racer_" + std::to_string(ridden + 1) + "(Clone)") << stored;
        EXPECT_EQ(bike->catalogBike, ridden) << stored;
        EXPECT_EQ(log.find("is not one of the 4 bikes of the catalog: riding bike 0") != std::string::npos,
                  stored != ridden)
            << log;
    }
}

TEST(SpawnPoint, AStoredBikeOutsideTheListRidesBikeZeroAndSaysSo) {
    for (int stored : {2, -1, 99}) {
        TestScene scene;
        scene.prefs->SetInt(keys::kCurrentBike, stored);
        Log::StartCapture();
        scene->LoadSceneNow("BikeRide");
        std::string log = Log::StopCapture();
        EXPECT_NE(scene->Find("TestBike(Clone)"), nullptr) << stored;
        EXPECT_NE(log.find("\"CurrentBike\" " + std::to_string(stored)), std::string::npos) << log;
    }
}

TEST(SpawnPoint, AGapInTheBikeListIsReportedAsAMissingTemplate) {
    struct Case {
        const char* scene;
        int stored;
        bool rides;
        const char* says;
    };
    const Case cases[] = {
        {"SpawnGap", 1, true, "bike 1 of \"cars\" has no template: riding bike 0"},
        {"SpawnGapFirst", 0, false, "bike 0 of \"cars\" has no template: no rider is created"},
    };
    for (const Case& c : cases) {
        TestScene scene;
        scene.prefs->SetInt(keys::kCurrentBike, c.stored);
        Log::StartCapture();
        scene->LoadSceneNow(c.scene);
        std::string log = Log::StopCapture();
        EXPECT_EQ(scene->Find("CoreThing(Clone)") != nullptr, c.rides) << c.scene;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        // A gap is a place inside the list, so the out-of-range message must not appear beside the
        // missing-template one.
        EXPECT_EQ(log.find("is not one of"), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace ls::test
