#include "ride/CollisionController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "data/PrefKeys.h"
#include "data/Tags.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scenes/SceneLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ride/BoxInMetres.h"
#include "ride/GameManager.h"
#include "rider/BikeController.h"
#include "rider/InputSystem.h"
#include "rider/VehicleAudio.h"
#include "traffic/TrafficCar.h"
#include "traffic/VehicleSpawner.h"

namespace ls {

LS_REGISTER_COMPONENT(CollisionController) {
    t.Field("collisionSound", &CollisionController::collisionSound)
        .Field("deadSound", &CollisionController::deadSound)
        .Field("maxDead", &CollisionController::maxDead)
        .Field("deadVelocity", &CollisionController::deadVelocity)
        .Field("deadAnimation", &CollisionController::deadAnimation)
        .Field("respawnTime", &CollisionController::respawnTime)
        .Field("ghostTime", &CollisionController::ghostTime, FieldRange{0, 60, false, "s"})
        .Field("scorePrefab", &CollisionController::scorePrefab)
        .Field("canvasTransform", &CollisionController::canvasTransform)
        .Field("RefTransform", &CollisionController::RefTransform)
        .Field("imageFill", &CollisionController::imageFill)
        .Field("ComboText", &CollisionController::ComboText);
}

namespace {
constexpr float kRespawnX = 5.0f;
constexpr int kTimeTrialLives = 100;
// the passing rider is drawn and hidden in turns of this length
constexpr double kBlinkSeconds = 0.1;
// up to this many lives show as hearts, more as one heart and the number
constexpr int kHeartsShown = 5;
constexpr const char* kFullHeart = "\u2665";
constexpr const char* kEmptyHeart = "\u2661";

AudioSource& AddFlatSource(GameObject& object, float volume) {
    auto& source = object.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.spatialBlend = 0.0f;
    source.SetVolume(volume);
    return source;
}

// GameObject and Transform are not looked up as components, hence the separate branches. The
// warning covers a missing object only; an object without the wanted component is not reported.
template <typename T>
Ref<T> FindNamed(Engine& engine, const char* name) {
    GameObject* object = engine.Find(name);
    if (!object) {
        Log::Warn("the ride scene has no object named '", name, "': the combo does without it");
        return nullptr;
    }
    if constexpr (std::is_same_v<T, GameObject>)
        return MakeRef(object);
    else if constexpr (std::is_same_v<T, Transform>)
        return MakeRef(&object->transform());
    else
        return MakeRef(object->GetComponent<T>());
}

Animation* ComboIcon(const Ref<GameManager>& manager) {
    return manager ? manager->ComboIconAnim.get() : nullptr;
}

void CollectLooks(const Transform& t, std::vector<Ref<MeshRenderer>>& out) {
    std::vector<MeshRenderer*> here;
    t.gameObject().GetComponents(here);
    for (MeshRenderer* r : here) out.push_back(MakeRef(r));
    for (const Transform* child : t.children()) CollectLooks(*child, out);
}
}  // namespace

// Two sources, so that the bump and the crash sound each have their own volume.
void CollisionController::Awake() {
    collisionSource = &AddFlatSource(gameObject(), 1.0f);
    deadSource = &AddFlatSource(gameObject(), 0.7f);
}

void CollisionController::Start() {
    Engine& e = engine();
    manager = MakeRef(e.FindObjectOfType<GameManager>());
    bike = MakeRef(GetComponent<BikeController>());
    vehicleAudio = MakeRef(GetComponent<VehicleAudio>());
    inputSystem = MakeRef(e.FindObjectOfType<InputSystem>());
    // absent in the drive type without spawned traffic: the crash then leaves spawning alone
    vehicleSpawner = MakeRef(e.FindObjectOfType<VehicleSpawner>());
    canvasTransform = FindNamed<GameObject>(e, "Canvas");
    RefTransform = FindNamed<Transform>(e, "RefTrans1");
    imageFill = FindNamed<Image>(e, "ImageFill");
    ComboText = FindNamed<Label>(e, "2X Text");
    if (e.prefs().GetInt(keys::kSelectedDriveType) == kTimeTrialDriveType) maxDead = kTimeTrialLives;
    e.physics().IgnoreLayerCollision(layers::kPassingRider, layers::kTraffic);
    livesDisplay_ = MakeRef(e.Find("Lives"));
    if (!livesDisplay_) Log::Warn("the ride scene has no object named 'Lives': the lives left are not shown");
    livesText_ = MakeRef(livesDisplay_ ? livesDisplay_->GetComponentInChildren<Label>(true) : nullptr);
    livesAtStart_ = maxDead;
    ShowLives();
    for (const auto& c : gameObject().components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && !collider->isTrigger) {
            riderCollider_ = MakeRef(collider);
            break;
        }
    CollectLooks(transform(), looks_);
}

// ---- close overtakes and the combo ----

void CollisionController::SpawnScorePrefab(int score) {
    // Raised before the points are worked out, so the first overtake of a combo counts once. At a
    // score of 10, three in a row give 10, 20 and 30.
    ++scoreMultiply;
    comboMax_ = std::max(comboMax_, scoreMultiply);
    // Multiplied as double, because the product of two ints could overflow before it is converted.
    const int points = WholeNumber<int>(static_cast<double>(score) * scoreMultiply);
    // a combo of thousands in a day-long ride must not wrap the score round
    if (bike) bike->currentScore = WholeNumber<int>(static_cast<double>(bike->currentScore) + points);
    ShowPopup(points);
    if (GameManager::Instance) {
        ++GameManager::Instance->totalOvertake;
    } else if (!warnedNoManager_) {
        warnedNoManager_ = true;
        Log::Error("a close overtake in a scene without a ride manager: it is not counted");
    }
    // an empty bar is the slide-out of a finished combo: the multiplier grows, no window opens
    if (!imageFill || imageFill->fillAmount() <= 0.0f) return;
    // The old countdown must stop before the new one starts, or two routines would drain the bar
    // at once. Refilling it gives the rider the full time again.
    StopRoutine("ImageFillDecrease");
    imageFill->SetFillAmount(1.0f);
    if (ComboText) ComboText->SetText(std::to_string(scoreMultiply) + "X");
    StartRoutine("ImageFillDecrease", ImageFillDecrease());
}

// Does nothing without a prefab. Without a canvas the popup gets no parent, and without a
// reference it takes default placement.
void CollisionController::ShowPopup(int points) {
    if (!scorePrefab) return;
    Transform* canvas = canvasTransform ? &canvasTransform->transform() : nullptr;
    Vec3 position = RefTransform ? RefTransform->position() : Vec3();
    Quat rotation = RefTransform ? RefTransform->rotation() : Quat();
    GameObject& popup = engine().Instantiate(*scorePrefab.tmpl, position, rotation, canvas);
    if (auto* label = popup.GetComponent<Label>()) label->SetText("+ " + std::to_string(points));
    DrawAboveTheReference(popup.transform(), canvas);
}

// Climbs from the reference to its ancestor directly under the canvas. If that is child 2, the
// popup becomes child 3. A reference outside the canvas ends the climb at null and the popup keeps
// its place.
void CollisionController::DrawAboveTheReference(Transform& popup, Transform* canvas) const {
    // the popup is drawn right after the part of the display it rises from, so the panels that cover
    // the ride (help, crash, result, pause) also cover a popup that time has stopped under them
    Transform* branch = RefTransform.get();
    while (branch && branch->parent() != canvas) branch = branch->parent();
    if (branch && canvas) popup.SetSiblingIndex(branch->GetSiblingIndex() + 1);
}

Routine CollisionController::ImageFillDecrease() {
    co_await Wait(0);
    if (++imageFillIconIn == 2)
        if (Animation* icon = ComboIcon(manager)) icon->Play("IconSlideFor");
    if (!imageFill) co_return;
    // fixed steps of game time, so a pause holds the bar where it stands
    for (;;) {
        imageFill->SetFillAmount(imageFill->fillAmount() - 0.01f);
        if (imageFill->fillAmount() <= 0.0f) break;
        co_await Wait(0.03);
        if (!imageFill) co_return;
    }
    scoreMultiply = 0;
    imageFillIconIn = 0;
    if (ComboText) ComboText->SetText("0X");
    if (Animation* icon = ComboIcon(manager)) {
        icon->Play("IconSlideRev");
        co_await Until([this] {
            Animation* shown = ComboIcon(manager);
            return !shown || !shown->isPlaying();
        });
    }
    // an overtake during the slide-out scored on its own, with no window: the combo ends with the
    // slide-out, so the next overtake starts afresh at + 100
    scoreMultiply = 0;
    if (imageFill) imageFill->SetFillAmount(1.0f);
}

// ---- crashes ----

void CollisionController::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    GameObject& other = collision.collider->gameObject();
    const bool road = other.CompareTag(tags::kRoad);
    const bool traffic = other.CompareTag(tags::kTrafficCar);
    if (!road && !traffic) return;
    PlayCollision();
    if (collision.relativeVelocity.Length() > deadVelocity && !isDead_) {
        Dead();
        StepOutOf(*collision.collider, collision.relativeVelocity);
    }
    // a car the rider touches stops, however softly
    if (traffic)
        if (auto* car = other.GetComponentInParent<TrafficCar>()) car->StopAICar();
}

