#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/PrefKeys.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "ride/CollisionController.h"
#include "rider/BikeController.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

struct ScreenRect {
    float left = 1e30f, right = -1e30f, bottom = 1e30f, top = -1e30f;  // -1 to 1 across and up the picture
};

// Where the rider's bike and figure fall in the main camera's 16:9 picture.
ScreenRect RiderOnScreen(Engine& engine, const Transform& rider) {
    Camera* camera = Camera::Main(engine);
    const Mat4 viewProjection = camera->projectionMatrix(16.0f / 9.0f) * camera->worldToCameraMatrix();
    ScreenRect r;
    for (MeshRenderer* mesh : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!mesh->mesh || !mesh->transform().IsChildOf(rider)) continue;
        const Bounds b = mesh->worldBounds();
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y,
                              i & 4 ? b.max.z : b.min.z};
            const Vec3 p = viewProjection.MultiplyPoint(corner);
            r.left = std::min(r.left, p.x);
            r.right = std::max(r.right, p.x);
            r.bottom = std::min(r.bottom, p.y);
            r.top = std::max(r.top, p.y);
        }
    }
    return r;
}

// The chase view on the first level: on every line across the road, standing and at full speed (when the
// view is widest), the bike and its rider stand at least a fifth of the picture's height tall, in its
// lower half and no further than a sixth of its width from the middle.
TEST(ChaseView, TheRiderStandsAFifthOfThePictureTallNearTheMiddleOnEveryLine) {
    for (float speed : {0.0f, 240.0f})
        for (float x : {-19.5f, -15.0f, -5.0f, 5.0f, 15.0f, 19.5f}) {
            SCOPED_TRACE("x " + std::to_string(x) + " at " + std::to_string(speed));
            TestScene scene(DefaultContentDir());
            scene.prefs->SetInt(keys::kSelectedDriveType, 3);
            scene->LoadSceneNow("Level1");
            auto* bike = scene->FindObjectOfType<BikeController>();
            ASSERT_NE(bike, nullptr);
            bike->SetEnabled(false);
            if (auto* crash = bike->GetComponent<CollisionController>()) crash->SetEnabled(false);
            Transform& rider = bike->transform();
            const Vec3 p = rider.position();
            rider.SetPosition({x, p.y, p.z});
            for (int i = 0; i < 240; ++i) {
                bike->currentSpeed = speed;
                scene.Run(1);
            }
            const ScreenRect r = RiderOnScreen(*scene, rider);
            EXPECT_GE((r.top - r.bottom) / 2, 0.2f) << "share of the height";
            EXPECT_LT(r.top, 0.1f) << "in the lower half";
            EXPECT_LE(std::fabs(r.left + r.right) / 2 / 2, 1.0f / 6) << "off the middle, in widths";
        }
}

// The traffic is drawn to the road's scale as the riders are, at least a quarter of a 10 m lane wide, and
// a car is solid where it is drawn: its collider's box is its body's, give or take the mirrors and bumpers.
TEST(ChaseView, EveryTrafficCarIsAQuarterOfALaneWideAndSolidWhereItIsDrawn) {
    TestScene scene(DefaultContentDir());
    for (const char* kind :
         {"TrafficCar_Hatchback", "TrafficCar_Saloon", "TrafficCar_Taxi", "TrafficCar_Van",
          "TrafficCar_Pickup", "TrafficCar_Bus", "TrafficCar_Estate", "TrafficCar_Police"}) {
        SCOPED_TRACE(kind);
        GameObject& car = scene->Instantiate(*scene.content->GetTemplate(kind), {0, 0, 0}, Quat());
        Transform* body = car.transform().Find("Body");
        ASSERT_NE(body, nullptr);
        const Bounds drawn = body->gameObject().GetComponent<MeshRenderer>()->worldBounds();
        EXPECT_GE(drawn.size().x, 2.5f);
        const auto* box = car.GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        const Vec3 solid = Vec3::Scale(box->size, car.transform().lossyScale());
        EXPECT_NEAR(solid.x, drawn.size().x, 0.4f);
        EXPECT_NEAR(solid.z, drawn.size().z, 0.4f);
        scene->Destroy(&car);
    }
}

}  // namespace
}  // namespace ls::test
