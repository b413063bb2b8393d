// Traffic figures: the cost of one frame of logic and physics against the number of live traffic cars.
// The first table drives copies of the game's own car kinds (TrafficCar_Hatchback ... TrafficCar_Bus) by
// their own components: the push, the forward ray, lane changes, lamps, side sensors, wheels and the
// removal check, on a long road deck with four lanes and a stand-in rider tagged "Player". The others
// take stand-in cars: a dynamic body with a solid box tagged "Traffic Car", two side sensors and a score
// volume (triggers), pushed by a small force every frame and casting a forward ray every 0.2 s, on one
// ground box; then the same cars on four wheel colliders. Prints figures; never fails on a time.

#include "TrafficBench.h"
#include "platform/app/Paths.h"
#include "platform/core/Json.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"
#include "traffic/DestroyByDistance.h"
#include "traffic/TrafficCar.h"
#include "traffic/TrafficCensus.h"

namespace ls {

/// Drives a stand-in car: a forward push each frame and a look ahead every `rayInterval` seconds.
class TrafficStandIn : public Component {
    LS_COMPONENT(TrafficStandIn)
  public:
    float push = 2000;  // newtons
    float rayInterval = 0.2f;
    float rayLength = 20;
    float phase = 0;  // seconds, so that the cars' rays spread over the interval
    int hits = 0;

    void Start() override {
        body_ = GetComponent<Rigidbody>();
        untilRay_ = phase;
    }
    void Update() override {
        body_->AddForce(transform().forward() * push);
        untilRay_ -= engine().time().deltaTime;
        if (untilRay_ > 0) return;
        untilRay_ += rayInterval;
        RaycastHit hit;
        Vec3 nose = transform().TransformPoint({0, 0.5f, 2.6f});
        if (engine().physics().Raycast(nose, transform().forward(), rayLength, hit)) ++hits;
    }

  private:
    Rigidbody* body_ = nullptr;
    float untilRay_ = 0;
};

LS_REGISTER_COMPONENT(TrafficStandIn) {
    t.Field("push", &TrafficStandIn::push).Field("phase", &TrafficStandIn::phase);
}

namespace {

constexpr int kFramesPerSecond = 60;
constexpr float kFrame = 1.0f / kFramesPerSecond;
constexpr int kLanes = 10;
constexpr float kLaneWidth = 3.5f;
constexpr float kCarGap = 12.0f;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

BoxCollider& Box(GameObject& go, Vec3 size, Vec3 center, bool trigger) {
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.center = center;
    box.isTrigger = trigger;
    return box;
}

GameObject& Child(ObjectTree& tree, GameObject& parent, const char* name, Vec3 position) {
    tree.objects.push_back(std::make_unique<GameObject>(name));
    GameObject& go = *tree.objects.back();
    go.transform().SetParent(&parent.transform(), false);
    go.transform().SetLocalPosition(position);
    return go;
}

/// The car as a template: body and solid box on the root, sensors on children; on wheels the box rides
/// on four wheel colliders instead of sliding on the ground.
std::unique_ptr<ObjectTemplate> CarTemplate(bool onWheels) {
    ObjectTree tree;
    tree.objects.push_back(std::make_unique<GameObject>("Car"));
    GameObject& root = *tree.objects.back();
    tree.roots.push_back(&root);
    root.SetTag("Traffic Car");
    auto& body = root.AddComponent<Rigidbody>();
    body.mass = 1000;
    body.drag = 0.5f;
    body.constraints.flags = kFreezeRotation;
    float lift = onWheels ? 0.6f : 0.0f;
    Box(root, {2, 1.4f - lift, 4.6f}, {0, 0.7f + lift / 2, 0}, false);
    Box(Child(tree, root, "LeftSensor", {-1.8f, 0, 0}), {1.6f, 1, 4}, {0, 0.8f, 0}, true);
    Box(Child(tree, root, "RightSensor", {1.8f, 0, 0}), {1.6f, 1, 4}, {0, 0.8f, 0}, true);
    Box(Child(tree, root, "Score", {0, 0, -3.5f}), {3, 1, 1}, {0, 0.8f, 0}, true);
    if (onWheels)
        for (Vec3 at : {Vec3{-0.8f, lift, 1.4f}, Vec3{0.8f, lift, 1.4f}, Vec3{-0.8f, lift, -1.4f},
                        Vec3{0.8f, lift, -1.4f}}) {
            auto& wheel = Child(tree, root, "Wheel", at).AddComponent<WheelCollider>();
            wheel.radius = 0.35f;
        }
    root.AddComponent<TrafficStandIn>();
    return std::make_unique<ObjectTemplate>("Car", std::move(tree));
}

/// Processor time per frame over one-second blocks, counted on this thread only so that the machine's
/// other work shows as little as it can: the median block and the best one. `frame` runs one frame.
struct Figure {
    double median, best;
};
template <typename Frame>
Figure MillisecondsPerFrame(int seconds, Frame frame) {
    std::vector<double> blocks;
    for (int block = 0; block < seconds; ++block) {
        double start = ThreadSeconds();
        for (int i = 0; i < kFramesPerSecond; ++i) frame();
        blocks.push_back(1000.0 * (ThreadSeconds() - start) / kFramesPerSecond);
    }
    std::sort(blocks.begin(), blocks.end());
    return {blocks[blocks.size() / 2], blocks.front()};
}

struct Road {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ObjectTemplate> car;
    std::deque<GameObject*> cars;  // oldest first
    int spawned = 0;

