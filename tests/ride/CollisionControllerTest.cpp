/*
 * Drives the rider's CollisionController in a loaded test ride, first its overtake combos and then
 * its crashes. Overtakes are made by calling SpawnScorePrefab, and most crashes by handing
 * OnCollisionEnter a contact built by the test, so scores and speeds are exact. Time passes just
 * when the scene is run, by frames at 60 a second or by seconds. The checks then read the score,
 * the display, the saved dollars and the state of rider and traffic. Start has to come before the
 * other helpers, because it loads the ride and finds the controller they use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "data/PrefKeys.h"
#include "data/Tags.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ride/CollisionController.h"
#include "ride/ScoreAnimation.h"
#include "rider/InputSystem.h"
#include "rider/VehicleAudio.h"
#include "support/PhysicsScene.h"
#include "support/RideFixture.h"
#include "traffic/TrafficCar.h"
#include "traffic/VehicleSpawner.h"

namespace ls::test {
namespace {

// Kept apart from the test framework's own base class, so that a test can also create several
// rides one after another as plain local objects.
struct ComboRide : RideFixture {
    CollisionController* combo = nullptr;

    // Writes the saved choices before loading, so that the ride starts up with them. It may be
    // called again in the same test; pointers taken from the earlier ride must then be looked up
    // anew.
    void Start(int driveType = 0, int dollars = 0) {
        scene.prefs->SetInt(keys::kSelectedDriveType, driveType);
        scene.prefs->SetInt(keys::kDollars, dollars);
        Load();
        combo = bike->gameObject().GetComponent<CollisionController>();
        // Thrown because a failed assertion in a helper would return to the test, which would go
        // on with a null controller.
        if (!combo) throw std::runtime_error("the test rider has no CollisionController");
        // One frame lets the components start before the test touches them.
        scene.Run(1);
    }
    // A missing image gives -1, which no expected fill equals, so the check fails with a readable
    // value and not with a null access.
    float Fill() { return combo->imageFill ? combo->imageFill->fillAmount() : -1.0f; }
    std::string ComboLabel() { return Text(combo->ComboText); }
    bool IconPlaying(const char* clip) { return manager->ComboIconAnim->IsPlaying(clip); }
    std::size_t Popups() { return scene->FindObjectsOfType<ScoreAnimation>().size(); }
    // Takes the last popup found as the newest, so it relies on objects being found in the order
    // they were made. With none up, it returns a text no label has.
    std::string NewestPopup() {
        auto popups = scene->FindObjectsOfType<ScoreAnimation>();
        return popups.empty() ? "<none>" : popups.back()->GetComponent<Label>()->text();
    }
};

// Adds the test base class to the helpers for use with TEST_F.
struct ComboFixture : ::testing::Test, ComboRide {};

TEST_F(ComboFixture, FindsItsDisplayByNameAndStartsWithAFullBar) {
    Start();
    ASSERT_TRUE(combo->canvasTransform && combo->RefTransform && combo->imageFill && combo->ComboText);
    EXPECT_EQ(combo->canvasTransform->name(), "Canvas");
    EXPECT_EQ(Fill(), 1.0f);
    EXPECT_EQ(ComboLabel(), "0X");
}

// The multiplier goes up by one with each overtake inside the window, so the base of 100 pays 100,
// 200, 300 and 400.
TEST_F(ComboFixture, FourOvertakesInOneWindowScoreOneToFourHundredAndSlideTheIconInAtTheSecond) {
    Start();
    struct Step {
        int score;
        const char* label;
        bool iconSlidesIn;
        const char* popup;
    };
    // The score column is the running total: 100, then 100 + 200, then 300 + 300, then 600 + 400.
    // The icon slides in at the second step, and by the third that animation must have finished.
    const Step steps[] = {{100, "1X", false, "+ 100"},
                          {300, "2X", true, "+ 200"},
                          {600, "3X", false, "+ 300"},
                          {1000, "4X", false, "+ 400"}};
    for (const Step& step : steps) {
        combo->SpawnScorePrefab(100);
        EXPECT_EQ(bike->currentScore, step.score) << step.label;
        EXPECT_EQ(ComboLabel(), step.label);
        EXPECT_EQ(NewestPopup(), step.popup);
        // Two frames are enough for the icon's animation to have begun, and few enough that it is
        // still playing.
        scene.Run(2);
        EXPECT_EQ(IconPlaying("IconSlideFor"), step.iconSlidesIn) << step.label;
        scene.Run(18);  // a third of a second in all: well inside the window
    }
    EXPECT_EQ(manager->totalOvertake, 4);
    EXPECT_EQ(combo->comboMax(), 4);
}

TEST_F(ComboFixture, PopupsAppearAtTheReferenceOnTheCanvasRiseAndGo) {
    Start();
    combo->SpawnScorePrefab(100);
    ScoreAnimation* popup = scene->FindObjectOfType<ScoreAnimation>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform().parent(), &combo->canvasTransform->transform());
    // drawn over the display it rises from, under every panel that covers the ride
    const Transform& canvas = combo->canvasTransform->transform();
    // Siblings are drawn in order, later ones over earlier ones, so a lower index means lying
    // underneath.
    const int at = popup->transform().GetSiblingIndex();
    for (const char* panel : {"HelpPanel", "HealthImage", "FinishMenu", "PauseMenu"}) {
        ASSERT_NE(canvas.Find(panel), nullptr) << panel;
        EXPECT_LT(at, canvas.Find(panel)->GetSiblingIndex()) << panel;
    }
    EXPECT_GT(at, canvas.Find("HUD")->GetSiblingIndex());
    Vec3 start = popup->transform().position();
    EXPECT_EQ(start, combo->RefTransform->position());
    scene.Run(30);
    Vec3 end = popup->transform().position();
    // The popup's value is its speed in units a second: in 30 frames, half a second, it rises by
    // half of it, give or take 2 percent for the frame it starts on.
    EXPECT_NEAR(end.y - start.y, popup->value / 2, popup->value * 0.02f);
    EXPECT_EQ(end.x, start.x);
    // 61 frames in all, one more than a second.
    scene.Run(31);
    EXPECT_EQ(Popups(), 0u) << "a popup lives a second";
}

TEST_F(ComboFixture, PopupsUpAtOnceStackNewestAtTheReferenceAndEachChimes) {
    scene.prefs->SetFloat(keys::kFxVolume, 0.7f);
    Start();
    // three overtakes a few frames apart: rising at the same speed from one place, they would lie on
    // top of each other
    for (int i = 0; i < 3; ++i) {
        combo->SpawnScorePrefab(100);
        scene.Run(3);
    }
    auto popups = scene->FindObjectsOfType<ScoreAnimation>();
    ASSERT_EQ(popups.size(), 3u);
    // Sorts from the lowest to the highest on screen, so that neighbours in the list are
    // neighbours in the stack.
    std::sort(popups.begin(), popups.end(), [](ScoreAnimation* a, ScoreAnimation* b) {
        return a->transform().position().y < b->transform().position().y;
    });
    EXPECT_EQ(popups[0]->GetComponent<Label>()->text(), "+ 300") << "the newest at the bottom";
    EXPECT_EQ(popups[2]->GetComponent<Label>()->text(), "+ 100");
    // The newest popup has risen for three frames since it appeared, 3/60 of its speed, and
    // nothing else has moved it.
    EXPECT_NEAR(popups[0]->transform().position().y,
                combo->RefTransform->position().y + popups[0]->value * 3 / 60, 0.01f);
    for (int i = 0; i + 1 < 3; ++i) {
        const float gap = popups[i + 1]->transform().position().y - popups[i]->transform().position().y;
        // Popups three frames apart would be just value * 3 / 60 apart by rising alone. The older
        // ones have to be pushed up until at least a line's height lies between them.
        EXPECT_GE(gap, float(popups[i]->GetComponent<Label>()->fontSize()))
            << "popups " << i << " and " << i + 1 << " are drawn over each other";
    }
    for (ScoreAnimation* popup : popups) {
        const auto* chime = popup->GetComponent<AudioSource>();
        ASSERT_NE(chime, nullptr);
        ASSERT_NE(chime->clip, nullptr);
        EXPECT_EQ(chime->clip->name, "OvertakeChime");
        EXPECT_EQ(chime->playCount(), 1u) << "one chime per overtake";
        EXPECT_FLOAT_EQ(chime->volume(), 0.7f) << "at the effects volume";
        EXPECT_EQ(chime->spatialBlend, 0.0f);
        EXPECT_LT(chime->clip->length(), 0.5f) << "short";
    }
}

// Follows a combo past its end: at 180 frames the window is still open, at 205 it has closed and
// the icon is sliding out, and at 235 the bar is full again and ready for a new combo.
TEST_F(ComboFixture, AWindowThatRunsOutResetsTheMultiplierAndSlidesTheIconOut) {
    Start();
    combo->SpawnScorePrefab(100);
    combo->SpawnScorePrefab(100);  // 2X: the icon is in
    scene.Run(3 * 60);
    EXPECT_GT(Fill(), 0.0f) << "about 3.3 s at 60 frames per second";
    scene.Run(25);
    EXPECT_EQ(ComboLabel(), "0X");
    EXPECT_TRUE(IconPlaying("IconSlideRev"));
    EXPECT_EQ(Fill(), 0.0f) << "the bar stays empty while the icon slides out";
    scene.Run(30);
    EXPECT_FALSE(manager->ComboIconAnim->isPlaying());
    EXPECT_EQ(Fill(), 1.0f);
    // The score gained, not the total, shows that the multiplier is back at one; the total still
    // holds the first combo's 300.
    int before = bike->currentScore;
    combo->SpawnScorePrefab(100);
    EXPECT_EQ(bike->currentScore - before, 100);
    EXPECT_EQ(ComboLabel(), "1X");
}

TEST_F(ComboFixture, AnOvertakeWhileTheIconSlidesOutScoresButOpensNoWindow) {
    Start();
    combo->SpawnScorePrefab(100);
    // 205 frames, about 3.4 s, is just past the window of about 3.3 s, while the bar is still
    // empty.
    scene.Run(3 * 60 + 25);
    ASSERT_EQ(Fill(), 0.0f);
    int before = bike->currentScore;
    combo->SpawnScorePrefab(100);
    EXPECT_EQ(bike->currentScore - before, 100);
    // The points are paid and the overtake is counted, yet the multiplier stays at 0, since a new
    // window cannot open until the bar is full again.
    EXPECT_EQ(ComboLabel(), "0X");
    EXPECT_EQ(manager->totalOvertake, 2);
}

// An overtake during the slide-out must leave nothing behind: no multiplier, no window and no
// pending icon. Otherwise the next combo would begin at 2X and the icon would come in one overtake
// early or late.
TEST_F(ComboFixture, AnOvertakeWhileTheIconSlidesOutDoesNotCarryIntoTheNextCombo) {
    Start();
    combo->SpawnScorePrefab(100);
    combo->SpawnScorePrefab(100);  // 2X: the icon slides out when the window ends
    scene.Run(3 * 60 + 25);
    ASSERT_TRUE(IconPlaying("IconSlideRev"));
    combo->SpawnScorePrefab(100);  // scores on its own, with no window
    // Long enough for any window wrongly opened by the last overtake to have run out as well.
    scene.Run(30 * 60);
    EXPECT_FALSE(manager->ComboIconAnim->isPlaying());
    EXPECT_EQ(Fill(), 1.0f);
    int before = bike->currentScore;
    combo->SpawnScorePrefab(100);
    EXPECT_EQ(bike->currentScore - before, 100) << "thirty seconds later a combo starts afresh";
    EXPECT_EQ(ComboLabel(), "1X");
    EXPECT_EQ(NewestPopup(), "+ 100");
    scene.Run(2);
    // The first overtake of a combo leaves the icon where it is; had the earlier one been carried
    // over, this would count as the second.
    EXPECT_FALSE(IconPlaying("IconSlideFor"));
    combo->SpawnScorePrefab(100);
    EXPECT_EQ(ComboLabel(), "2X");
    scene.Run(2);
    EXPECT_TRUE(IconPlaying("IconSlideFor")) << "the second of the new combo slides the icon in";
}

TEST_F(ComboFixture, PausingFreezesTheBarWhereItStands) {
    Start();
    combo->SpawnScorePrefab(100);
    scene.Run(60);
    scene->time().timeScale = 0.0f;
    float held = Fill();
    // Ten seconds of frames would end the window of about 3.3 s three times over if the bar did
    // not follow the time scale.
    scene.Run(10 * 60);
    EXPECT_EQ(Fill(), held);
    EXPECT_EQ(ComboLabel(), "1X");
    scene->time().timeScale = 1.0f;
    // Two seconds of game time have passed since the overtake, still inside the window. The next
    // 120 frames make it four and end it.
    scene.Run(60);
    EXPECT_EQ(ComboLabel(), "1X") << "the window goes on from where it stood";
    scene.Run(2 * 60);
    EXPECT_EQ(ComboLabel(), "0X");
}

TEST_F(ComboFixture, TheScoreStopsAtTheLargestNumberInsteadOfWrappingRound) {
    Start();
    // 50 below the largest int, so adding 100 would overflow. Signed overflow is undefined in C++,
    // so the limit has to be applied before the sum is stored.
    bike->currentScore = std::numeric_limits<int>::max() - 50;
    combo->SpawnScorePrefab(100);
    EXPECT_EQ(bike->currentScore, std::numeric_limits<int>::max());
}

// The statistic counts cars passed: it goes up by 1 each time, although the seventh overtake is
// worth seven times the points.
TEST_F(ComboFixture, EachOvertakeCountsOnceWhateverTheMultiplier) {
    Start();
    for (int i = 1; i <= 7; ++i) {
        combo->SpawnScorePrefab(100);
        EXPECT_EQ(manager->totalOvertake, i);
    }
}

}  // namespace
}  // namespace ls::test

namespace ls::test {
namespace {

// Adds contacts, cars and measurements to the ride helpers. Contacts are handed straight to the
// controller, so no physics step is needed for them and the bodies need not really touch.
struct CrashRide : ComboRide {
    /// A traffic car on its way, with a body the crash freezes.
    GameObject& Car(Vec3 position) {
        GameObject& car = scene->Instantiate(*scene.content->GetTemplate("TestCar"), position, Quat());
        // Set to driving, so that a test can see a contact stop the car.
        car.GetComponent<TrafficCar>()->isActive = true;
        return car;
    }
    /// The rider's body begins touching `other` at a relative speed of `speed`.
    void Hit(GameObject& other, float speed) { HitMoving(other, {0, 0, speed}); }
    /// The same, with the rider moving at `motion` against the other.
    void HitMoving(GameObject& other, Vec3 motion) {
        Collision c;
        c.collider = other.GetComponent<Collider>();
        c.gameObject = &other;
        // The contact carries the other body's velocity as seen from the rider, the opposite of
        // the rider's motion. The crash uses its direction as well as its length, so the sign
        // matters.
        c.relativeVelocity = motion * -1.0f;
        combo->OnCollisionEnter(c);
    }
    // A contact at 60, twice the speed above which a contact is a crash.
    void Crash() { Hit(*scene->Find("RoadSideLeft"), 60.0f); }
    // Counts how often the collision sound was started on any of the bike's audio sources, so a
    // test need not know which source plays it.
    int CollisionSounds() {
        int n = 0;
        std::vector<AudioSource*> sources;
        bike->gameObject().GetComponents(sources);
        for (AudioSource* s : sources)
            for (const OneShot& shot : s->oneShots()) n += shot.clip == combo->collisionSound;
        return n;
    }
    float X() { return bike->transform().position().x; }
    float Z() { return bike->transform().position().z; }
    /// The bike's and rider's meshes that are drawn now, of all of them.
    std::pair<int, int> LooksDrawn() {
        int drawn = 0, all = 0;
        // Looks through the whole scene and keeps the renderers that have the controller above
        // them or on the same object, which are the bike's and the rider's.
        for (MeshRenderer* r : scene->FindObjectsOfType<MeshRenderer>())
            if (r->GetComponentInParent<CollisionController>()) {
                ++all;
                drawn += r->enabled();
            }
        return {drawn, all};
    }
    /// The game's own hatchback, standing, as large as the game draws it.
    GameObject& RealCar(Vec3 position, Quat rotation = Quat()) {
        GameObject& car =
            scene->Instantiate(*scene.content->GetTemplate("TrafficCar_Hatchback"), position, rotation);
        // Not driving, so that the car stays where the test's distances expect it.
        car.GetComponent<TrafficCar>()->isActive = false;
        return car;
    }
    /// Half the car's and the rider's boxes in metres, as large as they collide.
    Vec3 CarHalf(const GameObject& car) const { return HalfSizeInMetres(BoxOn(car)); }
    Vec3 RiderHalf() const { return HalfSizeInMetres(BoxOn(bike->gameObject())); }
    /// A car standing in the rider's lane just ahead, and the rider crashed into its back and back again,
    /// a few centimetres behind it.
    GameObject& CrashIntoTheBackOfACar() {
        // Leaves the rider brought back and still passing through cars, 5 cm short of the car's
        // box.
        GameObject& car = RealCar({5, 0, 30});
        PlaceBike(5);
        Vec3 p = bike->transform().position();
        // The two half lengths added are the distance between the centres at which the boxes
        // touch; 0.05 more leaves the gap.
        bike->transform().SetPosition({p.x, p.y, 30 - CarHalf(car).z - RiderHalf().z - 0.05f});
        scene.Run(1);
        Hit(car, 60);
        scene.RunFor(respawnWait);
        return car;
    }
    // The pause of 3 s and a little over one frame of 1/60 s, so the respawn has happened while
    // the passing time after it has hardly begun.
    static constexpr double respawnWait = 3.02;
};

struct CrashFixture : ::testing::Test, CrashRide {};

// The limit itself is still a soft contact: 30.0 does not crash and 30.1 does. The road's surface
// neither crashes nor sounds, even at 80, since the rider is on it all the time.
TEST(Crash, OnlyHardContactsWithRoadOrTrafficCrash) {
    struct Case {
        const char* object;
        float speed;
        bool crash;
        bool sound;
    };
    const Case cases[] = {{"RoadSideLeft", 30.0f, false, true},
                          {"RoadSideLeft", 30.1f, true, true},
                          {"TestCar(Clone)", 30.0f, false, true},
                          {"TestCar(Clone)", 30.1f, true, true},
                          {"Road", 80.0f, false, false}};
    for (const Case& c : cases) {
        // A ride of its own for each case, because a crash leaves the rider down and would hide
        // the result of the next contact.
        CrashRide ride;
        ride.Start();
        // Gives the TestCar(Clone) cases their object; it is created in the other cases too, where
        // nothing hits it.
        ride.Car({-5, 0.75f, 30});
        GameObject* other = ride.scene->Find(c.object);
        ASSERT_NE(other, nullptr) << c.object;
        ride.Hit(*other, c.speed);
        EXPECT_EQ(ride.combo->isDead(), c.crash) << c.object << " at " << c.speed;
        EXPECT_EQ(ride.CollisionSounds() > 0, c.sound) << c.object << " at " << c.speed;
    }
}

TEST_F(CrashFixture, ACrashFreezesRiderAndTrafficAndShowsTheOverlay) {
    Start();
    GameObject& car = Car({-5, 0.75f, 30});
    Pin(0);
    Crash();
    EXPECT_TRUE(manager->healthImage->activeSelf());
    ASSERT_TRUE(combo->deadAnimation);
    EXPECT_TRUE(combo->deadAnimation->GetBool("Dead"));
    EXPECT_FALSE(bike->enabled());
    EXPECT_EQ(bike->currentSpeed, 0.0f);
    EXPECT_FALSE(bike->isThrottle);
    // Despite its name this is the number of crashes still left: it starts at 3 and each crash
    // takes one.
    EXPECT_EQ(combo->maxDead, 2);
    EXPECT_TRUE(car.GetComponent<Rigidbody>()->isKinematic);
    // 2.9 s and then 0.2 s more put the end of the 3 s pause between the two sets of checks.
    scene.RunFor(2.9);
    EXPECT_TRUE(combo->isDead());
    scene.RunFor(0.2);
    EXPECT_FALSE(combo->isDead());
    EXPECT_FALSE(manager->healthImage->activeSelf());
    EXPECT_FALSE(combo->deadAnimation->GetBool("Dead"));
    EXPECT_TRUE(bike->enabled());
    EXPECT_EQ(bike->speedFactor, 0.0f);
    // The crash makes bodies kinematic and the respawn restores what each one was before. The car
    // goes back to being moved by physics, while the test's rider, kinematic from the start, stays
    // so.
    EXPECT_FALSE(car.GetComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(bike->GetComponent<Rigidbody>()->isKinematic) << "the test rider was kinematic before";
}

TEST_F(CrashFixture, ASoftContactCostsNothingButStopsTheCarWithItsHazardLights) {
    Start();
    GameObject& car = Car({5, 0, 30});
    // 12 is well below the crash limit of 30.
    Hit(car, 12.0f);
    EXPECT_FALSE(combo->isDead());
    EXPECT_EQ(combo->maxDead, 3);
    auto* traffic = car.GetComponent<TrafficCar>();
    EXPECT_FALSE(traffic->isActive);
    EXPECT_EQ(traffic->indicatorsOn, TrafficCar::IndicatorsOn::All);
}

// Does without Start because the spawner has to be in the scene before the first frame runs; the
// steps of Start are done here by hand.
TEST_F(CrashFixture, TheSpawnerRestsWhileTheRiderIsDown) {
    scene.prefs->SetInt(keys::kSelectedDriveType, 0);
    Load();
    auto& spawner = scene->CreateObject("Spawner").AddComponent<VehicleSpawner>();
    spawner.isActive = true;
    combo = bike->gameObject().GetComponent<CollisionController>();
    scene.Run(1);
    Crash();
    EXPECT_FALSE(spawner.isActive);
    scene.RunFor(3.1);
    EXPECT_TRUE(spawner.isActive);
}

TEST_F(CrashFixture, ACrashSilencesTheEngineAndHidesTheControlsUntilTheRespawn) {
    struct Case {
        bool keyboard;
        bool controlsAfter;
    };
    // With the touch controls in use they come back after the respawn. With the keyboard chosen
    // they were hidden before the crash, and the respawn must not bring them up.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        scene.prefs->SetFloat(keys::kFxVolume, 1.0f);
        // Loads the ride afresh for each case, which is why the components are looked up after it
        // and not before the loop.
        Start();
        auto* input = scene->FindObjectOfType<InputSystem>();
        auto* sound = bike->GetComponent<VehicleAudio>();
        ASSERT_TRUE(input && sound && input->controlsParent);
        input->useKeyboard = c.keyboard;  // as the pause panel's toggle leaves it
        input->UpdateSettings();
        Crash();
        // Checked before any frame runs: the engine has to fall silent in the contact itself.
        EXPECT_EQ(sound->engineSource->volume(), 0.0f);
        scene.RunFor(1);
        EXPECT_FALSE(input->controlsParent->activeSelf());
        scene.RunFor(2.1);
        // At full effects volume the engine plays at 0.7, so this shows that its usual level is
        // restored.
        EXPECT_FLOAT_EQ(sound->engineSource->volume(), 0.7f);
        EXPECT_EQ(input->controlsParent->activeSelf(), c.controlsAfter) << "keyboard " << c.keyboard;
    }
}

TEST_F(CrashFixture, TrafficRemovedWhileTheRiderIsDownIsSkippedAtTheRespawn) {
    Start();
    GameObject& gone = Car({-5, 0.75f, 30});
    GameObject& kept = Car({15, 0.75f, 60});
    Crash();
    // The car is among those frozen by the crash, so the respawn meets a body that is gone. It has
    // to pass over it and still release the one that is left.
    scene->Destroy(&gone);
    scene.RunFor(3.1);
    EXPECT_FALSE(combo->isDead());
    EXPECT_FALSE(kept.GetComponent<Rigidbody>()->isKinematic);
}

TEST_F(CrashFixture, DriveTypeZeroRespawnsTwiceAtFiveAndEndsOnTheThirdCrashThreeSecondsLater) {
    Start(0, 500);
    for (int crash = 1; crash <= 2; ++crash) {
        // Starts from another lane, so that finding the rider at 5 afterwards proves it was moved
        // there.
        PlaceBike(-15);
        Crash();
        scene.RunFor(3.1);
        EXPECT_FALSE(combo->isDead()) << crash;
        EXPECT_EQ(X(), 5.0f) << crash;
        EXPECT_FALSE(manager->ended());
    }
    Crash();
    // The time of the contact is kept to measure the pause before the end, which must match 3 s to
    // within one frame.
    const double crashedAt = scene->time().time;
    scene.RunFor(2.9);
    EXPECT_FALSE(manager->ended());
    scene.RunFor(0.2);
    ASSERT_TRUE(manager->ended());
    EXPECT_NEAR(manager->endedAt() - crashedAt, 3.0, 1.0 / 60.0 + 1e-6);
    EXPECT_TRUE(manager->finishMenu->activeSelf());
    EXPECT_EQ(combo->maxDead, 0);
    EXPECT_EQ(combo->crashes(), 3);
    // Three crashes but two respawns: the last one leads to the result panel instead.
    EXPECT_EQ(combo->respawns(), 2);
    // Works the reward out again from the ride's final figures. The dollars must be the 500 from
    // the start plus this, so a reward paid twice would show.
    const int reward = GameManager::ComputeReward(bike->distanceTravelled, manager->totalOvertake,
                                                  bike->grandTimeTotal, bike->grandTimeTotalOppositeSide)
                           .total;
    EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), 500 + reward);
}

TEST_F(CrashFixture, DriveTypeTwoRespawnsAfterEveryCrashWhileTheCountdownGoesOn) {
    Start(kTimeTrialDriveType);
    // In this drive type 100 crashes are allowed, far more than the ten made here.
    EXPECT_EQ(combo->maxDead, 100);
    const int countdown = manager->checkpointTime;
    for (int crash = 1; crash <= 10; ++crash) {
        Crash();
        scene.RunFor(3.1);
        EXPECT_FALSE(combo->isDead()) << crash;
    }
    EXPECT_EQ(combo->respawns(), 10);
    EXPECT_FALSE(manager->ended());
    // Ten pauses of 3.1 s are 31 s, so the countdown must have lost at least 30 if it ran on while
    // the rider was down.
    EXPECT_LE(manager->checkpointTime, countdown - 30);
}

TEST_F(CrashFixture, AHardContactWhileDownChangesNothingAndARiderRidingIsNotBroughtBack) {
    Start();
    PlaceBike(-15);
    // Called while the rider is riding, it must do nothing: no move to lane 5 and no respawn
    // counted.
    combo->ReSpawnFunction();
    EXPECT_EQ(X(), -15.0f);
    EXPECT_EQ(combo->respawns(), 0);
    Crash();
    scene.RunFor(1);
    // Two more hard contacts one second into the pause. They must cost no life and must not start
    // the pause again.
    Crash();
    Hit(*scene->Find("RoadSideRight"), 90);
    EXPECT_EQ(combo->maxDead, 2);
    EXPECT_EQ(combo->crashes(), 1);
    // 3.1 s after the first contact but 2.1 s after the later ones; had those restarted the pause,
    // the rider would still be down.
    scene.RunFor(2.1);
    EXPECT_FALSE(combo->isDead()) << "the respawn comes 3 s after the first contact";
    // Long enough for a second respawn, wrongly set off by the later contacts, to have shown
    // itself.
    scene.RunFor(5);
    EXPECT_EQ(combo->respawns(), 1);
}

// Uses real physics instead of contacts made by hand, since the point is which bodies the passing
// rider still meets: not the car, but the trigger behind it.
TEST_F(CrashFixture, TheRiderComesBackPassingThroughTheCarItHitBlinking) {
    Start();
    // a rider the physics moves, as in a ride
    auto* body = bike->GetComponent<Rigidbody>();
    // The test's rider is kinematic by default and would not be moved by the velocity set further
    // down.
    body->SetKinematic(false);
    const GameObject& hit = CrashIntoTheBackOfACar();
    ASSERT_FALSE(combo->isDead());
    ASSERT_EQ(X(), 5.0f) << "back in the lane of the car it hit, right behind it";
    // Where the rider's centre is once its back has left the car's front: the car's centre plus
    // both half lengths.
    const float beyond = hit.transform().position().z + CarHalf(hit).z + RiderHalf().z;
    EXPECT_TRUE(combo->isGhost());
    ASSERT_FALSE(body->isKinematic);
    // a trigger in its way, as the road's segments have: the passing rider still reaches it
    GameObject& gate = scene->CreateObject("Gate");
    gate.transform().SetPosition({5, 0.75f, 45});
    AddBox(gate, {4, 3, 1}, {}, true);
    auto& gateProbe = gate.AddComponent<PhysicsProbe>();
    // the rider rides on into the car at a speed that would crash it
    scene.Run(1);
    // 40 is above the crash limit of 30, so a contact with the car would count as a second crash.
    body->SetVelocity({0, 0, 40});
    bool blinked = false;
    for (int frame = 0; frame < 60; ++frame) {
        scene.Run(1);
        auto [drawn, all] = LooksDrawn();
        // Blinking hides every mesh of bike and rider at once, so a single frame with none drawn
        // is enough. The count of all meshes guards against a ride that has none.
        blinked |= all > 0 && drawn == 0;
    }
    EXPECT_GT(Z(), beyond) << "through the car";
    EXPECT_EQ(combo->crashes(), 1) << "no second crash into the car it hit";
    EXPECT_FALSE(combo->isDead());
    EXPECT_TRUE(blinked) << "the passing rider blinks";
    EXPECT_EQ(gateProbe.enters.size(), 1u) << "triggers still see the passing rider";
    // With the 61 frames before it, this makes a little over 2.2 s since the respawn, past the two
    // seconds of passing.
    scene.RunFor(1.2);
    EXPECT_FALSE(combo->isGhost()) << "two seconds after the respawn the rider is solid again";
    auto [drawn, all] = LooksDrawn();
    // The blinking must end with the looks shown, not in a frame where they are hidden.
    EXPECT_EQ(drawn, all);
    EXPECT_GT(all, 0);
    // solid again, for real: it runs into the next car in its way
    Car({5, 0.75f, Z() + 6}).GetComponent<TrafficCar>()->isActive = false;
    body->SetVelocity({0, 0, 40});
    scene.Run(30);
    EXPECT_EQ(combo->crashes(), 2) << "and crashes into the next car";
}

// The passing rider ignores cars by their layer, so a kind of traffic left on another layer would
// still stop or crash it. The tag is checked along with it on the same copies.
TEST(Crash, EveryKindOfTrafficIsOnTheLayerTheRiderPassesThrough) {
    RideFixture ride;
    ride.Load();
    for (const char* kind :
         {"TrafficCar_Bus", "TrafficCar_Estate", "TrafficCar_Hatchback", "TrafficCar_Pickup",
          "TrafficCar_Saloon", "TrafficCar_Taxi", "TrafficCar_Van", "TrafficCar_Police"}) {
        const auto t = ride.scene->content().GetTemplate(kind);
        ASSERT_NE(t, nullptr) << kind;
        GameObject& car = ride.scene->Instantiate(*t, {0, 0, 500}, Quat());
        EXPECT_EQ(car.layer(), layers::kTraffic) << kind;
        EXPECT_TRUE(car.CompareTag(tags::kTrafficCar)) << kind;
    }
}

// The passing time alone does not make the rider solid again; it must also be clear of cars. Each
// case first overstays the time inside the car and then leaves it in another direction.
TEST(Crash, TheRiderStaysPassingWhileItIsStillInsideACar) {
    // where the passing rider goes once it has stayed inside the car it hit: 30 cm clear of the car's
    // box behind, beside or ahead of it, as large as the boxes collide
    struct Case {
        const char* what;
        Vec3 side;  // which way from the car's centre
    };
    for (const Case c :
         {Case{"behind it", {0, 0, -1}}, Case{"beside it", {1, 0, 0}}, Case{"ahead of it", {0, 0, 1}}}) {
        CrashRide ride;
        ride.Start();
        const GameObject& car = ride.CrashIntoTheBackOfACar();
        const Vec3 centre = car.transform().position();
        const Vec3 p = ride.bike->transform().position();
        ride.bike->transform().SetPosition({centre.x, p.y, centre.z});  // right inside the car
        // Longer than the two seconds of passing, so what keeps the rider passing now is the car
        // round it.
        ride.scene.RunFor(3);
        EXPECT_TRUE(ride.combo->isGhost()) << c.what << ": it would crash the moment it became solid";
        // The distance between the centres along each axis at which the boxes are 0.3 m apart.
        const Vec3 reach = ride.CarHalf(car) + ride.RiderHalf() + Vec3{0.3f, 0.3f, 0.3f};
        // The side is 1 or -1 along one axis and 0 along the other, so the rider leaves the car
        // along that axis and stays level with its centre on the other.
        ride.bike->transform().SetPosition(
            {centre.x + c.side.x * reach.x, p.y, centre.z + c.side.z * reach.z});
        ride.scene.RunFor(0.25);
        EXPECT_FALSE(ride.combo->isGhost()) << c.what;
        EXPECT_EQ(ride.combo->crashes(), 1) << c.what;
        auto [drawn, all] = ride.LooksDrawn();
        EXPECT_EQ(drawn, all) << c.what;
    }
}

// Each case puts the rider's box somewhere in or near the car's, reports a crash with a given
// motion and checks where the rider is left, both at once and after the respawn.
TEST(Crash, ACrashLeavesTheRiderJustClearOfWhatItHitInsteadOfInsideIt) {
    // the game's hatchback and bike, as large as they collide: the crash puts the rider back along its
    // motion until the boxes are 0.3 m apart
    Vec3 reach;  // from the car's centre to the rider's where the boxes touch
    {
        // A ride used just for measuring and gone at the end of this block. The sizes come from
        // the game's templates, so the cases stay right when a car or bike changes size.
        CrashRide probe;
        probe.Start();
        reach = probe.CarHalf(probe.RealCar({5, 0, 500})) + probe.RiderHalf();
    }
    struct Case {
        const char* what;
        bool facingTheRider;
        Vec3 riderFromCar;  // where the crash found the rider's centre
        Vec3 motion;        // the rider's velocity against the car's
        Vec3 expected;      // where it lies
    };
    // The rider's centre behind the car with 0.3 m between the boxes.
    const float behind = -reach.z - 0.3f;
    // In the first case the rider is 2.3 m into the car and goes back 2.6 m to leave the 0.3 m
    // gap. At the corner it is 0.2 m in from the side and 0.8 m from the back, yet it goes back
    // 1.1 m along its motion and not out by the shorter way. In the last case the boxes are
    // already 0.1 m apart, so it stays where it is, although that is less than 0.3 m.
    const Case cases[] = {
        {"deep into the back", false, {0, 0, -reach.z + 2.3f}, {0, 0, 60}, {0, 0, behind}},
        {"into the back corner",
         false,
         {reach.x - 0.2f, 0, -reach.z + 0.8f},
         {0, 0, 60},
         {reach.x - 0.2f, 0, behind}},
        {"head-on into a car facing it", true, {0, 0, -reach.z + 1.8f}, {0, 0, 60}, {0, 0, behind}},
        // 0.2 m into its side, moving five times as fast across as along: 0.5 m back across, 0.1 m along
        {"steering into its side", false, {reach.x - 0.2f, 0, 0.5f}, {-40, 0, 8}, {reach.x + 0.3f, 0, 0.4f}},
        {"touching its back from outside",
         false,
         {0, 0, -reach.z - 0.1f},
         {0, 0, 60},
         {0, 0, -reach.z - 0.1f}},
    };
    for (const Case& c : cases) {
        CrashRide ride;
        ride.Start();
        const Vec3 car{5, 0, 30};
        // Turned by 180 degrees the car's box covers the same space, but its own axes point the
        // other way, which shows that the car's rotation is taken into account.
        GameObject& hit = ride.RealCar(car, c.facingTheRider ? Quat::Euler(0, 180, 0) : Quat());
        const float y = ride.bike->transform().position().y;
        ride.bike->transform().SetPosition({car.x + c.riderFromCar.x, y, car.z + c.riderFromCar.z});
        ride.HitMoving(hit, c.motion);
        ASSERT_TRUE(ride.combo->isDead()) << c.what;
        const Vec3 at = ride.bike->transform().position();
        EXPECT_NEAR(at.x, car.x + c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(at.z, car.z + c.expected.z, 1e-3f) << c.what;
        // Compared exactly: the rider is moved back along the road and sideways, not up or down.
        EXPECT_EQ(at.y, y) << c.what;
        // Taken after the crash has moved the rider, so the later comparison covers the pause and
        // the respawn.
        const float distance = ride.bike->distanceTravelled;
        ride.scene.RunFor(3.1);
        ASSERT_FALSE(ride.combo->isDead()) << c.what;
        EXPECT_NEAR(ride.bike->transform().position().z, car.z + c.expected.z, 1e-3f)
            << c.what << ": it comes back level with where it lay";
        EXPECT_NEAR(ride.bike->distanceTravelled, distance, 1e-3f)
            << c.what << ": being put back is no distance ridden";
    }
}

TEST_F(CrashFixture, TheDisplayShowsTheLivesLeftAndEachCrashTakesOne) {
    Start();
    GameObject* lives = scene->Find("Lives");
    ASSERT_NE(lives, nullptr);
    auto* label = lives->GetComponentInChildren<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(lives->activeInHierarchy());
    EXPECT_EQ(label->text(), "\u2665 \u2665 \u2665");
    // A full heart is a life left and a hollow one a life lost, and they empty from the right.
    const char* afterCrash[] = {"\u2665 \u2665 \u2661", "\u2665 \u2661 \u2661", "\u2661 \u2661 \u2661"};
    for (const char* expected : afterCrash) {
        Crash();
        // Read without running a frame, so the contact itself has to update the display.
        EXPECT_EQ(label->text(), expected);
        scene.RunFor(3.1);
        EXPECT_EQ(label->text(), expected) << "the respawn gives no life back";
    }
    // The third crash leads to the end of the ride, so the last wait sees no respawn and the
    // display keeps its empty hearts.
    EXPECT_TRUE(manager->ended());
}

// In this drive type a crash does not cost the ride, so the lives are hidden at the start, and
// neither crash nor respawn may show them.
TEST_F(CrashFixture, TheTimeTrialShowsNoLives) {
    Start(kTimeTrialDriveType);
    Transform* hud = combo->canvasTransform->transform().Find("HUD");
    Transform* lives = hud ? hud->Find("Lives") : nullptr;
    ASSERT_NE(lives, nullptr);
    EXPECT_FALSE(lives->gameObject().activeSelf());
    Crash();
    scene.RunFor(3.1);
    EXPECT_FALSE(lives->gameObject().activeSelf());
}

// Each respawn starts the scoring again. If the routine from before the crash went on as well, six
// respawns would leave several running side by side and the score would climb too fast.
TEST_F(CrashFixture, OneDistanceScoreRunsAfterAnyNumberOfRespawns) {
    Start();
    // Raised so that the six crashes do not end the ride.
    combo->maxDead = 100;
    for (int crash = 0; crash < 6; ++crash) {
        Pin(0);
        Crash();
        scene.RunFor(3.1);
    }
    ASSERT_EQ(combo->respawns(), 6);
    bike->speedFactor = bike->moveSpeed;
    bike->SetEnabled(false);  // holds the drive where the test put it
    Pin(50);
    const int before = bike->currentScore;
    scene.Run(62);
    // one routine: a tick every 0.25 s plus a frame, so four or five in a second
    EXPECT_GE(bike->currentScore - before, 3);
    // Two routines at once would add at least about six in this time, so the upper bound is what
    // catches a leftover one.
    EXPECT_LE(bike->currentScore - before, 5);
}

TEST_F(CrashFixture, ACrashPauseEndingAfterTheCountdownEndedPaysOnce) {
    // a drive type outside the list counts down and ends on the last crash as well
    Start(4, 100);
    // The next crash is the last one, so its pause would end the ride after 3 s, while the
    // countdown set below ends it sooner. Both ends want to pay the reward, and just the first
    // may.
    combo->maxDead = 1;
    manager->checkpointTime = 1;
    Crash();
    scene.RunFor(2.1);
    ASSERT_TRUE(manager->ended()) << "the countdown ended the ride during the crash pause";
    // What the player owns after the first end; nothing that follows may change it.
    const int paid = scene.prefs->GetInt(keys::kDollars);
    EXPECT_GT(paid, 100 - 1);
    scene->time().timeScale = 1.0f;  // an interstitial closed behind the result panel
    // About 0.9 s of the crash pause is left, so five seconds take it well past its end.
    scene.RunFor(5);
    EXPECT_EQ(scene.prefs->GetInt(keys::kDollars), paid);
}

}  // namespace
}  // namespace ls::test
