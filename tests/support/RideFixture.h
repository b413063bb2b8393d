#pragma once

// A ride scene for tests: the ride manager with its display and a kinematic test rider whose speed a
// test can pin, since the speed is otherwise measured from the physics steps.

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Label.h"
#include "ride/GameManager.h"
#include "rider/BikeController.h"
#include "support/TestScene.h"

namespace ls::test {

/// Overrides the rider's measured speed after every physics step.
class SpeedPin : public Component {
    LS_COMPONENT(SpeedPin)
  public:
    float speed = 0;
    Ref<BikeController> bike;

    void FixedUpdate() override {
        if (bike) bike->currentSpeed = speed;
    }
};

/// A box collider's half size in metres, as large as it is drawn and collides: its own numbers times its
/// object's scale (the game's cars and bikes are half as large again as their boxes' numbers).
inline Vec3 HalfSizeInMetres(const BoxCollider& box) {
    const Vec3 s = box.transform().lossyScale();
    return {0.5f * std::fabs(box.size.x * s.x), 0.5f * std::fabs(box.size.y * s.y),
            0.5f * std::fabs(box.size.z * s.z)};
}

/// The first solid (or, with `trigger`, trigger) box collider on an object.
inline const BoxCollider& BoxOn(const GameObject& object, bool trigger = false) {
    std::vector<BoxCollider*> boxes;
    object.GetComponents(boxes);
    for (const BoxCollider* box : boxes)
        if (box->isTrigger == trigger) return *box;
    throw std::runtime_error("'" + object.name() + "' has no " + (trigger ? "trigger" : "solid") + " box");
}

struct RideFixture {
    TestScene scene;
    BikeController* bike = nullptr;
    GameManager* manager = nullptr;
    SpeedPin* pin = nullptr;

    /// Loads the ride scene; set stored keys on `scene.prefs` first, as the ride reads them at start.
    void Load(const std::string& sceneName = "BikeRide") {
        scene->LoadSceneNow(sceneName);
        bike = scene->FindObjectOfType<BikeController>();
        manager = scene->FindObjectOfType<GameManager>();
        // created after the bike, so it runs after the bike's own measurement in every step
        pin = &scene->CreateObject("SpeedPin").AddComponent<SpeedPin>();
        pin->bike = MakeRef(bike);
    }
    void Pin(float speed) {
        pin->speed = speed;
        bike->currentSpeed = speed;
    }
    void PlaceBike(float x) {
        Vec3 p = bike->transform().position();
        bike->transform().SetPosition({x, p.y, p.z});
    }
    static std::string Text(const Ref<Label>& label) { return label ? label->text() : "<no label>"; }
};

}  // namespace ls::test
