/*
 * Plays small clips written as JSON on a test scene and checks the moved objects, the clip times
 * and the blend weights. Clip and Slide make the clips, and Rig puts them on an object with two
 * children and steps the scene in frames of an eighth of a second. The tests go from wrap modes,
 * speed and restarting to cross-fades, then to curves on different targets and an Animator that
 * switches clips by parameter. The last one checks the messages for malformed clips.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Json.h"
#include "platform/ui/RectTransform.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

constexpr float kDt = 0.125f;  // exact in binary, so clip times land on the keys

// Reads a clip with no content library behind it. A malformed clip makes ReadValue throw a
// ValueError, which goes through to the caller; the test of bad clips relies on that.
AnimationClip Clip(std::string_view json) {
    LoadContext ctx(nullptr, "test");
    AnimationClip clip;
    ReadValue(clip, Json::parse(json), ctx);
    return clip;
}

// moves x from 0 to 10 over one second
AnimationClip Slide(WrapMode mode = WrapMode::Once) {
    // A position key is a time followed by x, y and z. Values between keys lie on a straight line,
    // so x is ten times the clip time, which the expected numbers below build on.
    AnimationClip clip = Clip(R"({"name": "Slide", "curves": [
        {"property": "position", "keys": [[0, 0, 0, 0], [1, 10, 0, 0]]}]})");
    clip.wrapMode = mode;
    return clip;
}

/// An object with an arm and a UI icon below it, animated by an Animation that is played by hand.
struct Rig {
    // The members are set up in the order they are declared, and each uses one above it: the scene
    // makes the objects, the root is the parent of the other two, and the components go on objects
    // that exist. Moving a line up would use a reference before it is bound.
    TestScene scene;
    GameObject& root = scene->CreateObject("Rider");
    GameObject& arm = scene->CreateObject("Arm", &root.transform());
    GameObject& icon = scene->CreateObject("Icon", &root.transform());
    RectTransform& iconRect = icon.AddComponent<RectTransform>();
    Animation& anim = root.AddComponent<Animation>();

    explicit Rig(std::vector<AnimationClip> clips) {
        // Switched off before the first frame runs, so that clip time starts at the test's own
        // Play or CrossFade.
        anim.playAutomatically = false;
        anim.clips = std::move(clips);
    }
    float x() const { return root.transform().localPosition().x; }
    // Steps of kDt make 0.5 seconds four frames.
    void RunFor(float seconds) { scene.RunFor(seconds, kDt); }
};

TEST(AnimClip, WrapModesDecideWhatHappensAtTheEnd) {
    struct Case {
        WrapMode mode;
        float seconds, x;
        bool playing;
    };
    // At 1.25 seconds a loop is 0.25 into its second round, which gives x = 2.5, while ping-pong
    // is on its way back at 0.75, which gives 7.5. Once and ClampForever both hold the last key at
    // 10, but only ClampForever still counts as playing.
    const Case cases[] = {
        {WrapMode::Once, 0.5f, 5, true},          {WrapMode::Once, 1.5f, 10, false},
        {WrapMode::ClampForever, 1.5f, 10, true}, {WrapMode::Loop, 1.25f, 2.5f, true},
        {WrapMode::PingPong, 1.25f, 7.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumNames<WrapMode>::names[static_cast<int>(c.mode)]);
        SCOPED_TRACE(c.seconds);
        Rig rig({Slide(c.mode)});
        ASSERT_TRUE(rig.anim.Play("Slide"));
        rig.RunFor(c.seconds);
        EXPECT_NEAR(rig.x(), c.x, 1e-4f);
        EXPECT_EQ(rig.anim.IsPlaying("Slide"), c.playing);
        EXPECT_EQ(rig.anim.isPlaying(), c.playing);
    }
}

TEST(AnimClip, NegativeSpeedRunsBackAndStopsAtTheStart) {
    // held at its end, a clip turned round moves back at once
    Rig held({Slide(WrapMode::ClampForever)});
    held.anim.Play("Slide");
    held.RunFor(3);
    AnimationState* state = held.anim.State("Slide");
    // The time stops at the clip's end instead of running on to 3. Otherwise the turned clip would
    // first have to work off two seconds before anything moved.
    EXPECT_FLOAT_EQ(state->time, 1);
    // At double speed backwards, 0.25 seconds take the time from 1 to 0.5, so x is 5.
    state->speed = -2;
    held.RunFor(0.25f);
    EXPECT_NEAR(held.x(), 5, 1e-4f);
    held.RunFor(1);
    EXPECT_EQ(held.x(), 0);
    EXPECT_EQ(state->time, 0);
    // Clamping works at the start as well: the time stays at 0 and the clip goes on playing,
    // unlike the Once clip below.
    EXPECT_TRUE(held.anim.isPlaying());

    // a stopped clip with negative speed starts at its end
    Rig once({Slide()});
    // The speed has to be set before Play, which picks the starting point by its sign. From the
    // end at 1, a quarter of a second back gives 0.75 and x = 7.5.
    once.anim.State("Slide")->speed = -1;
    once.anim.Play("Slide");
    once.RunFor(0.25f);
    EXPECT_NEAR(once.x(), 7.5f, 1e-4f);
    once.RunFor(1);
    EXPECT_EQ(once.x(), 0);
    EXPECT_FALSE(once.anim.isPlaying());
}

TEST(AnimClip, PlayKeepsTheTimeOfAPlayingClipAndRestartsAStoppedOne) {
    Rig rig({Slide()});
    rig.anim.Play("Slide");
    rig.RunFor(0.5f);
    // A second Play on a running clip changes nothing: 0.5 and 0.25 seconds add up to x = 7.5,
    // where a restart would give 2.5.
    rig.anim.Play("Slide");
    rig.RunFor(0.25f);
    EXPECT_NEAR(rig.x(), 7.5f, 1e-4f);
    // Stop leaves the object where it is but forgets the clip time, so the Play further down
    // starts from 0 and reaches 2.5.
    rig.anim.Stop();
    rig.RunFor(0.25f);
    EXPECT_NEAR(rig.x(), 7.5f, 1e-4f);
    rig.anim.Play("Slide");
    rig.RunFor(0.25f);
    EXPECT_NEAR(rig.x(), 2.5f, 1e-4f);
}

TEST(AnimCrossFade, CalledEveryFrameItFadesOnceWithoutRestarting) {
    // Rise moves between 100 and 200, far from the 0 to 10 of Slide, so a remainder of Slide in
    // the blend would show up in x.
    AnimationClip rise = Clip(R"({"name": "Rise", "wrapMode": "Once", "curves": [
        {"property": "position", "keys": [[0, 100, 0, 0], [2, 200, 0, 0]]}]})");
    Rig rig({Slide(WrapMode::Loop), rise});
    rig.anim.Play("Slide");
    rig.RunFor(0.5f);
    // Two frames cover 0.25 of the 0.5 seconds of fading, so both weights stand at a half. If each
    // call began the fade afresh, it would never get that far.
    for (int frame = 0; frame < 2; ++frame) {
        rig.anim.CrossFade("Rise", 0.5f);
        rig.scene.Run(1, kDt);
    }
    AnimationState* fadingIn = rig.anim.State("Rise");
    AnimationState* fadingOut = rig.anim.State("Slide");
    EXPECT_NEAR(fadingIn->weight, 0.5f, 1e-4f);
    EXPECT_NEAR(fadingOut->weight, 0.5f, 1e-4f);
    EXPECT_NEAR(fadingIn->time, 0.25f, 1e-4f);
    // Four more frames bring Rise to 0.75 seconds, well past the end of the fade. The old clip has
    // been stopped by then, and x is 100 + 100 * 0.75 / 2 = 137.5.
    for (int frame = 0; frame < 4; ++frame) {
        rig.anim.CrossFade("Rise", 0.5f);
        rig.scene.Run(1, kDt);
    }
    EXPECT_FALSE(rig.anim.IsPlaying("Slide"));
    EXPECT_TRUE(rig.anim.IsPlaying("Rise"));
    EXPECT_FLOAT_EQ(fadingIn->weight, 1);
    EXPECT_NEAR(fadingIn->time, 0.75f, 1e-4f);
    EXPECT_NEAR(rig.x(), 137.5f, 1e-3f);
}

TEST(AnimCrossFade, StartedWhileTimeStandsStillWaitsForTime) {
    Rig rig({Slide(WrapMode::Loop)});
    rig.scene->time().timeScale = 0;
    rig.anim.CrossFade("Slide", 0.25f);
    // Frames still run while the time scale is 0, but the fade gains no weight from them and the
    // clip is not dropped for having none.
    rig.RunFor(0.25f);
    EXPECT_TRUE(rig.anim.IsPlaying("Slide"));
    EXPECT_EQ(rig.anim.State("Slide")->weight, 0);
    rig.scene->time().timeScale = 1;
    rig.RunFor(0.25f);
    EXPECT_EQ(rig.anim.State("Slide")->weight, 1);
}

TEST(AnimCurves, EachPropertyMovesItsOwnTarget) {
    // A curve without a path moves the object that holds the Animation; a path names a child below
    // it. A uiOffset key has only x and y after its time.
    Rig rig({Clip(R"({"name": "Wave", "curves": [
        {"property": "position", "keys": [[0, 0, 0, 0], [1, 0, 2, 0]]},
        {"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]},
        {"path": "Icon", "property": "uiOffset", "keys": [[0, 300, 0], [1, 0, 40]]}]})")});
    // A place other than the origin, so that a uiOffset curve written to the transform by mistake
    // would be noticed further down.
    rig.icon.transform().SetLocalPosition({1, 1, 1});
    rig.anim.Play("Wave");
    rig.RunFor(0.5f);
    // Halfway between the keys each target is at half its way: y at 1, the arm at 45 degrees and
    // the icon at (150, 20).
    EXPECT_NEAR(rig.root.transform().localPosition().y, 1, 1e-4f);
    EXPECT_NEAR(Quat::Angle(rig.arm.transform().localRotation(), Quat::Euler(0, 45, 0)), 0, 0.01f);
    EXPECT_NEAR(rig.iconRect.anchoredPosition().x, 150, 1e-3f);
    EXPECT_NEAR(rig.iconRect.anchoredPosition().y, 20, 1e-3f);
    rig.RunFor(1);
    // Half a second past the end the values must equal the last keys exactly, without a remainder
    // from interpolation.
    EXPECT_EQ(rig.root.transform().localPosition(), (Vec3{0, 2, 0}));
    EXPECT_NEAR(Quat::Angle(rig.arm.transform().localRotation(), Quat::Euler(0, 90, 0)), 0, 0.01f);
    EXPECT_EQ(rig.iconRect.anchoredPosition(), (Vec2{0, 40}));
    // nothing else moves: the icon's transform, the arm's position, the root's rotation
    EXPECT_EQ(rig.icon.transform().localPosition(), (Vec3{1, 1, 1}));
    EXPECT_EQ(rig.arm.transform().localPosition(), Vec3::Zero());
    EXPECT_EQ(rig.root.transform().localRotation(), Quat::Identity());
}

TEST(AnimAnimator, TransitionsCrossFadeWhenTheirSwitchChanges) {
    Rig rig({Slide(WrapMode::Loop), Clip(R"({"name": "Fall", "wrapMode": "ClampForever", "curves": [
        {"property": "position", "keys": [[0, 0, 0, 0], [1, -5, 0, 0]]}]})")});
    Animator& animator = rig.root.AddComponent<Animator>();
    LoadContext ctx(nullptr, "test");
    ReadValue(animator.parameters, Json::parse(R"({"Dead": false})"), ctx);
    ReadValue(animator.transitions, Json::parse(R"([
        {"parameter": "Dead", "value": true, "clip": "Fall", "fade": 0.25},
        {"parameter": "Dead", "value": false, "clip": "Slide", "fade": 0.25}])"),
              ctx);
    rig.anim.Play("Slide");
    rig.RunFor(0.25f);

    animator.SetBool("Dead", true);
    rig.RunFor(0.125f);
    // Setting the value it already has must not trigger the transition again. Fall therefore
    // reaches 0.125 + 0.25 = 0.375 seconds; a restart here would leave it at 0.25.
    animator.SetBool("Dead", true);
    rig.RunFor(0.25f);
    EXPECT_TRUE(animator.GetBool("Dead"));
    EXPECT_TRUE(rig.anim.IsPlaying("Fall"));
    EXPECT_FALSE(rig.anim.IsPlaying("Slide"));
    EXPECT_NEAR(rig.anim.State("Fall")->time, 0.375f, 1e-4f);

    // The way back is a transition of its own, and its fade of 0.25 seconds is just over after
    // these two frames.
    animator.SetBool("Dead", false);
    rig.RunFor(0.25f);
    EXPECT_TRUE(rig.anim.IsPlaying("Slide"));
    EXPECT_FALSE(rig.anim.IsPlaying("Fall"));
    // A parameter that was never declared or set reads as false and does not throw.
    EXPECT_FALSE(animator.GetBool("NeverSet"));
}

TEST(AnimClipFile, BadClipsAreRefusedWithAMessageSayingWhere) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The messages are built from the outside in: clip, curve, key, then the reason. The first has
    // no clip prefix, since the name is what is missing. Each text is searched for as a part of
    // the message, so it may stop early, as the one for the wrap mode does.
    const Case cases[] = {
        {R"({"curves": []})", "an animation clip needs a \"name\" text"},
        {R"({"name": "A", "loop": true})",
         "clip 'A': unknown key 'loop' (a clip has name, wrapMode, length, curves)"},
        {R"({"name": "A", "wrapMode": "Forever"})",
         "clip 'A': unknown value \"Forever\" (expected one of Once, Loop"},
        {R"({"name": "A", "curves": [{"keys": [[0, 1, 2, 3]]}]})",
         "clip 'A': curve [0]: a curve needs a \"property\""},
        {R"({"name": "A", "curves": [{"property": "scale", "keys": [[0, 1, 2, 3]]}]})",
         "clip 'A': curve [0]: unknown value \"scale\" (expected one of position, rotation, uiOffset)"},
        {R"({"name": "A", "curves": [{"property": "uiOffset", "keys": []}]})",
         "clip 'A': curve [0]: a curve needs a non-empty array \"keys\""},
        {R"({"name": "A", "curves": [{"property": "uiOffset", "keys": [[0, 1, 2, 3]]}]})",
         "clip 'A': curve [0]: key [0]: expected [time, x, y] for uiOffset, got [0,1,2,3]"},
        {R"({"name": "A", "curves": [{"property": "position", "keys": [[1, 0, 0, 0], [0.5, 0, 0, 0]]}]})",
         "clip 'A': curve [0]: key [1]: times must not decrease"},
        {R"({"name": "A", "length": -1})", "clip 'A': length -1 is negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Clip(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const ValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }

    // in a file the loader adds the file, the object and the field
    TestScene scene;
    try {
        scene->content().GetTemplate("AnimBadClip");
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        std::string what = e.what();
        EXPECT_NE(
            what.find("AnimBadClip.json: object 'AnimBadClip': field 'Animation.clips': [0]: clip 'Broken': "
                      "curve [0]: key [1]: expected [time, x, y, z] for position"),
            std::string::npos)
            << what;
    }
}

}  // namespace
}  // namespace ls::test
