/*
 * Checks on which frame a routine resumes after timed, frame, end-of-frame and conditional waits,
 * and how routines end: by name, with their object, by themselves or by running out. Routines
 * start on a Recorder host and the tests step the engine with scene.Run. The coroutines report
 * through pointers to variables of the test, so these have to outlive the last write.
 */
#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// Counts how many times it got past `wait`.
Routine CountLoop(int* passes, double seconds) {
    // Has no end of its own: it goes on until it is stopped or its owner is gone.
    for (;;) {
        co_await Wait(seconds);
        ++*passes;
    }
}

// Writes down the frame in which the wait ended. A value left at 0 tells the tests that the
// routine is still waiting.
Routine MarkAfter(WaitAwaiter wait, uint64_t* frame, Engine* engine) {
    co_await wait;
    *frame = engine->time().frameCount;
}

struct RoutineFixture : ::testing::Test {
    TestScene scene;
    Recorder* host = nullptr;

    void SetUp() override {
        host = &scene->CreateObject("Host").AddComponent<Recorder>();
        scene.Run(1);
    }
    uint64_t Frame() { return scene->time().frameCount; }
};

TEST_F(RoutineFixture, SixtyFramesOfASixtiethOfASecondMakeOneSecond) {
    uint64_t resumed = 0;
    uint64_t started = Frame();
    host->StartRoutine(MarkAfter(Wait(1.0), &resumed, scene.engine.get()));
    // 59 frames make about 0.983 s, short of the wait, and the 60th reaches 1 s. Rounding in the
    // summed steps must not push the resume to frame 61.
    scene.Run(59);
    EXPECT_EQ(resumed, 0u);
    scene.Run(1);
    EXPECT_EQ(resumed, started + 60);
}

TEST_F(RoutineFixture, WaitsOfZeroOrLessResumeOnTheNextFrame) {
    for (double seconds : {0.0, -1.0}) {
        uint64_t resumed = 0;
        uint64_t started = Frame();
        host->StartRoutine(MarkAfter(Wait(seconds), &resumed, scene.engine.get()));
        // Even a wait that is already over gives up the current frame, so nothing is marked inside
        // StartRoutine.
        EXPECT_EQ(resumed, 0u);
        scene.Run(1);
        EXPECT_EQ(resumed, started + 1) << seconds;
    }
}

TEST_F(RoutineFixture, TimeScaleZeroHoldsTimedWaitsButNotFrameWaits) {
    int passes = 0;
    uint64_t nextFrame = 0, endOfFrame = 0;
    host->StartRoutine(CountLoop(&passes, 0.5));
    // The loop has begun its 0.5 s wait, but no frame has passed yet, so none of that time is used
    // up.
    scene->time().timeScale = 0;
    host->StartRoutine(MarkAfter(NextFrame(), &nextFrame, scene.engine.get()));
    host->StartRoutine(MarkAfter(EndOfFrame(), &endOfFrame, scene.engine.get()));
    scene.Run(120);
    EXPECT_EQ(passes, 0);
    EXPECT_NE(nextFrame, 0u);
    EXPECT_NE(endOfFrame, 0u);
    scene->time().timeScale = 1;
    // 30 frames are exactly 0.5 s, so one pass shows that the 120 frames at scale 0 neither
    // counted nor lost the wait.
    scene.Run(30);
    EXPECT_EQ(passes, 1);
}

TEST_F(RoutineFixture, UntilResumesOnTheFirstFrameTheConditionHolds) {
    bool ready = false;
    uint64_t resumed = 0;
    host->StartRoutine(MarkAfter(Until([&] { return ready; }), &resumed, scene.engine.get()));
    scene.Run(5);
    EXPECT_EQ(resumed, 0u);
    // Set between two frames, the flag has to be seen in the very next one.
    ready = true;
    scene.Run(1);
    EXPECT_EQ(resumed, Frame());
}

TEST_F(RoutineFixture, StopByNameStopsOnlyThatName) {
    int a = 0, b = 0;
    host->StartRoutine("a", CountLoop(&a, 0));
    host->StartRoutine("b", CountLoop(&b, 0));
    scene.Run(2);
    host->StopRoutine("a");
    EXPECT_FALSE(host->IsRoutineRunning("a"));
    EXPECT_TRUE(host->IsRoutineRunning("b"));
    scene.Run(3);
    // The first loop made its 2 passes before the stop; the second went on to 2 + 3 = 5.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
}