    Road(int count, bool onWheels) : car(CarTemplate(onWheels)) {
        auto content = std::make_shared<SceneLibrary>(DefaultContentDir());
        engine = std::make_unique<Engine>(EngineSetup{content, PrefStore::InMemory(), 1});
        GameObject& ground = engine->CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        auto& box = ground.AddComponent<BoxCollider>();
        box.size = {kLanes * kLaneWidth + 10, 1, 20000};
        for (int i = 0; i < count; ++i) Spawn();
    }

    /// A car at the head of its lane; lanes fill in turn, so the cars stand in a grid.
    void Spawn() {
        int lane = spawned % kLanes, row = spawned / kLanes;
        Vec3 at{(lane - kLanes / 2 + 0.5f) * kLaneWidth, 0.05f, row * kCarGap - 5000};
        GameObject& go = engine->Instantiate(*car, at, Quat());
        go.GetComponent<TrafficStandIn>()->phase = 0.2f * float(spawned % 12) / 12;
        cars.push_back(&go);
        ++spawned;
    }

    /// The endless road: the car furthest back goes, a new one comes ahead.
    void Replace() {
        engine->Destroy(cars.front());
        cars.pop_front();
        Spawn();
    }

    Figure Measure(int seconds, bool churn) {
        return MillisecondsPerFrame(seconds, [&] {
            if (churn) Replace();
            engine->RunFrame(kFrame);
        });
    }
};

// ---- the game's own cars ----

constexpr std::array<const char*, 6> kCarKinds{"TrafficCar_Hatchback", "TrafficCar_Saloon", "TrafficCar_Taxi",
                                               "TrafficCar_Van",       "TrafficCar_Pickup", "TrafficCar_Bus"};
// the spawner's four lane points and the segments' road sides
constexpr std::array<float, 4> kLaneX{-15, -5, 5, 15};
constexpr float kRoadSideX = 20.3f;
// between the pivots of cars one behind the other in a lane, about the spawner's far copies' spacing
constexpr float kColumnGap = 40.0f;

/// Copies of the game's car kinds in four lanes, one column behind another, driven by their own
/// components. The rider stand-in stands behind the column, so no car is ever left behind; the cars'
/// distance limit is lifted so that a column of a thousand (10 km) stays whole, while the check itself
/// runs as in the game. A car that crashes into another removes itself, as in the game; a new one
/// takes its place ahead of its lane, so that the count stays.
struct TrafficColumn {
    std::shared_ptr<TrafficCensus> census = std::make_shared<TrafficCensus>();
    std::unique_ptr<Engine> engine;
    std::vector<std::shared_ptr<const ObjectTemplate>> kinds;
    std::deque<Ref<GameObject>> cars;  // oldest first: the rear of the column
    std::array<Ref<GameObject>, kLaneX.size()> heads;
    int count;
    int spawned = 0;
    int crashed = 0;  // replaced after removing themselves