void CollisionController::ShowLives() {
    if (!livesDisplay_) return;
    // in the time trial every crash comes back: there are no lives to count
    const bool timeTrial = engine().prefs().GetInt(keys::kSelectedDriveType) == kTimeTrialDriveType;
    livesDisplay_->SetActive(!timeTrial);
    if (timeTrial || !livesText_) return;
    const int left = std::max(0, maxDead);
    std::string text;
    if (livesAtStart_ <= kHeartsShown) {
        // a full heart for each life left, an empty one for each lost
        for (int i = 0; i < livesAtStart_; ++i) {
            if (i) text += ' ';
            text += i < left ? kFullHeart : kEmptyHeart;
        }
    } else {
        text = std::string(kFullHeart) + " " + std::to_string(left);
    }
    livesText_->SetText(text);
}

bool CollisionController::InsideTraffic() const {
    // the passing rider may still be inside a car it went into: it turns solid only once clear of all
    const auto* mine = dynamic_cast<const BoxCollider*>(riderCollider_.get());
    if (!mine) return false;
    constexpr float kMargin = 0.1f;
    const BoxInMetres rider(*mine);
    bool inside = false;
    engine().VisitWithTag(tags::kTrafficCar, [&](GameObject& car) {
        const auto* box = car.GetComponent<BoxCollider>();
        if (!box || box->isTrigger) return false;
        const BoxInMetres body(*box);
        const Vec3 p = body.Local(rider.centre);
        const Vec3 reach = body.half + rider.half;
        inside = std::fabs(p.x) < reach.x + kMargin && std::fabs(p.z) < reach.z + kMargin &&
                 std::fabs(p.y) < reach.y + kMargin;
        return inside;
    });
    return inside;
}

