/*
 * Steps a bike through frames of a sixtieth of a second and reads back its labels, timers, score,
 * steering, drive and forward probe. Fixture tests load a ride, usually pin a speed, set fields on
 * the bike, run some frames and then compare. The label tests call the static formatters without a
 * scene, and the template tests build a scene over a temporary directory. Preferences are stored
 * before the ride is loaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "data/PrefKeys.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "support/RideFixture.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

struct BikeFixture : ::testing::Test, RideFixture {
    // Stores the road and the steering speed before loading, then runs one frame, so a test begins
    // with a ride already under way.
    void Start(int wayId = 0) {
        scene.prefs->SetInt(keys::kWayId, wayId);
        scene.prefs->SetFloat(keys::kSteerSpeed, 14.0f);
        Load();
        scene.Run(1);
    }
    std::string HighSpeed() { return Text(manager->total100OverTime); }
    std::string Oncoming() { return Text(manager->OppositeSide); }
    // A missing icon counts as not sliding instead of being dereferenced.
    bool Sliding(const Ref<Animation>& icon, const char* clip) { return icon && icon->IsPlaying(clip); }
};

TEST(BikeLabels, SpeedAndDistanceFormats) {
    EXPECT_EQ(BikeController::SpeedLabel(87.6f), "87 KMH");
    EXPECT_EQ(BikeController::SpeedLabel(0.0f), "0 KMH");
    // Metres are cut off, not rounded: 57.9 gives 0.057 and 999.9 stays at 0.999. From 1000 m on
    // the label has two decimals, padded with a zero where needed, as in 3.05.
    const std::pair<float, const char*> distances[] = {
        {0.0f, "0.000 KM"},   {57.9f, "0.057 KM"},    {999.9f, "0.999 KM"}, {1000.0f, "1.00 KM"},
        {1234.5f, "1.23 KM"}, {12345.0f, "12.34 KM"}, {3050.0f, "3.05 KM"}};
    for (auto [metres, text] : distances) EXPECT_EQ(BikeController::DistanceLabel(metres), text) << metres;
}

TEST(BikeLabels, AbsurdValuesShowZeroOrTheLargestNumber) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (auto [speed, text] :
         {std::pair{kNaN, "0 KMH"}, std::pair{kInf, "0 KMH"}, std::pair{1e30f, "9223372036854775807 KMH"}})
        EXPECT_EQ(BikeController::SpeedLabel(speed), text) << speed;
    // The metres stop at the largest signed 64-bit number, 9223372036854775807. Divided by 1000
    // that leaves 807 m, which two cut-off decimals show as .80.
    for (auto [metres, text] : {std::pair{kNaN, "0.000 KM"}, std::pair{kInf, "0.000 KM"},
                                std::pair{-5.0f, "0.000 KM"}, std::pair{1e30f, "9223372036854775.80 KM"}})
        EXPECT_EQ(BikeController::DistanceLabel(metres), text) << metres;
}

TEST(BikeFields, ATemplateSetsTheProbeColourAndCopiesKeepIt) {
    TempDir dir;
    // The template is on disk before the scene is built over the directory that holds it.
    std::filesystem::create_directories(dir.path() / "templates");
    std::ofstream(dir.path() / "templates" / "RedBike.json")
        << R"({"name": "RedBike", "components": [{"type": "BikeController", "rayColor": [1, 0, 0]}]})";
    TestScene scene(dir.path());
    GameObject& copy = scene->Instantiate(*scene->content().GetTemplate("RedBike"));
    EXPECT_EQ(copy.GetComponent<BikeController>()->rayColor, Color::Red());
}

TEST_F(BikeFixture, WritesSpeedAndDistanceLabelsEveryFrame) {
    Start();
    Pin(87.6f);
    // The distance label changes only at 1240 m, so the little the bike may move in the next frame
    // does not show.
    bike->distanceTravelled = 1234.5f;
    scene.Run(1);
    EXPECT_EQ(Text(manager->currentSpeedText), "87 KMH");
    // The bike's own label has another unit text than the manager's, and its trailing space is
    // part of the comparison.
    EXPECT_EQ(Text(bike->speedText), "87 KM ");
    EXPECT_EQ(Text(manager->distanceText), "1.23 KM");
}

TEST_F(BikeFixture, DistanceAddsTheStraightLineMoveOfEveryFrame) {
    Start();
    float before = bike->distanceTravelled;
    Vec3 p = bike->transform().position();
    // 3 m across and 4 m along make 5 m in a straight line; forward progress alone would add 4,
    // and the two moves summed would add 7.
    bike->transform().SetPosition({p.x + 3, p.y, p.z + 4});
    scene.Run(1);
    EXPECT_NEAR(bike->distanceTravelled - before, 5.0f, 1e-4);
}

TEST_F(BikeFixture, HighSpeedTimerShowsTheStretchAndSlidesTheIconInAfterOneSecond) {
    Start();
    Pin(101);
    // Thirty frames are half a second, short of the full second the icon waits for.
    scene.Run(30);
    EXPECT_EQ(HighSpeed(), "0.5s");
    EXPECT_FALSE(Sliding(manager->SecondIconAnim, "IconSlideFor"));
    // sixty frame times summed in single precision fall a hair short of 1.0: the icon comes a frame later
    scene.Run(31);
    EXPECT_EQ(HighSpeed(), "1.0s");
    EXPECT_TRUE(Sliding(manager->SecondIconAnim, "IconSlideFor"));
    EXPECT_NEAR(bike->grandTimeTotal, 1.0f, 0.02f);

    // exactly 100 neither counts nor resets
    Pin(100);
    float before = bike->grandTimeTotal;
    scene.Run(10);
    EXPECT_EQ(HighSpeed(), "1.0s");
    EXPECT_EQ(bike->grandTimeTotal, before);

    // every frame at 100 started a check one frame on; the one pending resets as soon as it is below
    Pin(99);
    scene.Run(1);
    EXPECT_EQ(HighSpeed(), "0s");
    EXPECT_TRUE(Sliding(manager->SecondIconAnim, "IconSlideRev"));
    // The reset clears only the stretch on the label; the ride's total keeps its second.
    EXPECT_EQ(bike->grandTimeTotal, before);
}

TEST_F(BikeFixture, OncomingTimerCountsOnlyOnTheTwoWayRoadLeftOfCentreAboveSixty) {
    struct Case {
        int way;
        float x, speed;
        bool counts;
    };
    // The first case meets all the conditions and the others each miss one: a speed of exactly 60,
    // a place only half a metre left of the centre, the other road, and the right-hand side.
    for (Case c : {Case{1, -5, 61, true}, Case{1, -5, 60, false}, Case{1, -0.5f, 61, false},
                   Case{0, -5, 200, false}, Case{1, 5, 200, false}}) {
        // A new ride for each case keeps time counted in one from showing up in the next, and lets
        // the road be chosen before loading.
        RideFixture ride;
        ride.scene.prefs->SetInt(keys::kWayId, c.way);
        ride.Load();
        ride.scene.Run(1);
        ride.PlaceBike(c.x);
        ride.Pin(c.speed);
        ride.scene.Run(30);
        EXPECT_EQ(ride.bike->grandTimeTotalOppositeSide > 0.0f, c.counts)
            << "way " << c.way << " x " << c.x << " speed " << c.speed;
    }
}

TEST_F(BikeFixture, AShortOncomingStretchIsKeptAndTheNextOneContinuesFromIt) {
    Start(1);
    Pin(80);
    PlaceBike(-5);
    scene.Run(42);  // 0.7 s
    EXPECT_EQ(Oncoming(), "0.7s");
    PlaceBike(5);
    scene.Run(30);
    EXPECT_EQ(Oncoming(), "0.7s");
    PlaceBike(-5);
    // 42 + 17 = 59 frames are just short of a second; the two that follow make 61 and bring the
    // icon in.
    scene.Run(17);
    EXPECT_FALSE(Sliding(manager->OppositeAnim, "IconSlideFor"));
    scene.Run(2);
    EXPECT_EQ(Oncoming(), "1.0s");
    EXPECT_TRUE(Sliding(manager->OppositeAnim, "IconSlideFor"));
}

TEST_F(BikeFixture, LeavingTheOncomingLaneAfterTheIconResetsOneFrameLaterEvenWhenBack) {
    Start(1);
    Pin(80);
    PlaceBike(-5);
    // Seventy frames are past the second, so the icon is in and leaving the lane now leads to a
    // reset, unlike after a shorter stretch.
    scene.Run(70);
    PlaceBike(5);
    scene.Run(1);
    PlaceBike(-5);
    scene.Run(1);
    EXPECT_TRUE(Sliding(manager->OppositeAnim, "IconSlideRev"));
    // the reset happened, and the frame back in the lane counted from zero
    EXPECT_EQ(Oncoming(), "0s");
    // A reset writes 0s and counting writes one decimal, so the label tells them apart: the few
    // hundredths counted since then read 0.0s.
    scene.Run(1);
    EXPECT_EQ(Oncoming(), "0.0s");
}

TEST_F(BikeFixture, DistanceScoreNeedsThirtyFiveAndCountsDoubleAboveOneHundred) {
    Start();
    bike->speedFactor = bike->moveSpeed;  // a tick every 0.25 s plus a frame
    Pin(34.9f);
    scene.Run(120);
    EXPECT_EQ(bike->currentScore, 0);
    Pin(35);
    scene.Run(120);
    int atThirtyFive = bike->currentScore;
    // A tick every 16 frames gives seven in 120; six allows for where in the wait the window
    // begins.
    EXPECT_GE(atThirtyFive, 6);
    EXPECT_EQ(Text(manager->scoreText), std::to_string(atThirtyFive));
    Pin(100);
    scene.Run(120);
    int ticksAtHundred = bike->currentScore - atThirtyFive;
    Pin(101);
    scene.Run(120);
    int pointsAboveHundred = bike->currentScore - atThirtyFive - ticksAtHundred;
    // Above 100 a tick is worth two points, so the gain cannot be odd. The tolerance of 2 below is
    // one tick more or less in the window.
    EXPECT_EQ(pointsAboveHundred % 2, 0);
    EXPECT_NEAR(pointsAboveHundred, 2 * ticksAtHundred, 2);
}

TEST_F(BikeFixture, DistanceScoreWaitsWhileTheThrottleDriveIsZero) {
    Start();
    bike->speedFactor = 0;
    Pin(150);
    scene.Run(120);
    EXPECT_EQ(bike->currentScore, 0);
    bike->speedFactor = 10 * bike->moveSpeed;
    scene.Run(60);
    // More than 20 points at two a tick means at least eleven ticks in a second, where the base
    // drive gives about four: a higher drive shortens the wait.
    EXPECT_GT(bike->currentScore, 20);
}

TEST_F(BikeFixture, AfterAStallThePointComesAsTheThrottleBuildsTheDriveUp) {
    Start();
    bike->speedFactor = 0;
    Pin(150);
    scene.Run(60);
    EXPECT_EQ(bike->currentScore, 0);
    // from 0 the throttle adds 5000 a frame: the wait follows the drive, not its first small value
    bike->isThrottle = true;
    scene.Run(60);
    // At 5000 a frame the drive passes the base of 165000 after 33 frames, which leaves time in
    // the second for two ticks of two points.
    EXPECT_GE(bike->currentScore, 4);
}

TEST_F(BikeFixture, ABikeStartingAwayFromTheOriginShowsNoSpeedOnItsFirstStep) {
    // Load is used without Start, whose frame would already have run the bike's first step before
    // it is moved. Measured from the origin, 1000 m in one frame would be an enormous speed and
    // would start the high-speed timer.
    Load();
    pin->SetEnabled(false);  // the measured speed itself is under test
    Vec3 p = bike->transform().position();
    bike->transform().SetPosition({p.x, p.y, 1000});
    scene.Run(30);
    EXPECT_EQ(bike->currentSpeed, 0.0f);
    EXPECT_EQ(bike->grandTimeTotal, 0.0f);
    EXPECT_EQ(Text(manager->currentSpeedText), "0 KMH");
}

TEST_F(BikeFixture, StartingTheScoreAgainReplacesTheRunningOne) {
    Start();
    for (int i = 0; i < 3; ++i) bike->StartScoreIncrement();
    EXPECT_TRUE(bike->IsRoutineRunning("ScoreIncrement"));
    bike->speedFactor = bike->moveSpeed;
    // Between 35 and 100 a tick is worth one point, so the score counts ticks; four routines side
    // by side would reach about sixteen.
    Pin(50);
    scene.Run(62);
    // one routine: a tick every 0.25 s plus a frame, so four or five in a second
    EXPECT_GE(bike->currentScore, 3);
    EXPECT_LE(bike->currentScore, 5);
}

TEST_F(BikeFixture, SteeringStaysInsideTheRoadAndOnlyTheBodyLeans) {
    Start();
    Quat held = bike->transform().rotation();
    bike->steerInput = 1;
    // Three seconds at some 32 m/s would carry the bike far past the edge, so it ends exactly on
    // the limit. The lean is then read with the steering still held.
    scene.Run(180);
    Vec3 p = bike->transform().position();
    EXPECT_FLOAT_EQ(p.x, 19.5f);
    EXPECT_EQ(bike->transform().rotation(), held);
    float lean = Quat::Angle(bike->carBody->rotation(), bike->parentCar->rotation());
    // settles where the per-frame lean equals the per-frame return: about 5.6 degrees at 60 frames
    EXPECT_NEAR(lean, 5.6f, 0.3f);
    bike->steerInput = -1;
    scene.Run(180);
    EXPECT_FLOAT_EQ(bike->transform().position().x, -19.5f);
}

TEST_F(BikeFixture, SteeringMovesSidewaysAtAboutThirtyTwoMetresASecond) {
    Start();
    // From -15, one second of steering ends near 17, inside the limit of 19.5, so the edge does
    // not cut the measured half second short.
    PlaceBike(-15);
    scene.Run(1);
    bike->steerInput = 1;
    scene.Run(30);
    float x0 = bike->transform().position().x;
    scene.Run(30);
    EXPECT_NEAR((bike->transform().position().x - x0) / 0.5f, 32.0f, 0.5f);
}

TEST_F(BikeFixture, ThrottleRaisesTheDriveToTenTimesTheBaseAndBrakingDecaysItToTheBase) {
    Start();
    const float base = bike->moveSpeed;
    const float dt = 1.0f / 60.0f;
    bike->isThrottle = true;
    scene.Run(600);
    EXPECT_GE(bike->speedFactor, 10 * base);
    // The drive may pass its limit by one frame's step, 300000 / 60 = 5000 here and 3000000 / 60 =
    // 50000 below the base when braking. The added 1 covers rounding.
    EXPECT_LE(bike->speedFactor, 10 * base + 300000 * dt + 1);
    EXPECT_TRUE(bike->handANim->IsPlaying("Throttle"));
    bike->isThrottle = false;
    bike->isBrake = true;
    scene.Run(120);
    EXPECT_LE(bike->speedFactor, base);
    EXPECT_GE(bike->speedFactor, base - 3000000 * dt - 1);
    // throttle wins over the brake
    bike->isThrottle = true;
    // The brake is still on from the step before, so both controls are held in this frame.
    float before = bike->speedFactor;
    scene.Run(1);
    EXPECT_GT(bike->speedFactor, before);
}

TEST_F(BikeFixture, AHandWithoutClipsIsReportedOnceNotEveryFrame) {
    Start();
    GameObject& hand = scene->CreateObject("BareHand");
    bike->handANim = MakeRef(&hand.AddComponent<Animation>());
    Log::StartCapture();
    bike->isThrottle = true;
    scene.Run(60);
    bike->isThrottle = false;
    scene.Run(10);
    std::string log = Log::StopCapture();
    std::size_t lines = 0;
    // The search resumes one character after the last match, so repeated reports are all counted.
    for (std::size_t at = log.find("no clip 'Throttle'"); at != std::string::npos;
         at = log.find("no clip 'Throttle'", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_NE(log.find("'BareHand' has no clip 'Throttle' (it has no clips)"), std::string::npos) << log;
}

TEST_F(BikeFixture, CoastingDecaysSlowlyToTheBase) {
    Start();
    const float base = bike->moveSpeed;
    bike->speedFactor = 2 * base;
    scene.Run(60);
    // That is about 916 a frame, against 50000 when braking. The drive ends near 275000, still
    // above the base, so the limit does not affect the measured rate.
    EXPECT_NEAR(bike->speedFactor, 2 * base - 54982.0f, 10.0f);
}

// The catalog's drive (content/catalog.json) replaces the template's; a bike outside it, or at a place the
// catalog does not have, keeps the template's.
TEST(BikeFields, TheBaseDriveIsTheCatalogsForTheBikeRiddenElseTheTemplates) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "templates");
    std::ofstream(dir.path() / "templates" / "SlowBike.json")
        << R"({"template": "BikeBase", "name": "SlowBike", "set": {"BikeController.moveSpeed": 1000}})";
    // The catalog has places 0 to 3; 4 is one past its end and -1 is outside it. The template's
    // 1000 matches no catalog drive, so the result shows which source was used.
    for (auto [catalogBike, drive] :
         {std::pair{0, 165000.0f}, std::pair{1, 180000.0f}, std::pair{2, 200000.0f}, std::pair{3, 220000.0f},
          std::pair{4, 1000.0f}, std::pair{-1, 1000.0f}}) {
        TestScene scene(dir.path());
        GameObject& copy = scene->Instantiate(*scene->content().GetTemplate("SlowBike"));
        auto* bike = copy.GetComponent<BikeController>();
        // The place has to be set before the first frame, after which the drive is compared.
        bike->catalogBike = catalogBike;
        scene.Run(1);
        EXPECT_EQ(bike->moveSpeed, drive) << catalogBike;
    }
}

TEST_F(BikeFixture, ARideOutsideTheCatalogKeepsTheTemplatesDrive) {
    Load();
    EXPECT_EQ(bike->gameObject().name(), "TestBike(Clone)");
    scene.Run(1);
    EXPECT_EQ(bike->catalogBike, -1);
    // The catalog's bike 0 has the same drive, so the -1 above is what shows that the value is the
    // template's.
    EXPECT_EQ(bike->moveSpeed, 165000.0f);  // the template's value
}

TEST_F(BikeFixture, ForwardProbeRunsEveryIntervalAndRemembersItsLastHit) {
    Start();
    GameObject& wall = scene->CreateObject("Wall");
    // The box is 1 m thick, so its near face, where the probe hits, is 39.5 m ahead of the bike's
    // position.
    wall.transform().SetPosition(bike->transform().position() + Vec3{0, 0.6f, 40});
    auto& box = wall.AddComponent<BoxCollider>();
    box.size = {10, 4, 1};
    // The probe does not run in every frame; a quarter of a second gives it time to run again,
    // both here and after the wall is gone.
    scene.Run(15);
    EXPECT_EQ(bike->rayColor, Color::Red());
    EXPECT_EQ(bike->hitInfo.gameObject.get(), &wall);
    EXPECT_NEAR(bike->hitInfo.distance, 37.55f, 0.6f);
    scene->Destroy(&wall);
    scene.Run(15);
    EXPECT_EQ(bike->rayColor, Color::Green());
}

}  // namespace
}  // namespace ls::test