    explicit TrafficColumn(int n) : count(n) {
        auto content = std::make_shared<SceneLibrary>(DefaultContentDir());
        engine = std::make_unique<Engine>(EngineSetup{content, PrefStore::InMemory(), 1, {census}});
        for (const char* kind : kCarKinds) kinds.push_back(content->GetTemplate(kind));
        float length = kColumnGap * float(count / kLaneX.size() + 1) + 3000;
        GameObject& deck = engine->CreateObject("Deck");
        deck.SetTag("Road");
        auto& box = deck.AddComponent<BoxCollider>();
        box.size = {40, 1, length};
        box.center = {0, -0.5f, length / 2 - 100};
        for (float x : {-kRoadSideX, kRoadSideX}) {
            GameObject& side = engine->CreateObject("RoadSide");
            side.SetTag("Road");
            side.transform().SetPosition({x, 1, 0});
            auto& wall = side.AddComponent<BoxCollider>();
            wall.size = {1, 2, length};
            wall.center = {0, 0, length / 2 - 100};
        }
        GameObject& rider = engine->CreateObject("Rider");
        rider.SetTag("Player");
        rider.transform().SetPosition({kLaneX[1], 0, -50});
        for (int i = 0; i < count; ++i)
            Spawn(i % int(kLaneX.size()), float(i / int(kLaneX.size())) * kColumnGap);
    }

    void Spawn(int lane, float z) {
        const ObjectTemplate& kind = *kinds[std::size_t(spawned) % kinds.size()];
        GameObject& go = engine->Instantiate(kind, {kLaneX[std::size_t(lane)], 0.02f, z}, Quat());
        go.GetComponent<TrafficCar>()->TrafficCarLineNo = lane;
        go.GetComponent<DestroyByDistance>()->distanceToDestroy = 1e6f;
        cars.push_back(MakeRef(&go));
        heads[std::size_t(lane)] = MakeRef(&go);
        ++spawned;
    }

    /// A new car ahead of the lane's front car, at rest.
    void SpawnAhead() {
        int lane = spawned % int(kLaneX.size());
        const Ref<GameObject>& head = heads[std::size_t(lane)];
        Spawn(lane, (head ? head->transform().position().z : 0) + kColumnGap);
    }

    /// Cars that crashed are replaced; with `churn` the rearmost car goes too, as when the rider leaves
    /// it behind.
    void Frame(bool churn) {
        while (!cars.empty() && !cars.front()) cars.pop_front();
        if (churn && !cars.empty()) {
            engine->Destroy(cars.front().get());
            cars.pop_front();
            SpawnAhead();
        }
        engine->RunFrame(kFrame);
        if (census->live() >= count) return;
        std::erase_if(cars, [](const Ref<GameObject>& car) { return !car; });
        for (int live = int(cars.size()); live < count; ++live, ++crashed) SpawnAhead();
    }

    Figure Measure(int seconds, bool churn) {
        return MillisecondsPerFrame(seconds, [&] { Frame(churn); });
    }
};

void PrintCarFigures(const std::vector<int>& counts, int fixedSeconds) {
    std::printf(
        "traffic of the game's cars (%zu kinds, lamps, sensors, rays, wheels): one frame (1/60 s) of logic "
        "and physics against live cars\n",
        kCarKinds.size());
    for (int count : counts) {
        TrafficColumn column(count);
        column.Measure(1, false);  // cars settle on the deck
        int seconds = fixedSeconds > 0 ? fixedSeconds : std::clamp(2000 / count, 7, 25);
        Figure steady = column.Measure(seconds, false);
        Figure churn = column.Measure(fixedSeconds > 0 ? fixedSeconds : 7, true);
        std::printf(
            "traffic %5d cars: %7.3f ms per frame (best %7.3f), %7.4f ms per car; one car replaced each "
            "frame: %7.3f ms per frame (best %7.3f); %d crashed and replaced\n",
            count, steady.median, steady.best, steady.median / count, churn.median, churn.best,
            column.crashed);
    }
}

}  // namespace

void PrintTrafficCarFigures(const std::vector<int>& counts, int seconds) {
    PrintCarFigures(counts, seconds);
}

void PrintTrafficFigures(const std::vector<int>& counts) {
    PrintCarFigures(counts, 0);
    for (bool onWheels : {false, true}) {
        std::printf("traffic of stand-in cars%s: one frame (1/60 s) of logic and physics against live cars\n",
                    onWheels ? " on four wheel colliders each" : "");
        for (int count : counts) {
            Road road(count, onWheels);
            road.Measure(1, false);  // cars settle on the ground
            int seconds = std::clamp(2000 / count, 7, 25);
            Figure steady = road.Measure(seconds, false);
            Figure churn = road.Measure(7, true);
            std::printf(
                "traffic %5d cars: %7.3f ms per frame (best %7.3f), %7.4f ms per car; one car replaced each "
                "frame: %7.3f ms per frame (best %7.3f)\n",
                count, steady.median, steady.best, steady.median / count, churn.median, churn.best);
        }
    }
}

}  // namespace ls