void CollisionController::StepOutOf(const Collider& other, const Vec3& relativeVelocity) {
    // a crash at speed ends a physics step deep inside what the rider hit: it is put back along its
    // motion to just clear of it, so that its fall is seen there and not hidden inside the car
    const auto* box = dynamic_cast<const BoxCollider*>(&other);
    const auto* mine = dynamic_cast<const BoxCollider*>(riderCollider_.get());
    if (!box || !mine) return;
    constexpr float kClear = 0.3f;
    // in metres along the car's axes: both boxes as large as they collide
    const BoxInMetres body(*box);
    const BoxInMetres rider(*mine);
    const Vec3 p = body.Local(rider.centre);
    const Vec3 reach = body.half + rider.half;
    if (std::fabs(p.x) >= reach.x || std::fabs(p.z) >= reach.z) return;
    // the rider's motion against the car, in the car's frame; going back along it, the time at which
    // the two boxes part across and along the car, whichever comes first
    const Vec3 v = body.rotation.Inverse() * (relativeVelocity * -1.0f);
    auto partsAfter = [](float at, float speed, float reach) {
        if (std::fabs(speed) < 1e-3f) return std::numeric_limits<float>::infinity();
        return (reach + kClear + (speed > 0 ? at : -at)) / std::fabs(speed);
    };
    const float back = std::min(partsAfter(p.x, v.x, reach.x), partsAfter(p.z, v.z, reach.z));
    if (!std::isfinite(back)) return;
    Vec3 shift = body.rotation * Vec3{-v.x * back, 0.0f, -v.z * back};
    shift.y = 0;
    transform().SetPosition(transform().position() + shift);
}

void CollisionController::PlayCollision() {
    if (collisionSource) collisionSource->PlayOneShot(collisionSound);
}

void CollisionController::Dead() {
    // a second hard contact while down would count a life twice and lose the frozen traffic
    if (isDead_) return;
    if (ghost_) {
        StopRoutine("PassThrough");
        EndPassThrough();
    }
    isDead_ = true;
    ++crashes_;
    if (manager && manager->healthImage) manager->healthImage->SetActive(true);
    if (deadAnimation) deadAnimation->SetBool("Dead", true);
    if (bike) {
        bike->SetEnabled(false);
        bike->currentSpeed = 0.0f;
    }
    rider_ = Freeze(GetComponent<Rigidbody>());
    if (vehicleAudio) vehicleAudio->MuteEngine();
    // the controls let go, through the input system's bike (which is this one)
    if (BikeController* held = inputSystem && inputSystem->bike() ? inputSystem->bike() : bike.get()) {
        held->isThrottle = false;
        held->steerInput = 0.0f;
    }
    --maxDead;
    ShowLives();
    if (deadSource) deadSource->PlayOneShot(deadSound);
    FreezeTraffic();
    SetSpawning(false);
    StartRoutine("ReSpawn", ReSpawn());
}

