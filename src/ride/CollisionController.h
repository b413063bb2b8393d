#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/FieldValues.h"

namespace ls {

class Animator;
class AudioSource;
class BikeController;
class GameManager;
class Image;
class InputSystem;
class Label;
class MeshRenderer;
class Rigidbody;
class VehicleAudio;
class VehicleSpawner;

/// The rider's contacts and close overtakes. Close overtakes build a combo: each one inside the
/// draining bar's window raises the multiplier and scores 100 times it, with a popup on the canvas.
/// Hard contacts with the road's solid parts or traffic crash the rider: everything freezes for
/// `respawnTime`, then the rider comes back at x = 5 or, with the crashes used up, the ride ends. A rider
/// that comes back passes through traffic for `ghostTime`, blinking, and longer while it is still inside
/// a car, so that it does not run into the car it hit.
class CollisionController : public Component {
    LS_COMPONENT(CollisionController)
  public:
    AudioClipRef collisionSound;
    AudioClipRef deadSound;
    int maxDead = 3;
    float deadVelocity = 30.0f;
    Ref<Animator> deadAnimation;
    float respawnTime = 3.0f;
    float ghostTime = 2.0f;
    TemplateRef scorePrefab;
    Ref<GameObject> canvasTransform;
    Ref<Transform> RefTransform;
    Ref<Image> imageFill;
    Ref<Label> ComboText;

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    /// Scores one close overtake of base value `score`.
    void SpawnScorePrefab(int score);
    /// Crashes the rider; a rider already down is left as it lies.
    void Dead();
    /// Brings the crashed rider back beside the crash site.
    void ReSpawnFunction();

    /// The rider lies crashed.
    bool isDead() const { return isDead_; }
    /// The rider has come back and passes through traffic for now.
    bool isGhost() const { return ghost_; }
    /// The ride's figures for reports: crashes, respawns and the highest multiplier reached.
    int crashes() const { return crashes_; }
    int respawns() const { return respawns_; }
    int comboMax() const { return comboMax_; }

  private:
    Routine ImageFillDecrease();
    Routine ReSpawn();
    Routine PassThrough();
    void EndPassThrough();
    void ShowLooks(bool shown);
    bool InsideTraffic() const;
    void ShowPopup(int points);
    void DrawAboveTheReference(Transform& popup, Transform* canvas) const;
    void FreezeTraffic();
    void ReleaseTraffic();
    void SetSpawning(bool on);
    void HideControls();
    void ShowControls();
    void PlayCollision();
    void ShowLives();
    void StepOutOf(const Collider& other, const Vec3& relativeVelocity);

    // a body frozen by a crash and whether it was kinematic before, so the respawn puts it back as it was
    struct Frozen {
        Ref<Rigidbody> body;
        bool wasKinematic = false;
    };
    static Frozen Freeze(Rigidbody* body);
    static void Release(const Frozen& frozen);

    AudioSource* collisionSource = nullptr;
    AudioSource* deadSource = nullptr;
    Ref<GameManager> manager;
    Ref<BikeController> bike;
    Ref<VehicleSpawner> vehicleSpawner;
    Ref<InputSystem> inputSystem;
    Ref<VehicleAudio> vehicleAudio;
    int scoreMultiply = 0;
    int imageFillIconIn = 0;
    std::vector<Frozen> trafficVehicles;
    Frozen rider_;
    Ref<Collider> riderCollider_;
    std::vector<Ref<MeshRenderer>>
        looks_;                    // the bike's and rider's meshes, which blink while passing through
    std::vector<char> lookShown_;  // which of them were drawn when the blinking began
    // the lives on the display: the object named "Lives" and its label
    Ref<GameObject> livesDisplay_;
    Ref<Label> livesText_;
    int livesAtStart_ = 0;
    int layerBeforeGhost_ = 0;
    bool ghost_ = false;
    bool isDead_ = false;
    int crashes_ = 0;
    int respawns_ = 0;
    int comboMax_ = 0;
    bool warnedNoManager_ = false;
};

}  // namespace ls
