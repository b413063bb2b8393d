/*
 * Checks that a collider changes bodies when it, or an object above it, gets another parent. Each
 * case builds two bodies with a part under the first, moves the part, and asks for its body at
 * once, before a step runs. The bodies then travel in opposite directions, so where the part ends
 * up shows which one really carries it.
 */
#include <gtest/gtest.h>

#include "support/PhysicsScene.h"

namespace ls::test {
namespace {

TEST(ColliderParents, AColliderGivenAnotherParentBelongsToTheBodyAboveItNow) {
    enum To { kOtherBody, kNoBody };
    struct Case {
        const char* name;
        bool trigger;
        bool moveHolder;  // re-parent the collider's parent rather than the collider's own object
        To to;
    };
    const Case cases[] = {
        {"solid to another body", false, false, kOtherBody},
        {"trigger to another body", true, false, kOtherBody},
        {"holder of a solid to another body", false, true, kOtherBody},
        {"solid out to the scene", false, false, kNoBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        GameObject& first = Object(scene, "First", {0, 0, 0});
        Rigidbody& firstBody = AddBody(first);
        AddBox(first);
        GameObject& second = Object(scene, "Second", {10, 0, 0});
        Rigidbody& secondBody = AddBody(second);
        AddBox(second);
        GameObject& holder = Object(scene, "Holder", {0, 3, 0}, &first.transform());
        GameObject& part = Object(scene, "Part", {0, 3, 0}, &holder.transform());
        BoxCollider& box = AddBox(part, Vec3::One(), {}, c.trigger);
        // a trigger part rides into a post further along z
        PhysicsProbe* postProbe = nullptr;
        if (c.trigger) {
            // The post's near face is at z = 1 and the part's front starts at z = 0.5, so riding
            // one unit with the second body takes the part into it.
            GameObject& post = Object(scene, "Post", {0, 3, 1.5f});
            AddBox(post);
            postProbe = &post.AddComponent<PhysicsProbe>();
        }
        scene.Run(1, kStep);
        ASSERT_EQ(box.attachedRigidbody(), &firstBody);

        Transform* parent = c.to == kOtherBody ? &second.transform() : nullptr;
        (c.moveHolder ? holder : part).transform().SetParent(parent);
        Rigidbody* expected = c.to == kOtherBody ? &secondBody : nullptr;
        EXPECT_EQ(box.attachedRigidbody(), expected);

        // the new body carries it; the old one leaves it behind
        secondBody.SetVelocity({0, 0, 1});
        firstBody.SetVelocity({0, 0, -1});
        scene.Run(50, kStep);
        // 50 steps make one second, so a speed of 1 carries the part to z = 1. Without a body it
        // stays at 0. Its world position was kept when the parent changed, hence x = 0 under a
        // body at x = 10.
        float z = c.to == kOtherBody ? 1.0f : 0.0f;
        ExpectNear(part.transform().position(), {0, 3, z}, 2e-3f);
        if (c.trigger) {
            EXPECT_EQ(postProbe->enters, std::vector<Collider*>{&box});
            // Rays pass through triggers, so the ray check below would not find this part.
            continue;
        }
        RaycastHit hit;
        ASSERT_TRUE(scene->physics().Raycast({0, 10, z}, {0, -1, 0}, 100, hit));
        EXPECT_EQ(hit.collider, &box);
        EXPECT_EQ(hit.rigidbody.get(), expected);
        // The ray starts at y = 10 and the box's top is at 3 + 0.5 = 3.5.
        EXPECT_NEAR(hit.distance, 6.5f, 2e-3f);
    }
}

}  // namespace
}  // namespace ls::test
