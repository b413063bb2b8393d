// The one way in: a session assembles the engine for its mode (its services in the order the frame calls
// them, the sound only where it is heard or recorded), seeds the store of a ride started directly and
// starts the boot scene; the tests' variant hands the engine their fakes and seeds nothing.

#include "app/Session.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/PlayerData.h"
#include "data/PrefKeys.h"
#include "menus/MainMenu.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/SdlInput.h"
#include "platform/net/HttpClient.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/Renderer.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/shell/Shell.h"
#include "ride/GameManager.h"
#include "rider/Autopilot.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

/// A stand-in service that writes down when the engine calls it.
class FakeService : public EngineService {
  public:
    // The log is held by reference, so the test's vector must outlive the service. Several fakes
    // can share one log, which is how the order of calls between them becomes visible.
    explicit FakeService(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void Attach(Engine&) override { log_.push_back(name_ + " attached"); }
    void BeginFrame(Engine&) override { log_.push_back(name_ + " frame"); }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Each test gets its own data directory, so its store starts fresh, and a fixed seed. The scene is
// left unset for the session to choose unless the test names one.
RideOptions Options(const TempDir& dir) {
    RideOptions options;
    options.dataDir = dir.path() / "data";
    options.seed = 42;
    return options;
}

TEST(Session, HeadlessStartsTheStartSceneWhichLoadsTheGarageThatSeedsTheStore) {
    TempDir dir;
    Session session(SessionMode::Headless, Options(dir));
    EXPECT_EQ(session.options().scene, "Start");
    std::unique_ptr<Engine> engine = session.StartEngine();
    EXPECT_EQ(engine->sceneName(), "Start");
    // the garage's main menu seeds a fresh store, not the session
    EXPECT_FALSE(session.prefs()->Find(keys::kFirstRun).has_value());
    // The bound of 600 frames, 10 seconds of game time, turns a garage that never loads into a
    // failed assertion below rather than an endless loop.
    for (int frame = 0; frame < 600 && engine->sceneName() != "Garage"; ++frame) engine->RunFrame(1.0f / 60);
    ASSERT_EQ(engine->sceneName(), "Garage");
    // The loop ends as soon as the scene's name changes; one more frame gives the menu a turn to
    // run before its effects are checked.
    engine->RunFrame(1.0f / 60);
    EXPECT_NE(engine->FindObjectOfType<MainMenu>(), nullptr);
    EXPECT_EQ(session.prefs()->GetInt(keys::kFirstRun), keys::kYes);
    EXPECT_EQ(session.prefs()->GetInt(keys::kDollars), kStartingBalance);
    // Compares addresses: the engine must use the session's own store, not a copy with equal
    // values.
    EXPECT_EQ(&engine->prefs(), session.prefs().get());
    EXPECT_EQ(engine->FindObjectOfType<Autopilot>(), nullptr) << "nobody asked for the autopilot";
    // headless: no window, no input pump, no renderer, no sound
    EXPECT_EQ(engine->FindService<SdlInput>(), nullptr);
    EXPECT_EQ(engine->FindService<Renderer>(), nullptr);
    EXPECT_EQ(engine->FindService<AudioDevice>(), nullptr);
    EXPECT_EQ(session.sound(), nullptr);
    // the doors to the system, in their null versions
    EXPECT_NE(engine->FindService<HttpClient>(), nullptr);
    EXPECT_NE(engine->FindService<Shell>(), nullptr);
    EXPECT_NE(engine->FindService<AdNetwork>(), nullptr);
    EXPECT_NE(engine->FindService<AnalyticsSink>(), nullptr);
}

TEST(Session, HandsTheEngineTheCallersServicesAndPutsTheAutopilotOnForEveryRide) {
    TempDir dir;
    RideOptions options = Options(dir);
    options.autopilot = true;
    options.retry = true;
    options.scene = "Level2";
    Session session(SessionMode::Headless, options);
    std::vector<std::string> log;
    session.AddService(std::make_shared<FakeService>(log, "first"));
    session.AddService(std::make_shared<FakeService>(log, "second"));
    std::unique_ptr<Engine> engine = session.StartEngine();
    // Services are attached while the engine is being started, in the order they were added and
    // before any frame has run.
    EXPECT_EQ(log, (std::vector<std::string>{"first attached", "second attached"}));
    engine->RunFrame(1.0f / 60.0f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first attached", "second attached", "first frame", "second frame"}));
    Autopilot* pilot = engine->FindObjectOfType<Autopilot>();
    ASSERT_NE(pilot, nullptr);
    EXPECT_TRUE(pilot->pressRetry);
    // a retry loads the scene again; the pilot stays on for the next ride
    engine->LoadScene("Level2");
    // The frame gives the requested load a chance to happen before the pilot is looked up again.
    engine->RunFrame(1.0f / 60.0f);
    // The same pointer means the pilot was carried through the load, not created anew.
    EXPECT_EQ(engine->FindObjectOfType<Autopilot>(), pilot);
}

TEST(Session, AHeadlessRunRidesItsSecondsAtTheFrameRateOrUntilAskedToStop) {
    TempDir dir;
    RideOptions options = Options(dir);
    options.seconds = 0.5;
    options.fps = 60;
    HeadlessRun whole = Session(SessionMode::Headless, options).RunHeadless();
    // 0.5 s at 60 frames a second is 30 frames. The clock adds up 30 rounded steps, hence the
    // tolerance in the next check.
    EXPECT_EQ(whole.frames, 30);
    EXPECT_NEAR(whole.engine->time().time, 0.5, 1e-4);
    EXPECT_GT(whole.startupSeconds, 0);

    int seen = 0;
    HeadlessRun cut =
        Session(SessionMode::Headless, options).RunHeadless([&](Engine&) { return ++seen < 10; });
    EXPECT_EQ(cut.frames, 10);
    EXPECT_EQ(seen, 10);
    // the game asks to quit through its shell
    HeadlessRun quit = Session(SessionMode::Headless, options).RunHeadless([](Engine& engine) {
        // The callback goes on returning true, so only the shell's quit request can end this run.
        // Asked for in frame 5, it lets no sixth frame start.
        if (engine.time().frameCount == 5) engine.FindService<Shell>()->Quit();
        return true;
    });
    EXPECT_EQ(quit.frames, 5);
}

TEST(Session, AHeadlessRideHasSoundOnlyWhenItIsRecorded) {
    TempDir dir;
    RideOptions options = Options(dir);
    options.recordSound = dir.path() / "ride.wav";
    Session session(SessionMode::Headless, options);
    std::unique_ptr<Engine> engine = session.StartEngine();
    ASSERT_NE(session.sound(), nullptr);
    // Session and engine must share one device, so that the sound the game plays is the sound the
    // session holds.
    EXPECT_EQ(engine->FindService<AudioDevice>(), session.sound().get());
}

TEST(Session, HeadlessStartsARideNamedDirectlyOnAStoreSeededAsTheGarageSeedsIt) {
    TempDir dir;
    RideOptions options = Options(dir);
    options.scene = "Level1";
    Session session(SessionMode::Headless, options);
    // the store reads as found until the engine is assembled
    EXPECT_FALSE(session.prefs()->Find(keys::kFirstRun).has_value());
    std::unique_ptr<Engine> engine = session.StartEngine();
    // No frame has run yet, so the seeding is done by StartEngine itself. In the ride that begins
    // at the Start scene, the garage's menu does it later.
    EXPECT_EQ(session.prefs()->GetInt(keys::kFirstRun), keys::kYes);
    EXPECT_EQ(session.prefs()->GetInt(keys::kDollars), kStartingBalance);
    // The named scene is already loaded when StartEngine returns, since its manager can be found
    // without running a frame.
    EXPECT_NE(engine->FindObjectOfType<GameManager>(), nullptr);
}

TEST(Session, APictureIsDrawnByTheSessionsInputPumpAndRendererAndIsSilent) {
    TempDir dir;
    RideOptions rideOptions = Options(dir);
    rideOptions.scene = "Level1";
    Session session(SessionMode::Picture, rideOptions);
    AppOptions app;
    app.window.width = 64;
    app.window.height = 36;
    app.picture = PictureOptions{dir.path() / "ride.png", 2};
    bool started = false;
    // The callback receives the assembled engine and has to start the session itself. It does so
    // last, so the services are checked before the boot scene begins.
    AppResult result = session.Run(app, [&](Engine& engine) {
        started = true;
        EXPECT_NE(engine.FindService<SdlInput>(), nullptr);
        EXPECT_NE(engine.FindService<Renderer>(), nullptr);
        EXPECT_EQ(engine.FindService<AudioDevice>(), nullptr);
        EXPECT_EQ(engine.screen().width, 64);
        session.Start(engine);
    });
    // A machine without a display cannot produce the file, so the test is skipped there instead of
    // failed. The checks below hold only after a completed run.
    if (result.status == AppStatus::NoDisplay) GTEST_SKIP() << "cannot render here: " << result.message;
    EXPECT_EQ(result.status, AppStatus::Done) << result.message;
    EXPECT_TRUE(started);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ride.png"));
    // A picture of a ride named directly also finds a seeded store, as a headless ride does.
    EXPECT_EQ(session.prefs()->GetInt(keys::kDollars), kStartingBalance);
}

TEST(Session, EachModeRunsOnlyItsOwnWay) {
    TempDir dir;
    Session picture(SessionMode::Picture, Options(dir));
    // A mismatch of mode and call is a programming error, reported as a logic_error rather than
    // through a result status.
    EXPECT_THROW(picture.StartEngine(), std::logic_error);
    // Run is the right call for this mode, but default AppOptions name no picture file, so it must
    // still refuse.
    EXPECT_THROW(picture.Run(AppOptions{}), std::logic_error) << "a picture needs its file";
    Session headless(SessionMode::Headless, Options(dir));
    EXPECT_THROW(headless.Run(AppOptions{}), std::logic_error);
}

TEST(Session, TheTestsWayInHandsTheEngineTheirFakesAndSeedsNothing) {
    std::vector<std::string> log;
    auto fake = std::make_shared<FakeService>(log, "fake");
    TestScene scene(FixtureDir(), 1, {fake});
    EXPECT_EQ(scene->FindService<FakeService>(), fake.get());
    // The single entry shows that building the scene attaches the service but runs no frame.
    EXPECT_EQ(log, std::vector<std::string>{"fake attached"});
    EXPECT_FALSE(scene.prefs->Find(keys::kFirstRun).has_value());
}

}  // namespace
}  // namespace ls::test
