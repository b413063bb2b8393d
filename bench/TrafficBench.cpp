// Traffic figures: the cost of one frame of logic and physics against the number of live traffic cars.
// Each stand-in car is a dynamic body with a solid box tagged "Traffic Car", two side sensors and a
// score volume (triggers), pushed by a small force every frame and casting a forward ray every 0.2 s,
// on one ground box; a second table puts the same cars on four wheel colliders. Prints figures; never
// fails on a time.

#include "TrafficBench.h"
#include "platform/app/Paths.h"
#include "platform/core/Json.h"

#include <algorithm>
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
#include "platform/scenes/Content.h"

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

struct Road {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ObjectTemplate> car;
    std::deque<GameObject*> cars;  // oldest first
    int spawned = 0;

    Road(int count, bool onWheels) : car(CarTemplate(onWheels)) {
        auto content = std::make_shared<ContentLibrary>(DefaultContentDir());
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

    /// Processor time per frame over one-second blocks, counted on this thread only so that the machine's
    /// other work shows as little as it can: the median block and the best one.
    struct Figure {
        double median, best;
    };
    Figure MillisecondsPerFrame(int seconds, bool churn) {
        std::vector<double> blocks;
        for (int block = 0; block < seconds; ++block) {
            double start = ThreadSeconds();
            for (int i = 0; i < kFramesPerSecond; ++i) {
                if (churn) Replace();
                engine->RunFrame(kFrame);
            }
            blocks.push_back(1000.0 * (ThreadSeconds() - start) / kFramesPerSecond);
        }
        std::sort(blocks.begin(), blocks.end());
        return {blocks[blocks.size() / 2], blocks.front()};
    }
};

}  // namespace

void PrintTrafficFigures(const std::vector<int>& counts) {
    for (bool onWheels : {false, true}) {
        std::printf("traffic%s: one frame (1/60 s) of logic and physics against live cars\n",
                    onWheels ? " on four wheel colliders each" : "");
        for (int count : counts) {
            Road road(count, onWheels);
            road.MillisecondsPerFrame(1, false);  // cars settle on the ground
            int seconds = std::clamp(2000 / count, 7, 25);
            Road::Figure steady = road.MillisecondsPerFrame(seconds, false);
            Road::Figure churn = road.MillisecondsPerFrame(7, true);
            std::printf(
                "traffic %5d cars: %7.3f ms per frame (best %7.3f), %7.4f ms per car; one car replaced each "
                "frame: %7.3f ms per frame (best %7.3f)\n",
                count, steady.median, steady.best, steady.median / count, churn.median, churn.best);
        }
    }
}

}  // namespace ls
