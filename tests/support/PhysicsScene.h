#pragma once

// Helpers for physics tests: a probe that records the physics events its object receives, and small
// builders for bodies, boxes and a ground slab in a test scene.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestScene.h"

namespace ls::test {

constexpr float kStep = 0.02f;

/// Records the physics events its object receives; `react` runs inside each one.
class PhysicsProbe : public Component {
    LS_COMPONENT(PhysicsProbe)
  public:
    std::vector<Collision> collisions;
    std::vector<Collider*> enters, exits;
    Vec3 lastFixedVelocity;
    Rigidbody* watched = nullptr;
    std::function<void(PhysicsProbe&, Collider*)> react;

    void FixedUpdate() override {
        if (watched) lastFixedVelocity = watched->velocity();
    }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        if (react) react(*this, c.collider);
    }
    void OnTriggerEnter(Collider& other) override {
        enters.push_back(&other);
        if (react) react(*this, &other);
    }
    void OnTriggerExit(Collider& other) override { exits.push_back(&other); }
};

inline GameObject& Object(TestScene& scene, const char* name, Vec3 position, Transform* parent = nullptr) {
    GameObject& go = scene->CreateObject(name, parent);
    go.transform().SetPosition(position);
    return go;
}

inline Rigidbody& AddBody(GameObject& go, bool kinematic = false, bool gravity = false) {
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.useGravity = gravity;
    rb.angularDrag = 0;
    rb.SetKinematic(kinematic);
    return rb;
}

inline BoxCollider& AddBox(GameObject& go, Vec3 size = Vec3::One(), Vec3 center = {}, bool trigger = false) {
    BoxCollider& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.center = center;
    box.isTrigger = trigger;
    return box;
}

/// A static slab whose top is at y = 0.
inline GameObject& Ground(TestScene& scene, Vec3 size = {40, 1, 40}) {
    GameObject& ground = Object(scene, "Ground", {0, -0.5f, 0});
    AddBox(ground, size);
    return ground;
}

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// The distance down to the first solid collider under `origin`, or -1.
inline float DownTo(TestScene& scene, Vec3 origin) {
    RaycastHit hit;
    return scene->physics().Raycast(origin, {0, -1, 0}, 100, hit) ? hit.distance : -1;
}

}  // namespace ls::test