// Waits out the crash and then decides how it ends. On the EndGame branch this class does not undo
// the crash: isDead_ stays set, so further hard contacts count no more.
Routine CollisionController::ReSpawn() {
    PlayCollision();
    HideControls();
    co_await Wait(respawnTime);
    ShowControls();
    const bool timeTrial = engine().prefs().GetInt(keys::kSelectedDriveType) == kTimeTrialDriveType;
    if (timeTrial || maxDead >= 1)
        ReSpawnFunction();
    else if (manager)
        manager->EndGame();
}

void CollisionController::ReSpawnFunction() {
    if (!isDead_) return;
    Vec3 p = transform().position();
    transform().SetPosition({kRespawnX, p.y, p.z});
    if (manager && manager->healthImage) manager->healthImage->SetActive(false);
    if (deadAnimation) deadAnimation->SetBool("Dead", false);
    if (vehicleAudio) vehicleAudio->ApplyStoredEngineVolume();
    if (bike) {
        bike->Placed();
        bike->SetEnabled(true);
        bike->speedFactor = 0.0f;
    }
    Release(rider_);
    // replaces the running distance score, so exactly one runs however often the rider comes back
    if (bike) bike->StartScoreIncrement();
    ReleaseTraffic();
    SetSpawning(true);
    isDead_ = false;
    ++respawns_;
    StartRoutine("PassThrough", PassThrough());
}

Routine CollisionController::PassThrough() {
    // the rider comes back beside or behind the car it hit, slow: it rides through traffic for a while,
    // blinking, and becomes solid again only once it is clear of every car. Triggers still see it, so
    // the road goes on growing ahead of it
    if (ghostTime <= 0.0f) co_return;
    ghost_ = true;
    layerBeforeGhost_ = gameObject().layer();
    gameObject().SetLayer(layers::kPassingRider);
    lookShown_.assign(looks_.size(), 0);
    for (std::size_t i = 0; i < looks_.size(); ++i) lookShown_[i] = looks_[i] && looks_[i]->enabled();
    const double until = engine().time().time + ghostTime;
    bool shown = true;
    while (engine().time().time < until - 1e-6 || InsideTraffic()) {
        co_await Wait(kBlinkSeconds);
        shown = !shown;
        ShowLooks(shown);
    }
    EndPassThrough();
}

void CollisionController::EndPassThrough() {
    if (!ghost_) return;
    ShowLooks(true);
    gameObject().SetLayer(layerBeforeGhost_);
    ghost_ = false;
}

void CollisionController::ShowLooks(bool shown) {
    for (std::size_t i = 0; i < looks_.size() && i < lookShown_.size(); ++i)
        if (looks_[i] && lookShown_[i]) looks_[i]->SetEnabled(shown);
}

// Remembers the cars tagged at this moment. Dead turns spawning off right after, and
// ReleaseTraffic gives back just the bodies in this list.
void CollisionController::FreezeTraffic() {
    trafficVehicles.clear();
    for (GameObject* car : engine().FindGameObjectsWithTag(tags::kTrafficCar))
        if (auto* body = car->GetComponent<Rigidbody>()) trafficVehicles.push_back(Freeze(body));
}

void CollisionController::ReleaseTraffic() {
    // cars removed while the rider was down read as absent and are skipped
    for (const Frozen& car : trafficVehicles) Release(car);
    trafficVehicles.clear();
}

void CollisionController::HideControls() {
    if (GameObject* controls = inputSystem ? inputSystem->controlsParent.get() : nullptr)
        controls->SetActive(false);
}

void CollisionController::ShowControls() {
    // in keyboard mode, chosen before the crash or during its pause, they stay hidden
    if (GameObject* controls = inputSystem ? inputSystem->controlsParent.get() : nullptr)
        controls->SetActive(!inputSystem->useKeyboard);
}

void CollisionController::SetSpawning(bool on) {
    if (vehicleSpawner) vehicleSpawner->isActive = on;
}

// Makes a body kinematic and returns what Release needs to undo it. A body that was kinematic
// already stays so after Release. Freezing the same body twice would record the frozen state as
// its original one. A null body gives an empty record, which Release skips.
CollisionController::Frozen CollisionController::Freeze(Rigidbody* body) {
    if (!body) return {};
    Frozen frozen{MakeRef(body), body->isKinematic};
    body->SetKinematic(true);
    return frozen;
}

void CollisionController::Release(const Frozen& frozen) {
    if (frozen.body) frozen.body->SetKinematic(frozen.wasKinematic);
}

}  // namespace ls
