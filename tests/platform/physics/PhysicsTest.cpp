/*
 * Runs small scenes through fixed steps and compares the outcome with figures worked out by hand
 * for bodies, transforms, forces, colliders, contacts, triggers and rays. A test places objects,
 * adds bodies and boxes, advances the scene by kStep, and then reads transforms, casts rays or
 * looks at what a PhysicsProbe recorded. The expected numbers imply a step of 0.02 s, so 50 steps
 * make one second. Timing matters throughout: transform writes and enabling or disabling take
 * effect at once, whereas changed fields such as a box's size count from the next step. Boxes
 * added without a size are one metre cubes, and object positions are given in world space even
 * under a parent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/PhysicsScene.h"

namespace ls::test {
namespace {

// ---- bodies ----

TEST(PhysicsBodies, GravityMovesOnlyDynamicBodiesThatUseIt) {
    struct Case {
        const char* name;
        bool kinematic, gravity;
        float expectedDrop;
    };
    // semi-implicit steps: the drop after n steps is g dt^2 n(n+1)/2
    const float fall = 9.81f * kStep * kStep * 50 * 51 / 2;
    // Fifty steps give 9.81 * 0.0004 * 1275, a drop of about 5.003 m, so the dynamic body ends
    // near y = 4.997. The exact formula 9.81 / 2 for one second would give 4.905 and miss the
    // tolerance.
    for (const Case& c : {Case{"dynamic", false, true, fall}, Case{"no gravity", false, false, 0},
                          Case{"kinematic", true, true, 0}}) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& go = Object(scene, "Body", {0, 10, 0});
        AddBody(go, c.kinematic, c.gravity);
        AddBox(go);
        scene.Run(50, kStep);
        EXPECT_NEAR(go.transform().position().y, 10 - c.expectedDrop, 1e-3f);
    }
}

TEST(PhysicsBodies, KinematicBodyIsMovedByWritesAndTouchesDynamicOnes) {
    TestScene scene;
    GameObject& mover = Object(scene, "Mover", {-3, 0, 0});
    Rigidbody& moverBody = AddBody(mover, true, true);
    AddBox(mover);
    GameObject& crate = Object(scene, "Crate", {0, 0, 0});
    Rigidbody& crateBody = AddBody(crate);
    AddBox(crate);
    auto& probe = crate.AddComponent<PhysicsProbe>();
    // Moves 0.1 m per step, which is 5 m/s. The last write is i = 39, at x = 0.9. The two cubes
    // meet when the mover reaches x = -1, about halfway through the loop.
    for (int i = 0; i < 40; ++i) {
        mover.transform().SetPosition({-3 + 0.1f * i, 0, 0});
        scene.Run(1, kStep);
    }
    EXPECT_NEAR(mover.transform().position().x, 0.9f, 1e-5f);
    // The mover goes on pushing for many steps, yet a lasting contact is reported once, when it
    // begins.
    ASSERT_EQ(probe.collisions.size(), 1u);
    EXPECT_EQ(probe.collisions[0].rigidbody, &moverBody);
    // the crate was pushed ahead of the mover, never into it
    EXPECT_GT(crate.transform().position().x, 1.8f);
    // With the mover's front face at 1.4, a crate that was not overlapped has its centre near 1.9.
    // Its own velocity shows that it was really pushed and not just shifted.
    EXPECT_GT(crateBody.velocity().x, 1.0f);
}

TEST(PhysicsBodies, BecomingDynamicAgainStartsAtRest) {
    TestScene scene;
    GameObject& go = Object(scene, "Body", {0, 0, 0});
    Rigidbody& rb = AddBody(go, true);
    AddBox(go);
    // Moving 0.2 m per step makes the kinematic body travel at 10 m/s by the time it reaches x =
    // 2.
    for (int i = 1; i <= 10; ++i) {
        go.transform().SetPosition({0.2f * i, 0, 0});
        scene.Run(1, kStep);
    }
    rb.SetKinematic(false);
    // The speed of the kinematic movement must not carry over. Had it done so, the ten steps below
    // would take the body from 2 m to 4 m.
    EXPECT_EQ(rb.velocity(), Vec3());
    scene.Run(10, kStep);
    EXPECT_NEAR(go.transform().position().x, 2.0f, 1e-4f);
}

TEST(PhysicsBodies, ConstraintsFreezeAxes) {
    struct Case {
        const char* name;
        int flags;
        Vec3 velocity, angularVelocity;
        Vec3 expectedPosition;
        Vec3 expectedEuler;  // degrees
    };
    // Velocities act for 50 steps, or one second, so an unfrozen axis moves by its velocity in
    // metres. In the last row 0.5 rad/s about x becomes 0.5 rad, which is 28.6479 degrees, while y
    // and z stay at zero.
    const Case cases[] = {
        {"free", kFreezeNone, {1, 2, 0}, {0, 0, 0}, {1, 2, 0}, {0, 0, 0}},
        {"position y", kFreezePositionY, {1, 2, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
        {"position", kFreezePosition, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"rotation y", kFreezeRotationY, {0, 0, 0}, {0, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}},
        {"rotation x only",
         kFreezeRotationY | kFreezeRotationZ,
         {0, 0, 0},
         {0.5f, 0.5f, 0.5f},
         {0, 0, 0},
         {28.6479f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& go = Object(scene, "Body", {0, 0, 0});
        // gravity only where it is frozen out
        Rigidbody& rb = AddBody(go, false, (c.flags & kFreezePositionY) != 0);
        rb.constraints.flags = c.flags;
        AddBox(go);
        // This step passes with the body at rest, so all the movement checked below comes from the
        // 50 steps after the velocities are set.
        scene.Run(1, kStep);
        rb.SetVelocity(c.velocity);
        rb.SetAngularVelocity(c.angularVelocity);
        scene.Run(50, kStep);
        ExpectNear(go.transform().position(), c.expectedPosition, 1e-3f);
        EXPECT_LT(Quat::Angle(go.transform().rotation(), Quat::Euler(c.expectedEuler)), 0.05f);
    }
}

// The box is attached to the object's origin and not to the centre of mass. After the half turn
// its centre is at y = -1 and its top at -0.5, so a ray down from y = 5 travels 5.5 m. A box
// centred on the centre of mass would give 5.
TEST(PhysicsBodies, BodyTurnsAboutItsCentreOfMassWhileTheObjectStaysTheObject) {
    TestScene scene;
    GameObject& go = Object(scene, "Body", {0, 0, 0});
    Rigidbody& rb = AddBody(go);
    AddBox(go);
    rb.SetCenterOfMass({0, -0.5f, 0});
    scene.Run(5, kStep);
    // Moving the centre of mass shifts the point the body turns about, and must not shift the
    // object itself.
    ExpectNear(go.transform().position(), {0, 0, 0}, 1e-5f);
    // half a turn about z around a centre half a metre below the object's origin
    rb.SetAngularVelocity({0, 0, 3.14159265f});
    scene.Run(50, kStep);
    // The origin starts 0.5 m above the centre of mass at y = -0.5. Half a turn puts it 0.5 m
    // below, at y = -1.
    ExpectNear(go.transform().position(), {0, -1, 0}, 2e-3f);
    // A half turn about z has a quaternion z of either 1 or -1, both meaning the same rotation, so
    // the sign is dropped.
    EXPECT_NEAR(std::fabs(go.transform().rotation().z), 1.0f, 1e-3f);
    // the box still sits around the object's origin, not around the centre of mass
    EXPECT_NEAR(DownTo(scene, {0, 5, 0}), 5.5f, 1e-3f);
}

// ---- transforms ----

TEST(PhysicsTransforms, WritesTeleportBodiesAndStepResultsComeBackSilently) {
    TestScene scene;
    GameObject& rig = Object(scene, "Rig", {0, 0, 0});
    GameObject& go = Object(scene, "Body", {0, 0, 0}, &rig.transform());
    Rigidbody& rb = AddBody(go);
    AddBox(go);
    rb.SetVelocity({1, 0, 0});
    scene.Run(1, kStep);

    // results are written back without counting as writes, so they never read as teleports
    uint64_t stamp = Transform::CurrentStamp();
    // With the step already taken, these nine make ten steps at 1 m/s, so the body has moved 0.2
    // m.
    scene.Run(9, kStep);
    EXPECT_EQ(Transform::CurrentStamp(), stamp);
    EXPECT_NEAR(go.transform().position().x, 0.2f, 1e-4f);

    // A write by game code moves the body but leaves its velocity alone: the next step goes on
    // from 10 to 10.02.
    go.transform().SetPosition({10, 0, 0});
    scene.Run(1, kStep);
    EXPECT_NEAR(go.transform().position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);

    // Moving the parent carries the body along as well. The body gains 5 m in y and still advances
    // 0.02 m in x, from 10.02 to 10.04.
    rig.transform().SetPosition({0, 5, 0});
    scene.Run(1, kStep);
    ExpectNear(go.transform().position(), {10.04f, 5, 0}, 1e-4f);
}

TEST(PhysicsTransforms, StaticCollidersFollowGameCodeAtOnce) {
    TestScene scene;
    GameObject& post = Object(scene, "Post", {0, 0, 0});
    AddBox(post);
    EXPECT_NEAR(DownTo(scene, {0, 10, 0}), 9.5f, 1e-3f);
    post.transform().SetPosition({0, 2, 0});
    EXPECT_NEAR(DownTo(scene, {0, 10, 0}), 7.5f, 1e-3f);
    post.transform().SetLocalScale({1, 3, 1});
    EXPECT_NEAR(DownTo(scene, {0, 10, 0}), 6.5f, 1e-3f);
}

// ---- forces and drag ----

TEST(PhysicsForces, ContinuousForcesApplyOverOneStepImpulsesAtOnce) {
    struct Case {
        const char* name;
        ForceMode mode;
        float immediate;  // velocity right after the two calls
        float afterStep;  // after one step
    };
    // mass 2, two calls of 10 each
    const Case cases[] = {
        {"force", ForceMode::Force, 0, 20.0f / 2 * kStep},
        {"acceleration", ForceMode::Acceleration, 0, 20.0f * kStep},
        {"impulse", ForceMode::Impulse, 10, 10},
        {"velocity change", ForceMode::VelocityChange, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& go = Object(scene, "Body", {0, 0, 0});
        Rigidbody& rb = AddBody(go);
        rb.mass = 2;
        AddBox(go);
        // A step passes after the mass is set, because the impulse row reads its velocity back
        // before any further step and must already be divided by 2.
        scene.Run(1, kStep);
        rb.AddForce({10, 0, 0}, c.mode);
        rb.AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(rb.velocity().x, c.immediate, 1e-5f);
        scene.Run(1, kStep);
        EXPECT_NEAR(rb.velocity().x, c.afterStep, 1e-5f);
        EXPECT_EQ(rb.pendingForce(), Vec3());
        // A second step without new calls shows that a force lasts for one step: one left pending
        // would raise the speed again.
        scene.Run(1, kStep);
        EXPECT_NEAR(rb.velocity().x, c.afterStep, 1e-5f);
    }
}

TEST(PhysicsForces, MassAndDragChangedByGameCodeCountFromTheNextStep) {
    TestScene scene;
    GameObject& go = Object(scene, "Body", {0, 0, 0});
    Rigidbody& rb = AddBody(go);
    AddBox(go);
    scene.Run(1, kStep);
    // The body has already been stepped with its earlier mass, so 8 / 4 * 0.02 = 0.04 comes out
    // only if the new value is picked up.
    rb.mass = 4;
    rb.AddForce({8, 0, 0});
    scene.Run(1, kStep);
    EXPECT_NEAR(rb.velocity().x, 8.0f / 4 * kStep, 1e-6f);

    struct Case {
        float drag, angularDrag;
        float linear, angular;  // after one step from 10 and 10
    };
    // Drag scales the speed by 1 - drag * 0.02 per step: 2 gives 10 * 0.96 = 9.6, and an angular
    // drag of 5 gives 10 * 0.9 = 9. For 80 and 200 the factor would be negative, and the expected
    // zero shows that the body stops and does not reverse.
    for (const Case& c : {Case{2, 0, 9.6f, 10}, Case{0, 5, 10, 9}, Case{80, 200, 0, 0}}) {
        SCOPED_TRACE(c.drag);
        rb.drag = c.drag;
        rb.angularDrag = c.angularDrag;
        // Both velocities are written afresh for each row, so the rows can share one body without
        // inheriting the speed left by the row before.
        rb.SetVelocity({10, 0, 0});
        rb.SetAngularVelocity({0, 10, 0});
        scene.Run(1, kStep);
        EXPECT_NEAR(rb.velocity().x, c.linear, 1e-4f);
        EXPECT_NEAR(rb.angularVelocity().y, c.angular, 1e-4f);
    }
}

// ---- colliders ----

TEST(PhysicsColliders, ShapesTakeTheirSizeCentreAndTheObjectsScale) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        Vec3 scale;
        Vec3 origin, direction;
        float distance;
    };
    const Case cases[] = {
        {"box",
         [](GameObject& go) {
             // The x scale of 2 widens the box from 2 m to 4 m. Its face is at x = 2, and the ray
             // from x = 10 hits after 8 m.
             AddBox(go, {2, 1, 2}, {0, 0.5f, 0});
         },
         {2, 1, 1},
         {10, 0.5f, 0},
         {-1, 0, 0},
         8},
        {"sphere",
         [](GameObject& go) {
             auto& s = go.AddComponent<SphereCollider>();
             // The scale of 3 applies to the offset as well as the radius: the centre rises to y =
             // 3 and the radius grows to 1.5, so the top is at 4.5.
             s.radius = 0.5f;
             s.center = {0, 1, 0};
         },
         {3, 3, 3},
         {0, 10, 0},
         {0, -1, 0},
         10 - 3 - 1.5f},
        {"capsule end",
         [](GameObject& go) {
             auto& c = go.AddComponent<CapsuleCollider>();
             c.radius = 0.5f;
             // The height includes both round ends, so a height of 3 puts the top at 1.5 and not
             // at 2.
             c.height = 3;
         },
         {1, 1, 1},
         {0, 10, 0},
         {0, -1, 0},
         8.5f},
        {"capsule side",
         [](GameObject& go) {
             auto& c = go.AddComponent<CapsuleCollider>();
             c.radius = 0.5f;
             // Scaling x and z by 2 doubles the radius to 1 and leaves the height at 3. The
             // straight part then spans y from -0.5 to 0.5, so a ray at 0.3 meets the side and not
             // a rounded end.
             c.height = 3;
         },
         {2, 1, 2},
         {10, 0.3f, 0},
         {-1, 0, 0},
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& go = Object(scene, "Shape", {0, 0, 0});
        // The scale is in place before the collider is built, and the ray is cast without a step
        // in between.
        go.transform().SetLocalScale(c.scale);
        c.build(go);
        RaycastHit hit;
        ASSERT_TRUE(scene->physics().Raycast(c.origin, c.direction, 100, hit));
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    }
}

TEST(PhysicsColliders, CollidersBelongToTheNearestBodyAbove) {
    TestScene scene;
    GameObject& bike = Object(scene, "Bike", {0, 0, 0});
    BoxCollider& frame = AddBox(bike);  // added before the body: adopted when the body comes
    GameObject& seat = Object(scene, "Seat", {0, 1, 0}, &bike.transform());
    BoxCollider& seatBox = AddBox(seat);
    GameObject& wheel = Object(scene, "Wheel", {0, -1, 0}, &bike.transform());
    GameObject& hub = Object(scene, "Hub", {0, -1, 0}, &wheel.transform());
    BoxCollider& hubBox = AddBox(hub);
    GameObject& post = Object(scene, "Post", {5, 0, 0});
    BoxCollider& postBox = AddBox(post);
    EXPECT_EQ(frame.attachedRigidbody(), nullptr);

    // Adding a body takes over colliders that are already there, on its own object and below it.
    // The wheel's body then claims the hub, since it is nearer to the hub than the bike's body.
    Rigidbody& bikeBody = AddBody(bike);
    Rigidbody& wheelBody = AddBody(wheel);
    EXPECT_EQ(frame.attachedRigidbody(), &bikeBody);
    EXPECT_EQ(seatBox.attachedRigidbody(), &bikeBody);
    EXPECT_EQ(hubBox.attachedRigidbody(), &wheelBody);
    EXPECT_EQ(postBox.attachedRigidbody(), nullptr);

    // children ride with their body
    bikeBody.SetVelocity({0, 0, 1});
    // One second at 1 m/s along z, so the seat should now be under a ray cast at z = 1.
    scene.Run(50, kStep);
    EXPECT_NEAR(seat.transform().position().z, 1.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(scene->physics().Raycast({0, 10, 1}, {0, -1, 0}, 100, hit));
    // The hit names the exact collider on the child together with the body further up that owns
    // it.
    EXPECT_EQ(hit.collider, &seatBox);
    EXPECT_EQ(hit.rigidbody, &bikeBody);

    // without a body its colliders stay where they are, static
    bikeBody.SetEnabled(false);
    EXPECT_EQ(seatBox.attachedRigidbody(), nullptr);
    // Steps run with the body disabled to show that the seat's box stays at z = 1 and can still be
    // hit, now without a body.
    scene.Run(5, kStep);
    ASSERT_TRUE(scene->physics().Raycast({0, 10, 1}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &seatBox);
    EXPECT_FALSE(hit.rigidbody);
    // Enabling the body again claims its colliders at once, with no step needed.
    bikeBody.SetEnabled(true);
    EXPECT_EQ(seatBox.attachedRigidbody(), &bikeBody);
}

TEST(PhysicsColliders, CollidersComeAndGoWithTheirComponentAndObject) {
    TestScene scene;
    GameObject& post = Object(scene, "Post", {0, 0, 0});
    BoxCollider& box = AddBox(post);
    const Vec3 above{0, 10, 0};
    EXPECT_NEAR(DownTo(scene, above), 9.5f, 1e-3f);
    box.SetEnabled(false);
    // DownTo reports -1 when the ray hits nothing.
    EXPECT_EQ(DownTo(scene, above), -1);
    box.SetEnabled(true);
    EXPECT_NEAR(DownTo(scene, above), 9.5f, 1e-3f);
    post.SetActive(false);
    EXPECT_EQ(DownTo(scene, above), -1);
    post.SetActive(true);
    EXPECT_NEAR(DownTo(scene, above), 9.5f, 1e-3f);
    // fields changed by game code count from the next step
    box.size = {1, 3, 1};
    // Unlike a transform write, a changed size needs this step to count. The box then reaches 1.5
    // m up, so the ray travels 8.5 m.
    scene.Run(1, kStep);
    EXPECT_NEAR(DownTo(scene, above), 8.5f, 1e-3f);
    scene->Destroy(&post);
    // Destroying an object takes effect later than hiding it, so a step runs before the ray is
    // expected to miss.
    scene.Run(1, kStep);
    EXPECT_EQ(DownTo(scene, above), -1);
}

// ---- contacts ----

TEST(PhysicsContacts, BeginFiresOnceWithTheOtherSideAndTheVelocityBeforeTheStep) {
    TestScene scene;
    GameObject& ground = Ground(scene);
    auto& groundProbe = ground.AddComponent<PhysicsProbe>();
    GameObject& bike = Object(scene, "Bike", {0, 2, 0});
    Rigidbody& rb = AddBody(bike, false, true);
    // The contact is one metre ahead of the bike's origin and would tip it over. With rotation
    // frozen it comes straight down, and the resting height can be worked out.
    rb.constraints.flags = kFreezeRotation;
    auto& bikeProbe = bike.AddComponent<PhysicsProbe>();
    bikeProbe.watched = &rb;
    Vec3 velocityBeforeContact;
    // Keeps the velocity the probe last noted for the watched body, read at the moment of the
    // contact, to compare with the reported relative velocity.
    bikeProbe.react = [&](PhysicsProbe& p, Collider*) { velocityBeforeContact = p.lastFixedVelocity; };
    auto& muted = bike.AddComponent<PhysicsProbe>();
    muted.SetEnabled(false);
    // two wheels; only the front one is low enough to reach the ground. A spare that leaves first
    // reshuffles the body's shape, which contact points name by index
    GameObject& spare = Object(scene, "Spare", {0, 0, 0}, &bike.transform());
    BoxCollider& spareBox = AddBox(spare);
    // The bottom of this box is 0.2 m above the bike's origin, while the front box reaches 1 m
    // below it. When the front rests on the ground at y = 0, this one still hangs 1.2 m up.
    GameObject& back = Object(scene, "Back", {0, 2.5f, -1}, &bike.transform());
    AddBox(back, {0.6f, 0.6f, 0.6f});
    auto& backProbe = back.AddComponent<PhysicsProbe>();
    GameObject& front = Object(scene, "Front", {0, 1.5f, 1}, &bike.transform());
    BoxCollider& frontBox = AddBox(front);
    auto& frontProbe = front.AddComponent<PhysicsProbe>();
    // Turned off after the front box was added, so the front box is no longer at the place in the
    // body's shape where it went in.
    spareBox.SetEnabled(false);
    scene.Run(150, kStep);

    // resting on the front wheel's bottom, half a metre below it and half a metre below the bike
    EXPECT_NEAR(bike.transform().position().y, 1.0f, 0.02f);
    // One contact is told both to the object holding the body and to the child holding the
    // collider that touched. The back child and the disabled probe hear nothing.
    ASSERT_EQ(bikeProbe.collisions.size(), 1u);
    ASSERT_EQ(frontProbe.collisions.size(), 1u);
    EXPECT_TRUE(backProbe.collisions.empty());
    EXPECT_TRUE(muted.collisions.empty());
    const Collision& onBike = bikeProbe.collisions[0];
    EXPECT_EQ(onBike.collider, ground.GetComponent<BoxCollider>());
    EXPECT_EQ(onBike.rigidbody, nullptr);
    EXPECT_EQ(onBike.gameObject, &ground);
    // the ground does not move: the relative speed is the bike's speed, reversed
    EXPECT_LT(velocityBeforeContact.y, -3.0f);
    // The relative velocity is the other side's minus one's own. For the bike that is 0 - v, and
    // for the ground, checked below, it is v - 0.
    ExpectNear(onBike.relativeVelocity, velocityBeforeContact * -1.0f, 1e-5f);
    EXPECT_NEAR(onBike.point.y, 0, 0.1f);

    ASSERT_EQ(groundProbe.collisions.size(), 1u);
    const Collision& onGround = groundProbe.collisions[0];
    // The collider is the child box that touched, but gameObject is the bike, which holds the
    // body. For the ground, which has no body, gameObject is the collider's own object.
    EXPECT_EQ(onGround.collider, &frontBox);
    EXPECT_EQ(onGround.rigidbody, &rb);
    EXPECT_EQ(onGround.gameObject, &bike);
    ExpectNear(onGround.relativeVelocity, velocityBeforeContact, 1e-5f);
}

TEST(PhysicsContacts, KinematicAndStaticSidesCountAsStill) {
    TestScene scene;
    GameObject& wall = Object(scene, "Wall", {0, 0, 0});
    AddBody(wall, true);
    AddBox(wall);
    auto& wallProbe = wall.AddComponent<PhysicsProbe>();
    GameObject& ball = Object(scene, "Ball", {-3, 0, 0});
    Rigidbody& ballBody = AddBody(ball);
    ball.AddComponent<SphereCollider>();
    auto& ballProbe = ball.AddComponent<PhysicsProbe>();
    ballBody.SetVelocity({4, 0, 0});
    for (int i = 0; i < 60; ++i) {
        // Writes the same place before every step, as game code holding a kinematic object does.
        // The wall must still count as standing still and add nothing to the relative velocity.
        wall.transform().SetPosition({0, 0, 0});
        scene.Run(1, kStep);
    }
    ASSERT_EQ(ballProbe.collisions.size(), 1u);
    ASSERT_EQ(wallProbe.collisions.size(), 1u);
    // Seen from the ball, the wall comes at 0 - 4 = -4 m/s. Seen from the wall, the ball comes at
    // +4.
    ExpectNear(ballProbe.collisions[0].relativeVelocity, {-4, 0, 0}, 1e-4f);
    ExpectNear(wallProbe.collisions[0].relativeVelocity, {4, 0, 0}, 1e-4f);
    ExpectNear(wall.transform().position(), {0, 0, 0}, 1e-6f);
    // The wall's near face is at x = -0.5, so a centre beyond -0.9 means the ball was stopped or
    // thrown back and did not sink in.
    EXPECT_LT(ball.transform().position().x, -0.9f);
}

TEST(PhysicsContacts, HandlersMayHideAndRemoveObjectsDuringDispatch) {
    TestScene scene;
    GameObject& ground = Ground(scene);
    auto& groundProbe = ground.AddComponent<PhysicsProbe>();
    // All four crates start 0.1 m above the ground and so land in the same step. Three contacts
    // are still waiting to be told when the first handler hides and destroys its crate.
    for (int i = 0; i < 4; ++i) {
        GameObject& crate = Object(scene, "Crate", {i * 2.0f, 0.6f, 0});
        AddBody(crate, false, true);
        AddBox(crate);
        crate.AddComponent<PhysicsProbe>();
    }
    // the ground's first handler hides the crate it hears about and disables its own second probe
    auto& second = ground.AddComponent<PhysicsProbe>();
    // Runs while contacts are being handed out, so dispatch has to cope with objects and probes
    // that change between two calls. The second probe must stay silent because it is disabled
    // before its turn.
    groundProbe.react = [&](PhysicsProbe&, Collider* other) {
        other->gameObject().SetActive(false);
        second.SetEnabled(false);
        scene->Destroy(&other->gameObject());
    };
    scene.Run(30, kStep);
    // Each crate is reported although its object is hidden in the handler, and only the ground is
    // left in the scene afterwards.
    EXPECT_EQ(groundProbe.collisions.size(), 4u);
    EXPECT_TRUE(second.collisions.empty());
    EXPECT_EQ(scene->objectCount(), 1u);
}

// ---- triggers ----

TEST(PhysicsTriggers, EnterAndLeaveFireOnceAsABodyPassesThrough) {
    TestScene scene;
    GameObject& gate = Object(scene, "Gate", {0, 0, 0});
    BoxCollider& gateBox = AddBox(gate, {1, 1, 1}, {}, true);
    auto& gateProbe = gate.AddComponent<PhysicsProbe>();
    GameObject& bike = Object(scene, "Bike", {-3, 0, 0});
    Rigidbody& rb = AddBody(bike);
    GameObject& chassis = Object(scene, "Chassis", {-3, 0, 0}, &bike.transform());
    BoxCollider& chassisBox = AddBox(chassis, {0.5f, 0.5f, 0.5f});
    auto& bikeProbe = bike.AddComponent<PhysicsProbe>();
    auto& chassisProbe = chassis.AddComponent<PhysicsProbe>();
    rb.SetVelocity({5, 0, 0});
    // 60 steps at 5 m/s cover 6 m, from x = -3 to x = 3, so the chassis passes right through the
    // gate and out again.
    scene.Run(60, kStep);

    EXPECT_EQ(gateProbe.enters, std::vector<Collider*>{&chassisBox});
    EXPECT_EQ(gateProbe.exits, std::vector<Collider*>{&chassisBox});
    // The body's object and the child with the collider both hear about the gate, in the same way
    // as with contacts.
    EXPECT_EQ(bikeProbe.enters, std::vector<Collider*>{&gateBox});
    EXPECT_EQ(bikeProbe.exits, std::vector<Collider*>{&gateBox});
    EXPECT_EQ(chassisProbe.enters.size(), 1u);
    EXPECT_EQ(chassisProbe.exits.size(), 1u);
    // The speed is unchanged because a trigger reports the overlap and does not push.
    EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-5f);
}

TEST(PhysicsTriggers, PairsNeedABodyAndAtMostOneTrigger) {
    enum Owner { kStatic, kKinematic, kDynamic };
    struct Case {
        const char* name;
        Owner triggerOwner, otherOwner;
        bool otherIsTrigger;
        bool pairs;
    };
    const Case cases[] = {
        {"static and static", kStatic, kStatic, false, false},
        {"static and kinematic", kStatic, kKinematic, false, true},
        {"static and dynamic", kStatic, kDynamic, false, true},
        {"kinematic and static road", kKinematic, kStatic, false, true},
        {"kinematic and kinematic", kKinematic, kKinematic, false, true},
        {"dynamic and static", kDynamic, kStatic, false, true},
        {"two triggers", kKinematic, kDynamic, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        // Every object is placed at the origin, so each pair overlaps from the start and the kinds
        // of owner alone decide whether it is reported.
        auto build = [&](const char* name, Owner owner, bool trigger) -> GameObject& {
            GameObject& go = Object(scene, name, {0, 0, 0});
            if (owner != kStatic) AddBody(go, owner == kKinematic);
            AddBox(go, {1, 1, 1}, {}, trigger);
            return go;
        };
        GameObject& trigger = build("Trigger", c.triggerOwner, true);
        build("Other", c.otherOwner, c.otherIsTrigger);
        auto& probe = trigger.AddComponent<PhysicsProbe>();
        // Nothing moves during these steps, so an enter is expected from the overlap itself and
        // must not come again on later steps.
        scene.Run(3, kStep);
        EXPECT_EQ(probe.enters.size(), c.pairs ? 1u : 0u);
    }
}

TEST(PhysicsTriggers, ABodysOwnTriggerNeverSeesItWhateverBecomesOfTheBody) {
    // a sensor on a car reaches over the car's own box and over a second car beside it
    struct Case {
        const char* name;
        std::function<void(GameObject&car, Rigidbody&body)> leave, back;
    };
    // The first row changes nothing and serves as the baseline. The others take the body through a
    // change and back, after which its own box must still not count as something entering the
    // sensor.
    const Case cases[] = {
        {"the body as it came", [](GameObject&, Rigidbody&) {}, [](GameObject&, Rigidbody&) {}},
        {"the body leaves and comes back", [](GameObject&, Rigidbody& b) { b.SetEnabled(false); },
         [](GameObject&, Rigidbody& b) { b.SetEnabled(true); }},
        {"the body turns kinematic and back", [](GameObject&, Rigidbody& b) { b.SetKinematic(true); },
         [](GameObject&, Rigidbody& b) { b.SetKinematic(false); }},
        {"the car moves to another layer and back", [](GameObject& car, Rigidbody&) { car.SetLayer(3); },
         [](GameObject& car, Rigidbody&) { car.SetLayer(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& car = Object(scene, "Car", {0, 0, 0});
        Rigidbody& body = AddBody(car);
        AddBox(car);
        GameObject& sensor = Object(scene, "Sensor", {0, 0, 0}, &car.transform());
        // The sensor spans x from -2.5 to 2.5. That covers the car's own box, from -0.5 to 0.5,
        // and the neighbour's, from 1.5 to 2.5.
        AddBox(sensor, {5, 1, 1}, {}, true);
        auto& probe = sensor.AddComponent<PhysicsProbe>();
        GameObject& next = Object(scene, "NextCar", {2, 0, 0});
        AddBody(next);
        BoxCollider& beside = AddBox(next);
        scene.Run(2, kStep);
        c.leave(car, body);
        scene.Run(2, kStep);
        c.back(car, body);
        scene.Run(2, kStep);
        // Without this check the loops below would pass on a sensor that noticed nothing at all.
        ASSERT_FALSE(probe.enters.empty());
        for (Collider* seen : probe.enters) EXPECT_EQ(seen, &beside) << "entered its own car";
        for (Collider* seen : probe.exits) EXPECT_EQ(seen, &beside) << "left its own car";
    }
}

TEST(PhysicsContacts, AKinematicBodyMadeDynamicTouchesTheStaticBoxItStandsIn) {
    TestScene scene;
    GameObject& post = Object(scene, "Post", {0, 0, 0});
    // The post spans y from -1 to 1 and the mover from 0 to 1, so the two overlap from the first
    // step.
    AddBox(post, {2, 2, 2});
    GameObject& mover = Object(scene, "Mover", {0, 0.5f, 0});
    Rigidbody& body = AddBody(mover, true);
    AddBox(mover);
    auto& probe = mover.AddComponent<PhysicsProbe>();
    scene.Run(3, kStep);
    EXPECT_TRUE(probe.collisions.empty()) << "a kinematic body and a static box never touch";
    // The bodies already overlap and no one moves them, so the contact has to come from the change
    // of kind and cannot wait for a new approach.
    body.SetKinematic(false);
    scene.Run(3, kStep);
    EXPECT_FALSE(probe.collisions.empty()) << "made dynamic, it touches the box";
}

TEST(PhysicsTriggers, OverlapIsExactNotBoundingBoxes) {
    TestScene scene;
    GameObject& gate = Object(scene, "Gate", {0, 0, 0});
    AddBox(gate, {1, 1, 1}, {}, true);
    auto& probe = gate.AddComponent<PhysicsProbe>();
    // the ball's box overlaps the gate's corner region, the ball itself does not
    GameObject& ball = Object(scene, "Ball", {0.9f, 0.9f, 0});
    AddBody(ball, true);
    ball.AddComponent<SphereCollider>().radius = 0.5f;
    scene.Run(5, kStep);
    // The gate's corner is at (0.5, 0.5), so the ball's centre is 0.4 m away on each axis, or
    // 0.566 m in all, more than the radius of 0.5. Its bounding box starts at 0.4 and does
    // overlap.
    EXPECT_TRUE(probe.enters.empty());
    // Now the distance is 0.3 m on each axis, or 0.424 m, which is less than the radius.
    ball.transform().SetPosition({0.8f, 0.8f, 0});
    scene.Run(2, kStep);
    EXPECT_EQ(probe.enters.size(), 1u);
}

TEST(PhysicsTriggers, TriggerOnAChildOfAMovingBodyFollowsIt) {
    TestScene scene;
    GameObject& wall = Object(scene, "Wall", {5, 0, 0});
    AddBox(wall);
    GameObject& bike = Object(scene, "Bike", {0, 0, 0});
    Rigidbody& rb = AddBody(bike);
    GameObject& sensor = Object(scene, "Sensor", {0, 0, 0}, &bike.transform());
    auto& sphere = sensor.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 0.5f;
    auto& probe = sensor.AddComponent<PhysicsProbe>();
    float xAtEnter = -1;
    // Notes the body's position at the moment the handler runs, which is later than the moment the
    // overlap was found.
    probe.react = [&](PhysicsProbe&, Collider*) { xAtEnter = bike.transform().position().x; };
    rb.SetVelocity({5, 0, 0});
    // The body moves 0.1 m per step, so the sphere reaches the wall's face at x = 4.5 after 40 of
    // these steps. The upper limit of 4.25 leaves room for about two steps of delay.
    scene.Run(60, kStep);
    ASSERT_EQ(probe.enters.size(), 1u);
    // found in the step that starts with the sphere on the wall's face (x = 4); the handler sees the
    // body one step further on
    EXPECT_GT(xAtEnter, 4.0f);
    EXPECT_LT(xAtEnter, 4.25f);
}

TEST(PhysicsTriggers, RemovingEitherSideSendsTheLeaveToTheOtherAtOnce) {
    enum Side { kGate, kRider };
    struct Case {
        const char* name;
        Side removed;
        std::function<void(TestScene&, GameObject&)> remove;
        bool atOnce;
    };
    // The atOnce flag tells whether the leave must arrive inside the call that removes the side or
    // may wait for a later step, as it does for a destroyed object.
    const Case cases[] = {
        {"rider collider disabled", kRider,
         [](TestScene&, GameObject& go) { go.GetComponent<BoxCollider>()->SetEnabled(false); }, true},
        {"rider hidden", kRider, [](TestScene&, GameObject& go) { go.SetActive(false); }, true},
        {"rider removed", kRider, [](TestScene& s, GameObject& go) { s->Destroy(&go); }, false},
        {"gate collider disabled", kGate,
         [](TestScene&, GameObject& go) { go.GetComponent<BoxCollider>()->SetEnabled(false); }, true},
        {"gate hidden", kGate, [](TestScene&, GameObject& go) { go.SetActive(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& gate = Object(scene, "Gate", {0, 0, 0});
        AddBox(gate, {2, 2, 2}, {}, true);
        auto& gateProbe = gate.AddComponent<PhysicsProbe>();
        GameObject& rider = Object(scene, "Rider", {0, 0, 0});
        AddBody(rider, true);
        AddBox(rider);
        auto& riderProbe = rider.AddComponent<PhysicsProbe>();
        scene.Run(2, kStep);
        ASSERT_EQ(gateProbe.enters.size(), 1u);
        ASSERT_EQ(riderProbe.enters.size(), 1u);

        c.remove(scene, c.removed == kGate ? gate : rider);
        // The side that stays is the one owed a leave. The removed side must not be told that the
        // other left.
        PhysicsProbe& survivor = c.removed == kGate ? riderProbe : gateProbe;
        PhysicsProbe& gone = c.removed == kGate ? gateProbe : riderProbe;
        EXPECT_EQ(survivor.exits.size(), c.atOnce ? 1u : 0u);
        scene.Run(3, kStep);
        // Still exactly one after three more steps: a leave sent at once is not sent again when
        // the simulation later notices that the pair is gone.
        EXPECT_EQ(survivor.exits.size(), 1u);
        // In the row with the destroyed rider, the removed probe goes away with its object, so it
        // must not be read after these steps.
        if (c.atOnce) {
            EXPECT_TRUE(gone.exits.empty());
        }
    }
}

TEST(PhysicsTriggers, ATriggerTurnedOffInItsEnterNeverLeavesTheOtherSideWithoutAnEnter) {
    TestScene scene;
    GameObject& coin = Object(scene, "Coin", {0, 0, 0});
    AddBox(coin, {1, 1, 1}, {}, true);
    auto& coinProbe = coin.AddComponent<PhysicsProbe>();
    // The coin hides itself while its enter is being handed out, perhaps before the bike has been
    // told of the same pair.
    coinProbe.react = [](PhysicsProbe& self, Collider*) { self.gameObject().SetActive(false); };
    GameObject& bike = Object(scene, "Bike", {-2, 0, 0});
    Rigidbody& rb = AddBody(bike);
    AddBox(bike);
    auto& bikeProbe = bike.AddComponent<PhysicsProbe>();
    rb.SetVelocity({5, 0, 0});
    scene.Run(40, kStep);
    EXPECT_EQ(coinProbe.enters.size(), 1u);
    // The bike may have heard of both the enter and the leave or of neither, depending on who is
    // told first. What must not happen is one without the other.
    EXPECT_EQ(bikeProbe.enters.size(), bikeProbe.exits.size());
}

// ---- rays ----

TEST(PhysicsRaycast, ClosestHitSkipsTriggersIgnoredLayersAndMaskedLayers) {
    TestScene scene;
    Ground(scene);
    // a column at x = 0: a trigger over a crate with a lid on a child
    AddBox(Object(scene, "Cloud", {0, 5, 0}), {2, 2, 2}, {}, true);
    GameObject& crate = Object(scene, "Crate", {0, 0.5f, 0});
    Rigidbody& crateBody = AddBody(crate, true);
    AddBox(crate);
    // The position is in world space, so the lid spans y from 1 to 1.5 and sits right on top of
    // the crate, which ends at y = 1.
    GameObject& lid = Object(scene, "Lid", {0, 1.25f, 0}, &crate.transform());
    BoxCollider& lidBox = AddBox(lid, {1, 0.5f, 1});
    // at x = 5: a box rays ignore over a low step; at x = 10: a box on layer 8
    GameObject& ghost = Object(scene, "Ghost", {5, 3, 0});
    // Set before the collider is added, so the box is on the ignored layer from the start.
    ghost.SetLayer(kIgnoreRaycastLayer);
    AddBox(ghost);
    GameObject& step = Object(scene, "Step", {5, 0.5f, 0});
    AddBox(step);
    GameObject& high = Object(scene, "High", {10, 3, 0});
    high.SetLayer(8);
    AddBox(high);
    // the trigger flag set after the collider came in counts from the next step
    scene.Run(1, kStep);

    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        uint32_t mask;
        const char* object;  // the object the hit reports, or null for no hit
        float distance;
        Vec3 normal;
    };
    // The trigger between y = 4 and 6 is passed through, and the ray goes on to the lid at 1.5
    // after 8.5 m. The direction of length 3 still gives a distance of 9 in metres, so directions
    // are normalized. The last ray ends after 8 m, half a metre short of the lid.
    const Case cases[] = {
        {"through a trigger onto a child of a body",
         {0, 10, 0},
         {0, -1, 0},
         100,
         kAllLayers,
         "Crate",
         8.5f,
         {0, 1, 0}},
        {"past the ignored layer", {5, 10, 0}, {0, -3, 0}, 100, kAllLayers, "Step", 9, {0, 1, 0}},
        {"layer in the mask", {10, 10, 0}, {0, -1, 0}, 100, 1u << 8, "High", 6.5f, {0, 1, 0}},
        {"layer out of the mask", {10, 10, 0}, {0, -1, 0}, 100, ~(1u << 8), "Ground", 10, {0, 1, 0}},
        {"from the side", {-5, 0.5f, 0}, {1, 0, 0}, 100, kAllLayers, "Crate", 4.5f, {-1, 0, 0}},
        {"too short", {0, 10, 0}, {0, -1, 0}, 8, kAllLayers, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = scene->physics().Raycast(c.origin, c.direction, c.maxDistance, hit, c.mask);
        ASSERT_EQ(found, c.object != nullptr);
        // A miss has no hit to compare, and the remaining checks would read pointers the ray did
        // not fill in.
        if (!found) continue;
        // The object reported is the one holding the body, so hitting the lid gives the crate's
        // name, while the collider checked at the end is the lid's own.
        EXPECT_EQ(hit.gameObject->name(), c.object);
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
        ExpectNear(hit.normal, c.normal, 1e-3f);
        // Rebuilds the point from origin, unit direction and distance, which also ties the three
        // reported values to one another.
        ExpectNear(hit.point, c.origin + c.direction.Normalized() * c.distance, 2e-3f);
    }
    RaycastHit hit;
    ASSERT_TRUE(scene->physics().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, &lidBox);
    EXPECT_EQ(hit.rigidbody, &crateBody);
}

}  // namespace
}  // namespace ls::test
