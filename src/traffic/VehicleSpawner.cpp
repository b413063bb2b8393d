/*
 * Feeds the road ahead of the rider with traffic cars. The Opening routine sets up the lane
 * points, finds the rider and then loops over random waits and batches, while Update separately
 * moves the spawner along with the rider. Each batch calls SpawnCopy, which picks a vehicle, a
 * lane and a near or far spot, and creates the car only if no other traffic car's footprint covers
 * that spot. The lane cursor lineNumber lives on between batches, so the turn of lanes continues
 * where the last batch stopped.
 */
#include "traffic/VehicleSpawner.h"

#include <cmath>

#include "data/Catalog.h"
#include "data/PrefKeys.h"
#include "data/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/scenes/SceneLibrary.h"
#include "rider/BikeController.h"
#include "traffic/TrafficCar.h"

namespace ls {

LS_REGISTER_COMPONENT(VehicleSpawner) {
    t.Field("Lines", &VehicleSpawner::Lines)
        .Field("vehicles", &VehicleSpawner::vehicles)
        .Field("minSpwanTime", &VehicleSpawner::minSpwanTime)
        .Field("maxSpawnTime", &VehicleSpawner::maxSpawnTime)
        .Field("lineNumber", &VehicleSpawner::lineNumber)
        .Field("vehicleNumber", &VehicleSpawner::vehicleNumber)
        .Field("DistanceFromPlayer", &VehicleSpawner::DistanceFromPlayer)
        .Field("isActive", &VehicleSpawner::isActive);
}

VehicleSpawner* VehicleSpawner::Instance = nullptr;

namespace {
constexpr int kNoTrafficDriveType = 3;
constexpr float kNearLift = 0.5f;
constexpr float kFarAhead = 34.0f;
constexpr int kStartIndexMax = 3;
// room kept free before and behind a car when a copy is placed
constexpr float kSpotClearance = 2.0f;

// The stretch of road a car's solid box covers, across (x) and along (z), from its place and turn.
struct Footprint {
    float minX, maxX, minZ, maxZ;
    bool Overlaps(const Footprint& o) const {
        // The comparisons are strict, so two footprints that merely share an edge do not overlap.
        return minX < o.maxX && o.minX < maxX && minZ < o.maxZ && o.minZ < maxZ;
    }
};

// Returns false and leaves `out` unwritten when the car has no box or its box is a trigger, so
// callers must test the result before reading it.
bool FootprintOf(const GameObject& car, const Vec3& position, const Quat& rotation, Footprint& out) {
    const BoxCollider* box = car.GetComponent<BoxCollider>();
    if (!box || box->isTrigger) return false;
    const Vec3 c = position + rotation * box->center;
    const Vec3 h = box->size * 0.5f;
    const Vec3 ax = rotation * Vec3{h.x, 0, 0}, ay = rotation * Vec3{0, h.y, 0},
               az = rotation * Vec3{0, 0, h.z};
    // Summing the turned half axes gives the straight box around a rotated one: a car 2 wide and 4
    // long, turned 90 degrees, gets ex = 2, and ez = 1 before the clearance.
    const float ex = std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x);
    // Both cars in a comparison carry the clearance, so it counts twice: two cars 4 long have ez =
    // 4 each and need their centres 8 apart, a gap of 4 between the boxes.
    const float ez = std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z) + kSpotClearance;
    out = {c.x - ex, c.x + ex, c.z - ez, c.z + ez};
    return true;
}
}  // namespace

void VehicleSpawner::Start() {
    StartRoutine("Opening", Opening());
}

void VehicleSpawner::OnDestroy() {
    // A spawner that is not the registered one must not clear another's entry.
    if (Instance == this) Instance = nullptr;
}

Routine VehicleSpawner::Opening() {
    PrefStore& prefs = engine().prefs();
    wayMode = prefs.GetInt(keys::kWayId);
    Instance = this;
    const std::shared_ptr<const Catalog> catalog = Catalog::OfOrEmpty(engine().content());
    PlaceLanePoints(catalog->lanes);
    if (const int oncoming = catalog->OncomingLanes(wayMode); oncoming > 0) TurnOncomingLanes(oncoming);
    if (prefs.GetInt(keys::kSelectedDriveType) == kNoTrafficDriveType) {
        engine().Destroy(&gameObject());
        co_return;
    }
    co_await EndOfFrame();
    co_await Wait(1.0);
    GameObject* rider = engine().FindWithTag(tags::kPlayer);
    // From here on Update follows the rider. Without a rider both references stay null: the
    // spawner keeps its place and the waits are drawn as if the speed were 0.
    player = rider ? MakeRef(&rider->transform()) : nullptr;
    co_await Wait(1.0);
    bikeController = rider && player ? MakeRef(rider->GetComponent<BikeController>()) : nullptr;
    co_await Wait(RandomizeTime());
    if (vehicles.empty())
        Log::Warn("spawner '", gameObject().Path(), "' has no vehicles: no traffic is spawned");
    for (;;) {
        // The flag is read once per round, so switching it on takes effect when the current wait
        // ends.
        if (isActive) SpawnBatch();
        co_await Wait(RandomizeTime());
    }
}

