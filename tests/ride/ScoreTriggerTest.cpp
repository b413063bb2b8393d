#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scenes/SceneLibrary.h"
#include "ride/CollisionController.h"
#include "ride/ScoreTrigger.h"
#include "support/RideFixture.h"
#include "traffic/TrafficCar.h"

namespace ls::test {
namespace {

struct ScoreVolumeFixture : ::testing::Test, RideFixture {
    void SetUp() override {
        Load();
        scene->Instantiate(*scene->content().GetTemplate("TestScoreVolume"), {5, 0.75f, 40}, Quat());
        scene.Run(1);
    }
    /// Drives the rider to z at `speed`: into the volume at 40, out of it elsewhere.
    void RideTo(float z, float speed) {
        Pin(speed);
        Vec3 p = bike->transform().position();
        bike->transform().SetPosition({p.x, p.y, z});
        scene.Run(3);
    }
};

TEST_F(ScoreVolumeFixture, EntersScoreFromOneHundredOn) {
    struct Case {
        float speed;
        int overtakes;
    };
    // 99.99 fails and 100 passes: the limit itself counts, and the speed is not rounded up to it.
    for (const Case c : {Case{99.0f, 0}, Case{99.99f, 0}, Case{100.0f, 1}, Case{180.0f, 1}}) {
        manager->totalOvertake = 0;
        RideTo(40, c.speed);
        EXPECT_EQ(manager->totalOvertake, c.overtakes) << c.speed;
        // Leaving makes the next case a new entry.
        RideTo(0, c.speed);
    }
}

TEST_F(ScoreVolumeFixture, LeavingAndEnteringAgainScoresAgainButStayingInsideDoesNot) {
    RideTo(40, 120);
    // Still inside at 41, so no second point.
    RideTo(41, 120);
    EXPECT_EQ(manager->totalOvertake, 1);
    RideTo(60, 120);
    RideTo(40, 120);
    EXPECT_EQ(manager->totalOvertake, 2);
}

// The game's own hatchback, standing, with the rider coming up on it from behind. Where the rider rides
// is measured from the car's and the bike's boxes as large as they collide (their numbers times their
// objects' scale), so that it stays beside, behind or level with the car whatever size the game draws it.
TEST(ScoreTriggerOnACar, ScoresOnceTheRiderIsLevelBesideTheCarAndNeverForRunningIntoItsBack) {
    struct Case {
        const char* what;
        float gap;  // metres between the rider's side and the car's; below 0, the rider rides at its centre
        float speed;
        bool oncoming;
        bool crash;  // the rider hits the car before it rides on
        float endZ;  // where the rider's centre ends, from the car's centre
        int overtakes;
    };
    const Case cases[] = {
        {"passes beside from behind", 0.5f, 150, false, false, 0.0f, 1},
        {"passes an oncoming car beside it", 0.5f, 150, true, false, 0.0f, 1},
        {"passes a hand's width clear of its side", 0.05f, 150, false, false, 0.0f, 1},
        {"level beside at 99", 0.5f, 99, false, false, 0.0f, 0},
        {"runs into the back, deep into the car", -1.0f, 150, false, true, -1.0f, 0},
        {"runs into the back and lies level beside it", 0.5f, 150, false, true, 0.0f, 0},
    };
    for (const Case& c : cases) {
        RideFixture ride;
        ride.Load();
        ride.scene.Run(1);
        const Vec3 at{5, 0, 40};
        GameObject& car = ride.scene->Instantiate(*ride.scene->content().GetTemplate("TrafficCar_Hatchback"),
                                                  at, c.oncoming ? Quat::Euler(0, 180, 0) : Quat());
        car.GetComponent<TrafficCar>()->isActive = false;
        ride.scene.Run(1);
        const Vec3 body = HalfSizeInMetres(BoxOn(car));
        GameObject* volumeObject = ride.scene->Find("ScoreVolume");
        ASSERT_NE(volumeObject, nullptr);
        const Vec3 volume = HalfSizeInMetres(BoxOn(*volumeObject, true));
        const Vec3 rider = HalfSizeInMetres(BoxOn(ride.bike->gameObject()));
        ASSERT_GT(rider.z, 1.0f) << "a bike shorter than 2 m cannot reach a metre in with its centre out";
        const float beside = c.gap < 0 ? 0.0f : (c.oncoming ? -1.0f : 1.0f) * (body.x + rider.x + c.gap);
        ASSERT_LT(std::fabs(beside), volume.x) << c.what << ": the rider's centre rides inside the volume";
        ride.Pin(c.speed);
        // the bike's front reaches a metre into the volume, its centre still behind the car
        ride.bike->transform().SetPosition({at.x + beside, 0.43f, at.z - volume.z - rider.z + 1.0f});
        ride.scene.Run(3);
        EXPECT_EQ(ride.manager->totalOvertake, 0) << c.what << ": not level yet";
        auto* combo = ride.bike->GetComponent<CollisionController>();
        if (c.crash) {
            Collision hit;
            hit.collider = car.GetComponent<Collider>();
            hit.gameObject = &car;
            hit.relativeVelocity = {0, 0, -c.speed};
            combo->OnCollisionEnter(hit);
            ASSERT_TRUE(combo->isDead()) << c.what;
            ride.Pin(c.speed);  // a measured speed, if anything wrote one, must not matter while down
        }
        ride.bike->transform().SetPosition({at.x + beside, 0.43f, at.z + c.endZ});
        ride.scene.Run(3);
        EXPECT_EQ(ride.manager->totalOvertake, c.overtakes) << c.what;
        ride.bike->transform().SetPosition({at.x + beside, 0.43f, at.z + volume.z + rider.z + 5.0f});
        ride.scene.Run(3);
        EXPECT_EQ(ride.manager->totalOvertake, c.overtakes) << c.what << ": one entry scores once";
    }
}

}  // namespace
}  // namespace ls::test
