// The game's own scenes and templates: they load, and they hold what the components expect of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/anim/Animation.h"
#include "platform/app/Paths.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "recipes/BikeLayout.h"
#include "rider/BikeController.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// Returns the names, without their extension, of the .json files that lie directly in the given
// content folder; subfolders are not entered. A folder that does not exist makes
// directory_iterator throw, which fails the calling test.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DefaultContentDir() / folder))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // The file system hands entries out in no fixed order, so sorting keeps loads and failures in
    // the same order on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The names come from the disk, so a template or scene added to the content is covered without
// touching this test.
TEST(ContentFiles, EveryTemplateAndSceneLoads) {
    SceneLibrary content(DefaultContentDir());
    const std::vector<std::string> templates = FilesIn("templates"), scenes = FilesIn("scenes");
    // Guards the loops below, which would pass without checking anything if the folder were found
    // but empty.
    EXPECT_GE(templates.size(), 8u);
    for (const std::string& name : templates) EXPECT_NO_THROW(content.GetTemplate(name)) << name;
    for (const std::string& name : scenes)
        EXPECT_NO_THROW(content.BuildScene(name, content.ReadScene(name))) << name;
}

// Pairs a ride template with the style whose layout it must have been built from. A mismatch shows
// up as parts in the wrong place.
struct BikeCase {
    const char* name;
    BikeStyle style;
};
const BikeCase kBikes[] = {{"Racer_1", BikeStyle::Sport},
                           {"Racer_2", BikeStyle::Naked},
                           {"Racer_3", BikeStyle::Cruiser},
                           {"Racer_4", BikeStyle::Enduro}};

// The lamp is reached by child index and not by name, so the order of children in the bike
// templates is part of what is kept here. Putting a new child before one on this path breaks it.
TEST(ContentFiles, EveryBikesHornLampIsAtChildren01110AndGlowsItsHeadlamp) {
    SceneLibrary content(DefaultContentDir());
    for (const BikeCase& bike : kBikes) {
        const Transform& root = content.GetTemplate(bike.name)->prototype().transform();
        const Transform* t = &root;
        // From the root this takes child 0, then child 1 three times, then child 0, five levels
        // down.
        for (int index : {0, 1, 1, 1, 0}) {
            // GetChild needs an index below the count, so for index 1 there must be at least two
            // children. The assertion ends the test before a shorter tree is indexed.
            ASSERT_GT(t->childCount(), index) << bike.name;
            t = t->GetChild(index);
        }
        const Light* horn = t->gameObject().GetComponent<Light>();
        ASSERT_NE(horn, nullptr) << bike.name;
        // At rest the lamp gives no light, while the strength its mesh glows with is already set
        // to 15.
        EXPECT_EQ(horn->intensity, 0) << bike.name;
        EXPECT_EQ(horn->glowIntensity, 15) << bike.name;
        ASSERT_TRUE(horn->glowMesh) << bike.name;
        // The glowing mesh is the lamp's direct parent, the node reached after the indices 0, 1,
        // 1, 1.
        EXPECT_EQ(&horn->glowMesh->transform(), t->parent()) << bike.name;
    }
}