TEST_F(RoutineFixture, RoutinesEndWithTheirObject) {
    int passes = 0;
    GameObject& other = scene->CreateObject("Other");
    Recorder& owner = other.AddComponent<Recorder>();
    owner.StartRoutine("loop", CountLoop(&passes, 0));
    scene.Run(2);
    scene->Destroy(&other);
    scene.Run(1);  // still runs in the frame of the removal
    int atRemoval = passes;
    scene.Run(5);
    EXPECT_EQ(passes, atRemoval);
    // The routine has to be gone from the scheduler, not merely idle.
    EXPECT_EQ(scene->routines().Count(), 0u);
}

TEST_F(RoutineFixture, ARoutineCanStopItselfAndStartAFreshCopy) {
    int passes = 0;
    struct Restart {
        static Routine Run(Recorder* r, int* passes) {
            co_await NextFrame();
            ++*passes;
            // stopping the running routine by its own name frees it at its next wait
            r->StopRoutine("self");
            // The name is taken again while the old copy is still executing, so the stop above
            // must hit the old copy alone.
            r->StartRoutine("self", Run(r, passes));
            co_await NextFrame();
            ADD_FAILURE() << "a stopped routine resumed";
        }
    };
    host->StartRoutine("self", Restart::Run(host, &passes));
    scene.Run(4);
    // A copy makes its pass one frame after it starts, then hands over, so 4 frames give 4 passes.
    // The count of 1 is the fifth copy, still waiting; the stopped ones are gone.
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(scene->routines().Count(), 1u);
}

TEST_F(RoutineFixture, EndOfFrameWaitsResumeOncePerFrameEndAfterQuietFrames) {
    // frames with no end-of-frame wait, then a routine that waits for the end of every frame: a wait
    // begun at the end of a frame is for the next frame's end
    scene.Run(5);
    std::vector<uint64_t> ends;
    struct Loop {
        static Routine Run(Engine* e, std::vector<uint64_t>* ends) {
            for (int i = 0; i < 3; ++i) {
                co_await EndOfFrame();
                ends->push_back(e->time().frameCount);
            }
        }
    };
    host->StartRoutine(Loop::Run(scene.engine.get(), &ends));
    // The loop starts between frames, so its first wait ends with the next frame. It takes three
    // frame ends and leaves the last two of the five frames quiet.
    uint64_t first = Frame() + 1;
    scene.Run(5);
    EXPECT_EQ(ends, (std::vector<uint64_t>{first, first + 1, first + 2}));
    // and again once the loop has ended and frames were quiet
    uint64_t late = 0;
    host->StartRoutine(MarkAfter(EndOfFrame(), &late, scene.engine.get()));
    scene.Run(1);
    EXPECT_EQ(late, Frame());
}

TEST_F(RoutineFixture, ManyRoutinesEndingLeaveTheOthersResumingInStartOrder) {
    // routines end every frame, so ended ones pile up and are cleared on the way
    std::vector<int> order;
    struct Note {
        static Routine Run(std::vector<int>* order, int id, int frames) {
            for (int i = 0; i < frames; ++i) {
                co_await NextFrame();
                order->push_back(id);
            }
        }
    };
    // Lifetimes go from 1 frame for id 0 to 5 for id 4 and then repeat, so 8 of the 40 routines
    // end in each frame.
    for (int id = 0; id < 40; ++id) host->StartRoutine(Note::Run(&order, id, 1 + id % 5));
    for (int frame = 0; frame < 5; ++frame) {
        order.clear();
        scene.Run(1);
        std::vector<int> expected;
        // In frame 1 the ids 0, 5, 10 and so on have dropped out, and the rest must still come in
        // ascending order: 1, 2, 3, 4, 6.
        for (int id = 0; id < 40; ++id)
            if (frame < 1 + id % 5) expected.push_back(id);
        EXPECT_EQ(order, expected) << "frame " << frame;
        // Routines that ran out in this very frame are no longer counted: 32 are left after frame
        // 0 and none after frame 4.
        EXPECT_EQ(scene->routines().Count(),
                  static_cast<std::size_t>(std::count_if(
                      expected.begin(), expected.end(), [frame](int id) { return frame + 1 < 1 + id % 5; })));
    }
}

TEST_F(RoutineFixture, InvokeCallsAfterTheDelayUnlessCancelled) {
    int calls = 0;
    host->Invoke("ping", 0.5f, [&] { ++calls; });
    host->Invoke("pong", 0.5f, [&] { calls += 10; });
    host->CancelInvoke("pong");
    EXPECT_TRUE(host->IsInvoking("ping"));
    // The delay of 0.5 s is 30 frames, so 29 are one too few. A call from the cancelled one would
    // add 10 and spoil the counts below.
    scene.Run(29);
    EXPECT_EQ(calls, 0);
    scene.Run(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host->IsInvoking("ping"));
}

}  // namespace
}  // namespace ls::test
