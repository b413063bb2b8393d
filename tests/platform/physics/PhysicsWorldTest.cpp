/*
 * Builds small physics scenes, makes the writes game code would make to transforms, bodies,
 * colliders and layers, and reads the outcome back through rays, probes and positions. A ray has
 * to see a transform write at once, whereas triggers are read after a few steps. Disabling a
 * collider or hiding its object is the exception and must report exits immediately. Steps have the
 * fixed length kStep, and fifty of them make one second. Distances are picked so that a stale
 * place, a test on bounds alone or a motion applied twice would give a different number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/PhysicsScene.h"

namespace ls::test {
namespace {

// ---- what game code moved is placed again, and only that ----

TEST(PhysicsMoves, WritesAboveAColliderReachItHoweverTheyInterleaveWithItsArrival) {
    struct Case {
        const char* name;
        // Called while the post still has no collider, so each row decides where AddBox falls
        // among the writes to the holder. The post is never written itself and moves only as the
        // holder's child.
        std::function<void(TestScene&, GameObject& holder, GameObject& post)> act;
        float expected;  // distance down from (10, 10, 0)
    };
    // The box is one unit high, so its top is at 0.5 and a ray from 10 travels 9.5. Under a holder
    // scaled by 3 in y the top rises to 1.5 and the ray travels 8.5.
    const Case cases[] = {
        // the holder was moved once in this frame before the collider came, then again
        {"moved before and after the collider came",
         [](TestScene&, GameObject& holder, GameObject& post) {
             holder.transform().SetPosition({5, 0, 0});
             AddBox(post);
             holder.transform().SetPosition({10, 0, 0});
         },
         9.5f},
        {"scaled above",
         [](TestScene&, GameObject& holder, GameObject& post) {
             AddBox(post);
             holder.transform().SetPosition({10, 0, 0});
             holder.transform().SetLocalScale({1, 3, 1});
         },
         8.5f},
        {"moved after a ray in the same frame",
         [](TestScene& scene, GameObject& holder, GameObject& post) {
             AddBox(post);
             holder.transform().SetPosition({7, 0, 0});
             // The distance is thrown away. The ray sits between two moves so that the second must
             // still be noticed after a query has already been answered with the post at 7.
             DownTo(scene, {7, 10, 0});
             holder.transform().SetPosition({10, 0, 0});
         },
         9.5f},
        {"moved after a step",
         [](TestScene& scene, GameObject& holder, GameObject& post) {
             AddBox(post);
             scene.Run(1, kStep);
             holder.transform().SetPosition({10, 0, 0});
         },
         9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        // Steps once while empty, so the collider arrives in a world that is already running.
        scene.Run(1, kStep);
        GameObject& holder = Object(scene, "Holder", {0, 0, 0});
        GameObject& post = Object(scene, "Post", {0, 0, 0}, &holder.transform());
        c.act(scene, holder, post);
        // No step has run since the last write, so the ray itself has to take it into account. The
        // same ray after a step shows that stepping does not undo the placement.
        EXPECT_NEAR(DownTo(scene, {10, 10, 0}), c.expected, 1e-3f);
        scene.Run(1, kStep);
        EXPECT_NEAR(DownTo(scene, {10, 10, 0}), c.expected, 1e-3f);
        // A miss reads as -1. The post began at x = 0, so a collider left behind there would be
        // hit.
        EXPECT_EQ(DownTo(scene, {0, 10, 0}), -1);
    }
}

TEST(PhysicsMoves, ABodyGivenAParentBodyStillMovesOnItsOwn) {
    TestScene scene;
    GameObject& carrier = Object(scene, "Carrier", {0, 0, 0});
    Rigidbody& carrierBody = AddBody(carrier);
    AddBox(carrier);
    GameObject& rider = Object(scene, "Rider", {0, 5, 0});
    Rigidbody& riderBody = AddBody(rider);
    AddBox(rider);
    carrierBody.SetVelocity({1, 0, 0});
    riderBody.SetVelocity({0, 0, 1});
    scene.Run(1, kStep);
    // the rider now hangs below the carrier, whose results are written back first
    rider.transform().SetParent(&carrier.transform());
    // With the step before the reparenting this makes 50 steps, one second at one unit per second.
    // If writing back the carrier dragged its child along, the rider would end near x = 0.98
    // instead of 0.
    scene.Run(49, kStep);
    ExpectNear(carrier.transform().position(), {1, 0, 0}, 1e-4f);
    ExpectNear(rider.transform().position(), {0, 5, 1}, 1e-4f);
}

TEST(PhysicsMoves, ABodyAtRestIsFollowedAgainOnceItMoves) {
    TestScene scene;
    Ground(scene);
    GameObject& crate = Object(scene, "Crate", {0, 0.5f, 0});
    Rigidbody& rb = AddBody(crate, false, true);
    // Keeps the crate from tipping when pushed, so its top stays level and the final ray has an
    // exact height to meet.
    rb.constraints.flags = kFreezeRotation;
    AddBox(crate);
    // long enough for the crate to fall asleep
    scene.RunFor(4, kStep);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
    // Half a second of pushing, with the force given again before each step. A crate that stayed
    // asleep would still be at z = 0 afterwards.
    for (int i = 0; i < 25; ++i) {
        rb.AddForce({0, 0, 10});
        scene.Run(1, kStep);
    }
    EXPECT_GT(crate.transform().position().z, 0.5f);
    // The crate's top is at 1, which gives 9. Bare ground at 0 would give 10, so this proves the
    // collider went along with the transform.
    EXPECT_NEAR(DownTo(scene, {0, 10, crate.transform().position().z}), 9.0f, 0.02f);
}

// ---- rays ----

TEST(PhysicsRays, RaysMeetTurnedShapesWhereTheyAre) {
    struct Case {
        const char* name;
        Vec3 origin, direction;
        const char* object;  // null for no hit
        float distance;
        Vec3 normal;
    };
    // a box tilted 30 degrees about z over a ball; a ray starting inside a box does not see that box
    const float top = 0.5f / std::cos(30 * kDegToRad);
    // The tilted face crosses x = 0 at 0.5 / cos 30 = 0.577, with normal (-sin 30, cos 30). On the
    // ball, an offset of 0.3 at radius 0.5 leaves a height of 0.4, hence distance 9.6 and normal
    // (0.3, 0.4) / 0.5 = (0.6, 0.8).
    const Case cases[] = {
        {"onto the tilted top", {0, 10, 0}, {0, -1, 0}, "Tilted", 10 - top, {-0.5f, 0.86603f, 0}},
        {"off the ball's centre", {10.3f, 10, 0}, {0, -1, 0}, "Ball", 9.6f, {0.6f, 0.8f, 0}},
        {"from inside the box", {0, 0, 0}, {0, 0, 1}, nullptr, 0, {}},
        {"from inside the ball", {10, 0, 0}, {0, -1, 0}, nullptr, 0, {}},
    };
    TestScene scene;
    GameObject& tilted = Object(scene, "Tilted", {0, 0, 0});
    tilted.transform().SetRotation(Quat::Euler(0, 0, 30));
    AddBox(tilted);
    GameObject& ball = Object(scene, "Ball", {10, 0, 0});
    // Only the ball gets a body, so the rows cover colliders with and without one.
    AddBody(ball);
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = scene->physics().Raycast(c.origin, c.direction, 20, hit);
        // Fatal on purpose: the checks below need both a filled hit and an expected name.
        ASSERT_EQ(found, c.object != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.gameObject->name(), c.object);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        ExpectNear(hit.normal, c.normal, 1e-3f);
    }
}

// ---- triggers ----

TEST(PhysicsTriggerOverlap, OverlapFollowsTheShapesNotTheirBounds) {
    enum Shape { kBox, kTiltedBox, kSphere, kCapsule };
    struct Case {
        const char* name;
        Shape trigger;
        Shape other;
        Vec3 otherAt;
        bool overlaps;
    };
    // the tilted box turns 45 degrees about y; along the diagonal its face is 0.5 from its centre and the
    // other box's corner reaches 0.707 from its own
    const Vec3 diagonal{0.70711f, 0, 0.70711f};
    // On the diagonal the reaches add up to 0.5 + 0.707 = 1.207, between 1.15 and 1.25. At (0.9,
    // 0.9) the box's corner lies at (0.4, 0.4), 0.566 from the sphere's centre and outside its
    // radius of 0.5, although the bounds overlap. At (0.8, 0.8) it is 0.424 away and inside.
    const Case cases[] = {
        {"boxes apart on the diagonal", kTiltedBox, kBox, diagonal * 1.25f, false},
        {"boxes overlapping on the diagonal", kTiltedBox, kBox, diagonal * 1.15f, true},
        {"capsule beside a box", kCapsule, kBox, {1.05f, 0, 0}, false},
        {"capsule into a box", kCapsule, kBox, {0.95f, 0, 0}, true},
        {"sphere off a box's corner", kSphere, kBox, {0.9f, 0.9f, 0}, false},
        {"sphere on a box's corner", kSphere, kBox, {0.8f, 0.8f, 0}, true},
        {"spheres apart", kSphere, kSphere, {1.05f, 0, 0}, false},
        {"spheres overlapping", kSphere, kSphere, {0.95f, 0, 0}, true},
    };
    // Sizes are left at their defaults, and the distances in the table depend on them.
    auto build = [](GameObject& go, Shape shape, bool trigger) {
        Collider* c = nullptr;
        switch (shape) {
            case kTiltedBox:
                go.transform().SetRotation(Quat::Euler(0, 45, 0));
                [[fallthrough]];
            case kBox:
                c = &go.AddComponent<BoxCollider>();
                break;
            case kSphere:
                c = &go.AddComponent<SphereCollider>();
                break;
            case kCapsule:
                c = &go.AddComponent<CapsuleCollider>();
                break;
        }
        c->isTrigger = trigger;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& gate = Object(scene, "Gate", {0, 0, 0});
        build(gate, c.trigger, true);
        auto& probe = gate.AddComponent<PhysicsProbe>();
        GameObject& other = Object(scene, "Other", c.otherAt);
        AddBody(other, true);
        build(other, c.other, false);
        scene.Run(3, kStep);
        // Three steps but at most one enter: it marks the start of an overlap, not each step it
        // lasts.
        EXPECT_EQ(probe.enters.size(), c.overlaps ? 1u : 0u);
    }
}

TEST(PhysicsTriggerOverlap, AnOverlapLastsUntilTheTouchOpensAGap) {
    TestScene scene;
    GameObject& gate = Object(scene, "Gate", {0, 0, 0});
    AddBox(gate, Vec3::One(), {}, true);
    auto& probe = gate.AddComponent<PhysicsProbe>();
    GameObject& rider = Object(scene, "Rider", {1.01f, 0, 0});
    AddBody(rider, true);
    AddBox(rider);
    // The counts are running totals, and the rows share one scene, so their order matters. The
    // half widths add up to 1: at x = 1.01 the gap of 0.01 starts nothing in the first row, yet
    // keeps the overlap alive in the third.
    struct Move {
        float x;
        std::size_t enters, exits;
    };
    // a hair's gap neither starts an overlap nor ends one; a real gap ends it
    for (const Move& m : {Move{1.01f, 0, 0}, Move{0.99f, 1, 0}, Move{1.01f, 1, 0}, Move{0.995f, 1, 0},
                          Move{1.05f, 1, 1}, Move{1.01f, 1, 1}}) {
        SCOPED_TRACE(m.x);
        rider.transform().SetPosition({m.x, 0, 0});
        scene.Run(2, kStep);
        EXPECT_EQ(probe.enters.size(), m.enters);
        EXPECT_EQ(probe.exits.size(), m.exits);
    }
}

TEST(PhysicsTriggerOverlap, EachOfSeveralOverlapsEndsOnItsOwn) {
    TestScene scene;
    GameObject& zone = Object(scene, "Zone", {0, 0, 0});
    AddBox(zone, {10, 1, 1}, {}, true);
    auto& zoneProbe = zone.AddComponent<PhysicsProbe>();
    // a second trigger shares the middle car, so records of both triggers interleave
    GameObject& gate = Object(scene, "Gate", {0, 0, 0});
    AddBox(gate, {1, 1, 1}, {}, true);
    auto& gateProbe = gate.AddComponent<PhysicsProbe>();
    std::vector<GameObject*> cars;
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 4; ++i) {
        // Cars start at x = -3, -1, 1 and 3, all within the zone, which reaches 5 to either side.
        GameObject& car = Object(scene, "Car", {-3.0f + 2 * i, 0, 0});
        AddBody(car, true);
        boxes.push_back(&AddBox(car, {0.5f, 0.5f, 0.5f}));
        cars.push_back(&car);
    }
    // Puts car 1 into the gate, which ends at x = 0.5. Car 2 begins at 0.75 and stays out, so the
    // gate counts one enter against the zone's four.
    cars[1]->transform().SetPosition({0, 0, 0});
    scene.Run(2, kStep);
    ASSERT_EQ(zoneProbe.enters.size(), 4u);
    ASSERT_EQ(gateProbe.enters.size(), 1u);

    // one removed, one driven out, one hidden: each leave names its own collider, once
    boxes[1]->SetEnabled(false);
    // No step has run since the collider was disabled, so both triggers must have been told during
    // that call.
    EXPECT_EQ(zoneProbe.exits, std::vector<Collider*>{boxes[1]});
    EXPECT_EQ(gateProbe.exits, std::vector<Collider*>{boxes[1]});
    cars[3]->transform().SetPosition({0, 5, 0});
    scene.Run(2, kStep);
    EXPECT_EQ(zoneProbe.exits, (std::vector<Collider*>{boxes[1], boxes[3]}));
    cars[0]->SetActive(false);
    EXPECT_EQ(zoneProbe.exits, (std::vector<Collider*>{boxes[1], boxes[3], boxes[0]}));
    // Later steps must not report again the exits that were already sent between steps.
    scene.Run(5, kStep);
    EXPECT_EQ(zoneProbe.exits.size(), 3u);
    EXPECT_EQ(gateProbe.exits.size(), 1u);
    // the one left in is still in, and enters again after a trip out
    cars[2]->transform().SetPosition({0, 5, 0});
    scene.Run(2, kStep);
    cars[2]->transform().SetPosition({1, 0, 0});
    scene.Run(2, kStep);
    EXPECT_EQ(zoneProbe.exits.back(), boxes[2]);
    // Four first entries plus this one return.
    EXPECT_EQ(zoneProbe.enters.size(), 5u);
    EXPECT_EQ(zoneProbe.enters.back(), boxes[2]);
}

}  // namespace
}  // namespace ls::test

namespace ls::test {
namespace {

// ---- layers that pass through each other ----

TEST(PhysicsLayers, SolidsOnIgnoredLayersPassThroughButTriggersStillSeeThem) {
    struct Case {
        const char* name;
        bool ignored;
        int layerDuring;  // the mover's layer while it crosses the wall and the gate
        bool touches;
    };
    // The last row keeps the pair ignored but takes the mover off layer 10, so the wall must stop
    // it again.
    const Case cases[] = {{"layers that collide", false, 10, true},
                          {"layers that pass through", true, 10, false},
                          {"moved off the ignored layer", true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        scene->physics().IgnoreLayerCollision(10, 8, c.ignored);
        // Set as (10, 8) and read as (8, 10), because the order of the two layers must not matter.
        EXPECT_EQ(scene->physics().GetIgnoreLayerCollision(8, 10), c.ignored);
        GameObject& wall = Object(scene, "Wall", {0, 0, 10});
        wall.SetLayer(8);
        AddBody(wall, true);
        AddBox(wall, {4, 2, 1});
        GameObject& gate = Object(scene, "Gate", {0, 0, 20});
        AddBox(gate, {4, 2, 1}, {}, true);
        auto& gateProbe = gate.AddComponent<PhysicsProbe>();
        GameObject& mover = Object(scene, "Mover", {0, 0, 0});
        mover.SetLayer(10);
        Rigidbody& body = AddBody(mover);
        AddBox(mover);
        auto& probe = mover.AddComponent<PhysicsProbe>();
        // Lets the world take in the mover on layer 10 first, so the layer change has to reach a
        // body already being simulated.
        scene.Run(1, kStep);
        // a layer written between steps is the one the next step uses
        mover.SetLayer(c.layerDuring);
        body.SetVelocity({0, 0, 20});
        // 75 steps of 0.02 s at 20 units per second cover 30 units, enough to pass the wall at 10
        // and the gate at 20.
        scene.Run(75, kStep);
        EXPECT_EQ(!probe.collisions.empty(), c.touches);
        // A mover held up by the wall need not reach the gate, so these checks apply only when it
        // passes through.
        if (!c.touches) {
            EXPECT_GT(mover.transform().position().z, 25.0f) << "through the wall and the gate";
            EXPECT_NEAR(body.velocity().z, 20.0f, 1e-3f) << "its motion kept";
            EXPECT_EQ(gateProbe.enters.size(), 1u) << "the gate still saw it";
        }
    }
}

}  // namespace
}  // namespace ls::test
