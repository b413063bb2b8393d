#include <gtest/gtest.h>

#include <set>

#include "data/Catalog.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// What a bike's looks may carry: meshes, the lamps' light, the dial's text, its needle and the rider's poses.
const std::set<std::string> kLooks = {"Transform", "MeshRenderer", "Light",   "Label",
                                      "Needle",    "Animation",    "Animator"};

void CheckLooksOnly(const GameObject& object, const std::string& path, int& meshes) {
    for (const auto& c : object.components()) {
        EXPECT_TRUE(kLooks.count(c->typeInfo().name)) << path << " carries a " << c->typeInfo().name;
        if (auto* renderer = dynamic_cast<const MeshRenderer*>(c.get()); renderer && renderer->mesh) ++meshes;
    }
    for (const Transform* child : object.transform().children())
        CheckLooksOnly(child->gameObject(), path + "/" + child->gameObject().name(), meshes);
}

// The ride's body is the model: the same parts at the same places with the same meshes.
// Where the model sits is the ride's choice.
void CheckSameParts(const Transform& model, const Transform& ride, const std::string& path,
                    bool root = true) {
    if (!root) {
        EXPECT_EQ(model.localPosition(), ride.localPosition()) << path;
        EXPECT_EQ(model.localRotation(), ride.localRotation()) << path;
    }
    const auto* a = model.gameObject().GetComponent<MeshRenderer>();
    const auto* b = ride.gameObject().GetComponent<MeshRenderer>();
    ASSERT_EQ(a != nullptr, b != nullptr) << path;
    if (a) {
        EXPECT_EQ(a->mesh.mesh, b->mesh.mesh) << path;
    }
    ASSERT_LE(model.children().size(), ride.children().size()) << path;
    for (std::size_t i = 0; i < model.children().size(); ++i) {
        const Transform& m = *model.children()[i];
        const Transform& r = *ride.children()[i];
        ASSERT_EQ(m.gameObject().name(), r.gameObject().name()) << path;
        CheckSameParts(m, r, path + "/" + m.gameObject().name(), false);
    }
}

// Each bike of the catalog has a model, its looks alone (body, rider, lamps, cockpit), that the garage can
// show without physics, controls or scoring, and that its ride template places as its leaning body, to
// which the ride adds only the cockpit view's mount.
TEST(BikeModels, EachBikesModelIsItsLooksAloneAndTheRideBikesBody) {
    TestScene scene(DefaultContentDir());
    SceneLibrary& content = *scene.content;
    const std::shared_ptr<const Catalog> catalog = Catalog::Of(content);
    std::set<std::string> styles;
    for (const CatalogBike& bike : catalog->bikes) {
        SCOPED_TRACE(bike.name);
        const GameObject& model = content.GetTemplate(bike.model)->prototype();
        int meshes = 0;
        CheckLooksOnly(model, bike.model, meshes);
        EXPECT_GE(meshes, 8) << "frame, dial, needle, lamps, handlebar, hands, rider";
        const Transform* body = content.GetTemplate(bike.ride)->prototype().transform().Find("Chassis/Body");
        ASSERT_NE(body, nullptr);
        CheckSameParts(model.transform(), *body, bike.ride + "/Chassis/Body");
        ASSERT_EQ(body->children().size(), model.transform().children().size() + 1);
        EXPECT_EQ(body->children().back()->gameObject().name(), "CameraMount");
        const auto* frame = model.transform().Find("Frame")->gameObject().GetComponent<MeshRenderer>();
        styles.insert(std::to_string(reinterpret_cast<std::uintptr_t>(frame->mesh.mesh.get())));
    }
    EXPECT_EQ(styles.size(), catalog->bikes.size()) << "every bike has looks of its own";
}

}  // namespace
}  // namespace ls::test