void VehicleSpawner::PlaceLanePoints(const std::vector<float>& lanes) {
    if (Lines.size() != lanes.size())
        Log::Warn("spawner '", gameObject().Path(), "' has ", Lines.size(), " lane points for the catalog's ",
                  lanes.size(), " lanes");
    for (std::size_t i = 0; i < Lines.size() && i < lanes.size(); ++i)
        if (Lines[i]) {
            const Vec3 p = Lines[i]->position();
            Lines[i]->SetPosition({lanes[i], p.y, p.z});
        }
}

void VehicleSpawner::TurnOncomingLanes(int count) {
    const std::size_t oncoming = static_cast<std::size_t>(count);
    if (Lines.size() < oncoming) {
        Log::Warn("spawner '", gameObject().Path(), "' needs ", oncoming,
                  " lane points for the oncoming lanes, has ", Lines.size());
    }
    // Copies take their lane point's rotation, so turning the point turns every car later spawned
    // on it.
    for (std::size_t i = 0; i < oncoming && i < Lines.size(); ++i)
        if (Lines[i]) Lines[i]->SetRotation(Quat::Euler(0, 180, 0));
}

void VehicleSpawner::Update() {
    if (!player) return;
    Vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, player->position().z + DistanceFromPlayer});
}

float VehicleSpawner::RandomizeTime() {
    float speed = bikeController ? bikeController->currentSpeed : 0.0f;
    // With the default times, a speed of 100 lowers the upper bound from 3 to 2 seconds.
    return engine().random().Range(minSpwanTime, maxSpawnTime - speed / 100.0f);
}

void VehicleSpawner::SpawnBatch() {
    int n = engine().random().Range(0, kStartIndexMax);
    // The index only sets how many copies are tried: with 5 lane points and n = 2 there are 3. The
    // lanes themselves come from lineNumber.
    for (int i = n; i < static_cast<int>(Lines.size()); ++i) SpawnCopy();
}

void VehicleSpawner::SpawnCopy() {
    Random& random = engine().random();
    int r = random.Range(0, 9);
    if (vehicles.empty()) return;
    vehicleNumber = random.Range(0, static_cast<int>(vehicles.size()) - 1);
    // The near branch below may step the cursor one past the last lane, and this wraps it. Lines
    // cannot be empty here, because SpawnBatch's loop would not have run.
    if (lineNumber >= static_cast<int>(Lines.size()) || lineNumber < 0) lineNumber = 0;
    const int lane = lineNumber;
    Transform* point = Lines[lane].get();
    if (!point) return;
    Vec3 position = point->position();
    if (r % 2 == 0) {
        position.y += kNearLift;
        ++lineNumber;
    } else {
        // a far copy leaves the cursor: the next copy takes the same lane, 34 m behind this one
        position.z += kFarAhead;
    }
    const TemplateRef& tmpl = vehicles[vehicleNumber];
    if (!tmpl) return;
    // cars that touch remove themselves: a copy dropped onto another car would take both away
    if (!SpotIsFree(tmpl.tmpl->prototype(), position, point->rotation())) return;
    GameObject& copy = engine().Instantiate(*tmpl.tmpl, position, point->rotation());
    // Uses the lane saved earlier, since lineNumber may already point to the next one.
    if (auto* car = copy.GetComponent<TrafficCar>()) car->TrafficCarLineNo = lane;
}

bool VehicleSpawner::SpotIsFree(const GameObject& prototype, const Vec3& position,
                                const Quat& rotation) const {
    Footprint spot;
    // A prototype without a solid box has no footprint to compare, so its spot counts as free.
    if (!FootprintOf(prototype, position, rotation, spot)) return true;
    const GameObject* taken = engine().VisitWithTag(tags::kTrafficCar, [&](const GameObject& car) {
        Footprint other;
        const Transform& t = car.transform();
        return FootprintOf(car, t.position(), t.rotation(), other) && spot.Overlaps(other);
    });
    return taken == nullptr;
}

}  // namespace ls