// Compares placed copies with the layout, which covers both the template's offsets and the
// references that have to follow the parts into the copy.
TEST(ContentFiles, EveryBikesPartsSitAtItsLayoutAndTheControllerReachesThem) {
    TestScene scene(DefaultContentDir());
    for (const BikeCase& bike : kBikes) {
        // The root is placed 0.43 above the road. The body must hang as far below it, or the
        // ground check that follows fails.
        GameObject& copy =
            scene->Instantiate(*scene->content().GetTemplate(bike.name), {0, 0.43f, 0}, Quat::Identity());
        const BikeLayout& layout = LayoutOf(bike.style);
        const Transform& root = copy.transform();
        const Transform* body = root.Find("Chassis/Body");
        ASSERT_NE(body, nullptr) << bike.name;
        // the wheels stand on the road: the body's ground is the road's top
        EXPECT_NEAR(body->position().y, 0, 1e-5f) << bike.name;
        // Turns a part's world position into the body's space, the one the layout is written in,
        // so that nested parts such as the hands need no summing of parent offsets. A missing part
        // records a failure and yields a default vector, which lets the remaining parts still be
        // checked.
        auto at = [&](const char* path) {
            const Transform* t = body->Find(path);
            EXPECT_NE(t, nullptr) << bike.name << " " << path;
            return t ? body->InverseTransformPoint(t->position()) : Vec3();
        };
        auto near = [&](const Vec3& a, const Vec3& b, const char* what) {
            EXPECT_LT((a - b).Length(), 1e-4f) << bike.name << " " << what;
        };
        near(at("Front"), layout.steeringHead, "front");
        near(at("Front/Handlebar/Hand"), layout.grip, "right hand");
        // The layout holds just the right grip; the left one is its mirror image, with x negated.
        near(at("Front/Handlebar/LeftHand"), Vec3{-layout.grip.x, layout.grip.y, layout.grip.z}, "left hand");
        near(at("Front/Dash"), layout.dial, "dial");
        near(at("Front/Headlamp"), layout.headlamp, "headlamp");
        near(at("TailLamp"), layout.tailLamp, "tail lamp");
        near(at("CameraMount"), layout.eye, "camera mount");
        const auto* controller = copy.GetComponent<BikeController>();
        ASSERT_NE(controller, nullptr);
        // The copy's controller has to point at the copy's own transforms. These comparisons by
        // address would fail if it still referred to the template's prototype.
        EXPECT_EQ(controller->carBody.get(), body) << bike.name;
        EXPECT_EQ(controller->parentCar.get(), root.Find("Chassis")) << bike.name;
        EXPECT_EQ(&controller->handANim->transform(), body->Find("Front/Handlebar/Hand")) << bike.name;
    }
}

// The length along z each segment template must have. Both the drawn deck and the solid sides are
// held to it.
const std::map<std::string, float> kSegments = {{"Segment_Avenue", 240},
                                                {"Segment_Bridge", 220},
                                                {"Segment_Underpass", 200},
                                                {"Segment_ShopStreet", 250},
                                                {"Segment_WetShopStreet", 250}};

TEST(ContentFiles, EverySegmentStartsAtItsPivotAndItsRootRendererGivesItsLength) {
    SceneLibrary content(DefaultContentDir());
    for (const auto& [name, length] : kSegments) {
        const GameObject& root = content.GetTemplate(name)->prototype();
        const auto* deck = root.GetComponent<MeshRenderer>();
        ASSERT_NE(deck, nullptr) << name;
        const Bounds b = deck->worldBounds();
        // With the deck starting at z 0 and as long as the table says, a segment placed at the end
        // of another meets it without a gap.
        EXPECT_NEAR(b.min.z, 0, 1e-4f) << name;
        EXPECT_NEAR(b.size().z, length, 1e-3f) << name;
        EXPECT_TRUE(root.CompareTag("Road")) << name;
        // solid road sides along the whole segment
        int sides = 0;
        for (const Transform* child : root.transform().children()) {
            const auto* box = child->gameObject().GetComponent<BoxCollider>();
            // Children without a box or without the Road tag are scenery here and are not counted
            // as sides.
            if (!box || !child->gameObject().CompareTag("Road")) continue;
            ++sides;
            // The absolute value lets one check serve the left side at -20.3 and the right side at
            // 20.3.
            EXPECT_NEAR(std::fabs(child->localPosition().x), 20.3f, 1e-4f) << name;
            EXPECT_NEAR(box->size.z, length, 1e-3f) << name;
        }
        EXPECT_EQ(sides, 2) << name;
    }
}

TEST(ContentFiles, Level1sFirstSegmentsRunEndToEndBehindAndAheadOfTheStart) {
    TestScene scene(DefaultContentDir());
    scene->LoadSceneNow("Level1");
    // the rider starts inside the second segment's trigger: the first step lays the third
    scene.Run(2);
    // The start and end along z of each segment's deck, from which the joints are checked.
    std::vector<std::pair<float, float>> spans;
    for (GameObject* road : scene->FindGameObjectsWithTag("Road")) {
        // The sides of a segment carry the Road tag as well, so objects with a parent are skipped
        // and each segment counts once.
        if (road->transform().parent()) continue;
        const auto* deck = road->GetComponent<MeshRenderer>();
        if (!deck) continue;
        const Bounds b = deck->worldBounds();
        spans.push_back({b.min.z, b.max.z});
    }
    // Pairs sort by their first member, so the spans end up in road order whatever order the scene
    // returned them in.
    std::sort(spans.begin(), spans.end());
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_NEAR(spans.front().first, -205, 1e-3f);
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_NEAR(spans[i].first, spans[i - 1].second, 1e-2f) << i;
    EXPECT_GE(spans.back().second, 400);
}

}  // namespace
}  // namespace ls::test
