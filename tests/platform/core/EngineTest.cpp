/*
 * Pins down the order in which the engine calls components, routines, drawing and removals, and
 * what lookups and transforms return in between. Recorder components add each hook call to one
 * shared log as "label.Hook"; a test takes the log before the part it examines, runs frames
 * through TestScene and compares the entries. Since the log outlives a single test, leftovers must
 * be dropped first wherever the whole log is compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "support/Recorder.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// Swapping leaves the shared log empty, so each call returns only what was added since the last
// one. Calls that ignore the result are there to discard earlier entries.
std::vector<std::string> TakeLog() {
    std::vector<std::string> log;
    log.swap(Recorder::Log());
    return log;
}

// the same, without the physics steps, whose number per frame depends on the frame time
std::vector<std::string> TakeLogWithoutSteps() {
    auto log = TakeLog();
    std::erase_if(log, [](const std::string& s) { return s.ends_with(".FixedUpdate"); });
    return log;
}

// On a hidden object Awake is put off until it is shown, so there even the first entries carry the
// given label.
Recorder& AddRecorder(GameObject& go, std::string label) {
    // the label is set after Awake and OnEnable have been logged under the default label
    Recorder& r = go.AddComponent<Recorder>();
    r.label = std::move(label);
    return r;
}

// The parameters are kept in the coroutine's own frame, so temporaries may be passed in. The
// recorder is held by a bare pointer and must live until the wait is over.
Routine LogAfter(Recorder* r, WaitAwaiter wait, std::string what) {
    co_await wait;
    r->Note(what);
}

TEST(Engine, CreationWakesAtOnceAndStartsBeforeTheFirstUpdate) {
    TestScene scene;
    TakeLog();
    GameObject& go = scene->CreateObject("A");
    AddRecorder(go, "a");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // 0.02 seconds is exactly one physics step, so the log holds a single FixedUpdate.
    scene.Run(1, 0.02f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(Engine, FrameRunsStepsThenUpdatesThenRoutinesThenLateThenDrawThenEndOfFrameThenRemovals) {
    TestScene scene;
    GameObject& go = scene->CreateObject("A");
    Recorder& r = AddRecorder(go, "a");
    // This frame gets Start out of the way, so that the compared frames hold only per-frame calls.
    scene.Run(1, 0.02f);
    r.StartRoutine(LogAfter(&r, NextFrame(), "nextFrame"));
    r.StartRoutine(LogAfter(&r, EndOfFrame(), "endOfFrame"));
    // The callback refers to r, so no further frame may be run here once r's object has been
    // removed.
    scene->onDraw = [&] { r.Note("draw"); };
    TakeLog();
    scene.Run(1, 0.02f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.nextFrame", "a.LateUpdate",
                                                   "a.draw", "a.endOfFrame"}));
    // an object being removed gets no further per-frame calls; its routines run to the frame's end
    r.StartRoutine(LogAfter(&r, EndOfFrame(), "endOfFrame"));
    // The pointers are passed as parameters and not captured: the lambda is a temporary that is
    // gone before the coroutine resumes, while parameters live in the coroutine's frame.
    r.StartRoutine([](Engine* e, GameObject* go) -> Routine {
        co_await NextFrame();
        e->Destroy(go);
    }(scene.engine.get(), &go));
    scene.Run(1, 0.02f);
    // The routine destroys the object after Update and before LateUpdate, so LateUpdate is
    // missing, while the draw and the end-of-frame routine still come before OnDisable and
    // OnDestroy.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.draw", "a.endOfFrame",
                                                   "a.OnDisable", "a.OnDestroy"}));
}

TEST(Engine, ObjectCreatedDuringAFrameStartsOnTheNextFrame) {
    TestScene scene;
    scene.Run(1);
    GameObject& host = scene->CreateObject("Host");
    Recorder& r = AddRecorder(host, "host");
    scene.Run(1);
    GameObject* spawned = nullptr;
    // The routine resumes in the middle of the frame and hands the new object back through the out
    // pointer, which refers to a local of the test.
    r.StartRoutine([](Engine* e, GameObject** out) -> Routine {
        co_await NextFrame();
        *out = &e->CreateObject("Spawned");
        AddRecorder(**out, "spawned");
    }(scene.engine.get(), &spawned));
    TakeLog();
    scene.Run(1);
    auto log = TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "spawned.Update"), 0);
    scene.Run(1);
    log = TakeLog();
    // Start of the new object comes before every hook of the older host in that frame, even its
    // physics steps.
    EXPECT_EQ(log.front(), "spawned.Start");
    EXPECT_NE(std::find(log.begin(), log.end(), "spawned.Update"), log.end());
}

TEST(Engine, RemovalIsDeferredToTheEndOfTheFrameAndReferencesThenReadAbsent) {
    TestScene scene;
    GameObject& parent = scene->CreateObject("Parent");
    GameObject& child = scene->CreateObject("Child", &parent.transform());
    Ref<GameObject> parentRef = MakeRef(&parent);
    Ref<Transform> childRef = MakeRef(&child.transform());
    // Only the parent is destroyed; the child goes with it, as both references and the count show
    // after the frame.
    scene->Destroy(&parent);
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(scene->objectCount(), 2u);
    scene.Run(1);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene->objectCount(), 0u);
    // The peak keeps its highest value after the objects are gone.
    EXPECT_EQ(scene->peakObjectCount(), 2u);
}

// An object's address may be given to an object made after it is removed (the allocator reuses the
// memory at once); its instance id never is, so a component can tell "the same car" from "a new car".
TEST(Engine, AnObjectMadeWhereARemovedOneWasHasItsOwnInstanceId) {
    TestScene scene;
    GameObject* first = &scene->CreateObject("Car");
    const uint64_t firstId = first->instanceId();
    EXPECT_NE(firstId, 0u);
    bool reused = false;
    for (int i = 0; i < 20; ++i) {
        // Kept as a plain address for comparison only, since the object behind it is gone after
        // the next frame.
        const void* before = first;
        scene->Destroy(first);
        scene.Run(1);
        first = &scene->CreateObject("Car");
        reused = reused || first == before;
        // Ids must rise by at least one per object: the first replacement is above firstId, the
        // twentieth above firstId + 19.
        EXPECT_GT(first->instanceId(), firstId + i) << "made " << i + 1 << " after the first";
    }
    // a sanitizer's allocator holds freed memory back, and then nothing of this was shown
    if (!reused) GTEST_SKIP() << "the allocator gave no removed object's memory to a new one";
}

// The order of children is the drawing order of UI elements: moving one is a change of the hierarchy.
TEST(Engine, ASiblingIndexMovesAChildAmongItsSiblingsWithinTheirRange) {
    TestScene scene;
    Transform& parent = scene->CreateObject("P").transform();
    for (const char* name : {"A", "B", "C", "D"}) scene->CreateObject(name).transform().SetParent(&parent);
    auto order = [&] {
        std::string names;
        for (Transform* child : parent.children()) names += child->gameObject().name();
        return names;
    };
    Transform& d = *parent.Find("D");
    // The stamp is read through the class and not through this scene, so the test asks only that
    // it changes, not for a particular value.
    const uint64_t before = Transform::HierarchyStamp();
    // The index is the place after the move: D leaves the end of ABCD and lands at 1, which gives
    // ADBC.
    d.SetSiblingIndex(1);
    EXPECT_EQ(order(), "ADBC");
    EXPECT_EQ(d.GetSiblingIndex(), 1);
    EXPECT_NE(Transform::HierarchyStamp(), before);
    // An index past the end means the last place, so A moves behind C.
    parent.Find("A")->SetSiblingIndex(99);
    EXPECT_EQ(order(), "DBCA");
    // A negative index means the first place, which D already holds, so the order stays the same.
    d.SetSiblingIndex(-5);
    EXPECT_EQ(order(), "DBCA");
    EXPECT_EQ(parent.GetSiblingIndex(), 0) << "a root";
}

TEST(Engine, HidingAnObjectStopsItsChildrenUpdatesAndRoutines) {
    TestScene scene;
    GameObject& parent = scene->CreateObject("Parent");
    GameObject& child = scene->CreateObject("Child", &parent.transform());
    Recorder& r = AddRecorder(child, "child");
    scene.Run(1);
    // The name lets the test ask later whether the routine still runs.
    r.StartRoutine("late", LogAfter(&r, Wait(0.5), "waited"));
    TakeLog();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // Hiding the parent leaves the child's own flag set; only the state worked out through its
    // parents changes.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(r.IsRoutineRunning("late"));
    scene.Run(60);
    EXPECT_EQ(TakeLogWithoutSteps(), (std::vector<std::string>{"child.OnDisable"}));
    parent.SetActive(true);
    scene.Run(1);
    // Showing it again brings OnEnable but no second Awake or Start, and the routine ended by
    // hiding does not resume, so "waited" never appears.
    EXPECT_EQ(TakeLogWithoutSteps(),
              (std::vector<std::string>{"child.OnEnable", "child.Update", "child.LateUpdate"}));
}

TEST(Engine, ObjectsHiddenAtCreationWakeWhenFirstShown) {
    TestScene scene;
    GameObject& parent = scene->CreateObject("Parent");
    parent.SetActive(false);
    GameObject& child = scene->CreateObject("Child", &parent.transform());
    TakeLog();
    // Nothing is logged yet, because the object is hidden through its parent; Awake, OnEnable and
    // Start are all held back until it is shown.
    AddRecorder(child, "child");
    scene.Run(2);
    EXPECT_TRUE(TakeLog().empty());
    parent.SetActive(true);
    scene.Run(1);
    EXPECT_EQ(TakeLogWithoutSteps(), (std::vector<std::string>{"child.Awake", "child.OnEnable", "child.Start",
                                                               "child.Update", "child.LateUpdate"}));
}

TEST(Engine, DisablingAComponentStopsItsUpdatesButNotItsRoutines) {
    TestScene scene;
    GameObject& go = scene->CreateObject("A");
    Recorder& r = AddRecorder(go, "a");
    scene.Run(1);
    r.StartRoutine(LogAfter(&r, NextFrame(), "routine"));
    TakeLog();
    r.SetEnabled(false);
    scene.Run(1);
    // The full log is compared here, so it also shows that a disabled component gets no
    // FixedUpdate.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.OnDisable", "a.routine"}));
}

/// Runs an action in its Update: changes made in the middle of a pass.
class PassAction : public Component {
    LS_COMPONENT(PassAction)
  public:
    // May be empty, and then Update does nothing; the test's first frame runs that way.
    std::function<void()> act;
    void Update() override {
        if (act) act();
    }
};
LS_REGISTER_COMPONENT(PassAction) {}

TEST(Engine, ChangesDuringAPassDecideWhoseHooksRunInTheRestOfIt) {
    // an early object changes a later one in its Update; the later one's Update follows at once
    struct Case {
        const char* change;
        std::function<void(Recorder&, GameObject& holder, GameObject& hidden)> act;
        // Whether the later object's Update still runs in the same pass.
        bool updates;
    };
    const Case cases[] = {
        {"disabled", [](Recorder& r, GameObject&, GameObject&) { r.SetEnabled(false); }, false},
        {"disabled and enabled again",
         [](Recorder& r, GameObject&, GameObject&) {
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         true},
        {"parent hidden", [](Recorder&, GameObject& holder, GameObject&) { holder.SetActive(false); }, false},
        {"moved below a hidden object",
         [](Recorder& r, GameObject&, GameObject& hidden) { r.transform().SetParent(&hidden.transform()); },
         false},
        {"removed", [](Recorder& r, GameObject&, GameObject&) { r.engine().Destroy(&r.gameObject()); },
         false},
        {"parent hidden and shown again",
         [](Recorder&, GameObject& holder, GameObject&) {
             holder.SetActive(false);
             holder.SetActive(true);
         },
         true},
    };
    for (const Case& c : cases) {
        TestScene scene;
        // Updates run in creation order, so First must be created before Later for its change to
        // come ahead of Later's Update.
        GameObject& first = scene->CreateObject("First");
        auto& action = first.AddComponent<PassAction>();
        GameObject& hidden = scene->CreateObject("Hidden");
        hidden.SetActive(false);
        GameObject& holder = scene->CreateObject("Holder");
        Recorder& r = AddRecorder(scene->CreateObject("Later", &holder.transform()), "later");
        // Start is over after this frame, so the next one shows only the effect of the change.
        scene.Run(1);
        action.act = [&] {
            c.act(r, holder, hidden);
            action.act = nullptr;
        };
        TakeLog();
        scene.Run(1);
        auto log = TakeLog();
        // Being switched off and on again within the pass must give exactly one Update, neither
        // none nor two.
        EXPECT_EQ(std::count(log.begin(), log.end(), "later.Update"), c.updates ? 1 : 0) << c.change;
    }
}

TEST(Engine, LookupsSeeShownObjectsThatAreNotBeingRemoved) {
    TestScene scene;
    GameObject& a = scene->CreateObject("Rider");
    a.SetTag("Player");
    AddRecorder(a, "a");
    GameObject& hidden = scene->CreateObject("Hidden");
    hidden.SetTag("Player");
    hidden.SetActive(false);
    EXPECT_EQ(scene->Find("Rider"), &a);
    EXPECT_EQ(scene->Find("Hidden"), nullptr);
    EXPECT_EQ(scene->FindWithTag("Player"), &a);
    EXPECT_EQ(scene->FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(scene->FindObjectOfType<Recorder>(), a.GetComponent<Recorder>());
    // Lookups stop finding the object at once, although it is removed only at the end of a frame.
    scene->Destroy(&a);
    EXPECT_EQ(scene->Find("Rider"), nullptr);
    EXPECT_EQ(scene->FindObjectOfType<Recorder>(), nullptr);
}

TEST(Engine, LookupsKeepCreationOrderThroughRenamesRetagsAndLateComponents) {
    TestScene scene;
    GameObject& first = scene->CreateObject("Car");
    GameObject& second = scene->CreateObject("Other");
    GameObject& third = scene->CreateObject("Car");
    for (GameObject* go : {&first, &third}) go->SetTag("Traffic Car");
    EXPECT_EQ(scene->Find("Car"), &first);
    first.SetName("Gone");
    EXPECT_EQ(scene->Find("Car"), &third);
    second.SetName("Car");
    second.SetTag("Traffic Car");
    // Second took the name after third but was created before it, and creation order decides.
    EXPECT_EQ(scene->Find("Car"), &second);
    EXPECT_EQ(scene->FindGameObjectsWithTag("Traffic Car"),
              (std::vector<GameObject*>{&first, &second, &third}));
    second.SetActive(false);
    EXPECT_EQ(scene->FindGameObjectsWithTag("Traffic Car"), (std::vector<GameObject*>{&first, &third}));
    EXPECT_EQ(scene->Find("Car"), &third);
    EXPECT_EQ(scene->Find("Other"), nullptr);

    // a component added later to an older object comes first, also when asked for by a base type
    Recorder& onThird = AddRecorder(third, "third");
    BoxCollider& box = third.AddComponent<BoxCollider>();
    Recorder& onFirst = AddRecorder(first, "first");
    SphereCollider& sphere = first.AddComponent<SphereCollider>();
    EXPECT_EQ(scene->FindObjectOfType<Recorder>(), &onFirst);
    EXPECT_EQ(scene->FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&onFirst, &onThird}));
    EXPECT_EQ(scene->FindObjectOfType<Collider>(), &sphere);
    EXPECT_EQ(scene->FindObjectsOfType<Collider>(), (std::vector<Collider*>{&sphere, &box}));
    // Results are ordered by the age of the object first, then by the order in which components
    // were added to it.
    EXPECT_EQ(scene->FindObjectsOfType<Component>(),
              (std::vector<Component*>{&onFirst, &sphere, &onThird, &box}));
    // The sphere drops out of lookups before the frame runs; the checks after the frame show that
    // the real removal keeps the rest in order.
    scene->Destroy(&first);
    EXPECT_EQ(scene->FindObjectOfType<Collider>(), &box);
    scene.Run(1);
    EXPECT_EQ(scene->FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&onThird}));
    EXPECT_EQ(scene->Find("Gone"), nullptr);
}

TEST(Engine, RemovalsLeaveTheOthersRunningInCreationOrder) {
    TestScene scene;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 40; ++i) {
        objects.push_back(&scene->CreateObject("N" + std::to_string(i)));
        AddRecorder(*objects.back(), std::to_string(i));
    }
    scene.Run(1);
    std::vector<bool> alive(objects.size(), true);
    // a few removals per frame, enough for the lists to be compacted on the way
    for (int frame = 0; frame < 10; ++frame) {
        // The start cycles through 0, 1 and 2 in steps of 7: frame 0 removes 0, 7, 14, 21, 28 and
        // 35. After three frames 18 of the 40 are gone, and the remaining frames remove nothing
        // more.
        for (std::size_t i = frame % 3; i < objects.size(); i += 7)
            if (alive[i]) {
                // The pointer dangles once the frame has run, so alive must be checked before each
                // use of it.
                scene->Destroy(objects[i]);
                alive[i] = false;
            }
        scene.Run(1);
        // The frame that carried out the removals is thrown away; the next one shows the lists as
        // they are afterwards.
        TakeLog();
        scene.Run(1);
        std::vector<std::string> expected, updates;
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (alive[i]) expected.push_back(std::to_string(i) + ".Update");
        for (const std::string& entry : TakeLog())
            if (entry.ends_with(".Update")) updates.push_back(entry);
        EXPECT_EQ(updates, expected) << "frame " << frame;
        EXPECT_EQ(scene->objectCount(),
                  static_cast<std::size_t>(std::count(alive.begin(), alive.end(), true)));
        for (std::size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(scene->Find("N" + std::to_string(i)) != nullptr, alive[i]) << i;
    }
}

TEST(Engine, PhysicsRunsInFixedStepsOfScaledTime) {
    struct Case {
        float timeScale;
        float frameTime;
        int frames;
        int steps;
    };
    // A step is 0.02 seconds of scaled time, so one second gives 50 steps and half speed 25. The
    // last case needs five steps in each frame of 0.1 seconds, and none may be dropped.
    for (Case c : {Case{1, 1 / 60.0f, 60, 50}, Case{0.5f, 1 / 60.0f, 60, 25}, Case{0, 1 / 60.0f, 60, 0},
                   Case{1, 0.1f, 10, 50}}) {
        TestScene scene;
        GameObject& go = scene->CreateObject("A");
        AddRecorder(go, "a");
        scene->time().timeScale = c.timeScale;
        TakeLog();
        scene.Run(c.frames, c.frameTime);
        auto log = TakeLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), "a.FixedUpdate"), c.steps)
            << "time scale " << c.timeScale;
        // Update comes once per frame whatever the time scale, even at 0, where no physics step
        // runs.
        EXPECT_EQ(std::count(log.begin(), log.end(), "a.Update"), c.frames);
    }
}

TEST(Transform, WorldAndLocalPlacementFollowTheParent) {
    TestScene scene;
    GameObject& parent = scene->CreateObject("Parent");
    GameObject& child = scene->CreateObject("Child", &parent.transform());
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quat::Euler(0, 90, 0));
    child.transform().SetLocalPosition({0, 0, 1});
    Vec3 p = child.transform().position();
    // A yaw of 90 degrees turns the child's local z into world x, so it stands at 10 + 1 = 11.
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    child.transform().SetPosition({10, 0, -2});
    // The world offset from the parent is (0, 0, -2), which the turned parent sees as 2 along its
    // own x.
    EXPECT_NEAR(child.transform().localPosition().x, 2, 1e-5);
    child.transform().SetParent(nullptr);
    // Leaving the parent keeps the world position; the local one is what changes.
    EXPECT_NEAR(child.transform().position().z, -2, 1e-5);
    EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST(Transform, EulerAnglesRoundTrip) {
    for (Vec3 e : {Vec3{0, 180, 0}, Vec3{10, 20, 30}, Vec3{350, 45, 5}, Vec3{0, 0, 90}}) {
        Quat q = Quat::Euler(e);
        Quat back = Quat::Euler(q.EulerAngles());
        // The rotations are compared and not the angles, because different angles can describe the
        // same rotation, such as 350 and -10 degrees.
        EXPECT_LT(Quat::Angle(q, back), 0.001f) << e.x << " " << e.y << " " << e.z;
    }
    // yaw 180 turns forward into backward
    Vec3 f = Quat::Euler(0, 180, 0) * Vec3::Forward();
    EXPECT_NEAR(f.z, -1, 1e-6);
}

}  // namespace
}  // namespace ls::test
