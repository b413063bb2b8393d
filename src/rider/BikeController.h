#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace ls {

struct Catalog;
struct CatalogBike;
class Animation;
class Camera;
class GameManager;
class Label;
class Rigidbody;

/// Moves the rider's motorbike: a drive force along the road every frame, steering as a smoothed
/// sideways move, a fixed height and rotation, and a leaning visual body. Measures the ride: the speed
/// every other component reads, the distance, the two bonus timers and the distance score, and writes
/// them to the ride manager's head-up display.
class BikeController : public Component {
    LS_COMPONENT(BikeController)
  public:
    float steerSpeed = 30.0f;
    float distanceFromRoad = 0.43f;
    float speedFactor = 0.0f;
    Ref<Transform> COM;
    float steerInput = 0.0f;
    bool Boost = false;
    float currentSpeed = 0.0f;
    float moveSpeed = 0.0f;
    bool isWheelie = false;
    Ref<Transform> carBody;
    float leanValue = 0.43f;
    float leanSpeed = 4.3f;
    float accelInput = 0.0f;
    Ref<Label> speedText;
    Ref<Animation> handANim;
    float animDelay = 1.0f;
    float animSpeed = 1.0f;
    bool isThrottle = false;
    bool isBrake = false;
    Ref<Transform> parentCar;
    bool isAccel = false;
    float distanceTravelled = 0.0f;
    float grandTimeTotal = 0.0f;
    float grandTimeTotalOppositeSide = 0.0f;
    Ref<Transform> raycastSpot;
    float raycastLength = 90.0f;
    float raycastUpdate = 0.2f;
    RaycastHit hitInfo;
    Color rayColor = Color::Green();
    int currentScore = 0;
    /// The bike's place in the catalog, set by the spawn point that created it; -1 for a bike ridden
    /// outside the catalog, which keeps its template's drive and leaves the traffic its own pace.
    int catalogBike = -1;

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    /// Takes the catalog's drive for the bike, where it gives one.
    void AiSpeedManage();
    /// The bike's catalog entry, or null.
    const CatalogBike* CatalogEntry();
    /// The distance score; starting it again replaces the running one.
    void StartScoreIncrement();
    /// The bike was put where it stands (a crash or a respawn moved it): the jump counts neither as
    /// speed nor as distance ridden.
    void Placed();
    /// Replays the hand's gear-change gesture from its start.
    void ChangeGearAnimation();
    /// Eases the main camera's field of view towards 67 degrees while boosting, else 60.
    void CameraFOV();

    /// The head-up display's texts, shared with the ride result.
    static std::string SpeedLabel(float speed);
    static std::string DistanceLabel(float metres);

  private:
    Routine ScoreIncrement();
    /// How fast distance points come at the current drive: the inverse of the score interval.
    float PointsPerSecond() const;
    Routine RayCast();
    Routine callZeroTimeTotal();
    Routine callZeroTimeOppositeSide();
    Routine ChangeAnim();

    /// One of the two bonus timers: the running stretch, the ride's total, the icon's state and where
    /// they are shown.
    struct BonusStretch {
        float& seconds;
        float& rideTotal;
        bool& iconMayEnter;
        bool& iconShown;
        Label* label;
        Animation* icon;
    };
    BonusStretch HighSpeedStretch();
    BonusStretch OncomingStretch();
    void CountStretch(BonusStretch stretch, float dt);
    void EndStretch(BonusStretch stretch);

    void TrackOncomingLane(float dt);
    void HoldHeight();
    void WriteLabels();
    void ApplyDriveForce(float dt);
    void Steer(float dt);
    void Straighten(float dt);
    void ThrottleAndBrake(float dt);
    void TrackHighSpeed(float dt);
    void CrossFadeThrottle();

    Rigidbody* rigid = nullptr;
    Ref<Camera> mainCamera;
    float moveSpeedTemp = 0.0f;
    Quat rotationTemp;
    Vec3 previous;
    Ref<GameManager> manager;
    Vec3 lastPosition;
    float timeTotal = 0.0f;
    float timeTotalOppositeSide = 0.0f;
    int wayMode = 0;
    bool speedAnimIn = true;
    bool speedAnimOut = false;
    bool wrongAnimIn = true;
    bool wrongAnimOut = false;
    Vec3 velocity1;
    std::shared_ptr<const Catalog> catalog_;
};

}  // namespace ls
