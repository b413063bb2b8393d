#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

class BikeController;

/// Keeps a row of lane points, at the catalog's lane centres, a fixed distance ahead of the rider and, at
/// random waits that shorten
/// as the rider goes faster, drops batches of traffic cars onto them. Off while `isActive` is clear;
/// absent in the drive type without traffic.
class VehicleSpawner : public Component {
    LS_COMPONENT(VehicleSpawner)
  public:
    std::vector<Ref<Transform>> Lines;
    std::vector<TemplateRef> vehicles;
    float minSpwanTime = 1.0f;
    float maxSpawnTime = 3.0f;
    int lineNumber = 0;
    int vehicleNumber = 0;
    float DistanceFromPlayer = 1000.0f;
    bool isActive = false;

    /// The scene's spawner, set when its opening routine begins.
    static VehicleSpawner* Instance;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// The next wait between batches, in seconds.
    float RandomizeTime();
    /// One batch: from a random start lane to the last, near or far copies, lanes taken in turn. A copy
    /// whose spot another traffic car already covers is left out; the lanes go on in turn as before.
    void SpawnBatch();

  private:
    Routine Opening();
    /// Puts the lane points across the road at the catalog's lane centres, left to right.
    void PlaceLanePoints(const std::vector<float>& lanes);
    /// Turns the first `count` lane points to face the rider.
    void TurnOncomingLanes(int count);
    void SpawnCopy();
    bool SpotIsFree(const GameObject& prototype, const Vec3& position, const Quat& rotation) const;

    Ref<Transform> player;
    Ref<BikeController> bikeController;
    int wayMode = 0;
};

}  // namespace ls
