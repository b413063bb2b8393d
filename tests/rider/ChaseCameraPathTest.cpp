#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "data/PrefKeys.h"
#include "data/Tags.h"
#include "platform/render/MeshRenderer.h"
#include "ride/CollisionController.h"
#include "rider/Autopilot.h"
#include "rider/BikeController.h"
#include "rider/CameraFollow.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// The point of triangle abc nearest to p.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vec3::Dot(ab, ap), d2 = Vec3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = Vec3::Dot(ab, bp), d4 = Vec3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = Vec3::Dot(ab, cp), d6 = Vec3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

bool Overlap(const Bounds& a, const Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// How near the camera came to a mesh's surface on its way from `from` to `to` (points every 10 cm).
float NearestApproach(const MeshRenderer& r, const Vec3& from, const Vec3& to) {
    const Mesh& mesh = *r.mesh.mesh;
    const Transform& t = r.transform();
    std::vector<Vec3> world(mesh.positions.size());
    std::transform(mesh.positions.begin(), mesh.positions.end(), world.begin(),
                   [&](const Vec3& p) { return t.TransformPoint(p); });
    const int steps = std::max(1, static_cast<int>(std::ceil(Vec3::Distance(from, to) / 0.1f)));
    float nearest = 1e30f;
    for (int s = 0; s <= steps; ++s) {
        const Vec3 p = from + (to - from) * (static_cast<float>(s) / steps);
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vec3 q = ClosestOnTriangle(p, world[mesh.indices[i]], world[mesh.indices[i + 1]],
                                             world[mesh.indices[i + 2]]);
            nearest = std::min(nearest, Vec3::Distance(p, q));
        }
    }
    return nearest;
}

// The scenery the camera came within `margin` of between two frames, or an empty string.
std::string SceneryHit(Engine& engine, const Transform& rider, const Vec3& from, const Vec3& to,
                       float margin) {
    Bounds path;
    path.Encapsulate(from);
    path.Encapsulate(to);
    path.min -= Vec3{margin, margin, margin};
    path.max += Vec3{margin, margin, margin};
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->mesh || r->transform().IsChildOf(rider)) continue;
        if (!Overlap(r->worldBounds(), path)) continue;
        const float nearest = NearestApproach(*r, from, to);
        if (nearest < margin) {
            std::ostringstream out;
            out << r->gameObject().Path() << " at " << nearest << " m";
            return out.str();
        }
    }
    return {};
}

// The chase camera rides every road piece of both levels, behind a rider on each line across the road
// and one weaving from edge to edge, and never comes within a metre of the scenery: the sign gantries'
// boards, the overpass decks, the bridge's stays, the street lamps and the walls. The traffic is taken
// off the road, so that nothing stops the rider.
TEST(ChaseCamera, RidesEveryRoadPieceOfBothLevelsClearOfTheScenery) {
    constexpr float kMargin = 1.0f, kSpeed = 200.0f, kDt = 1.0f / 60.0f, kWeave = 99.0f;
    for (const char* level : {"Level1", "Level2"})
        for (float line : {-19.5f, -5.0f, 5.0f, 19.5f, kWeave}) {
            SCOPED_TRACE(std::string(level) + " line " + std::to_string(line));
            TestScene scene(DefaultContentDir());
            scene.prefs->SetFloat(keys::kSteerSpeed, 14.0f);
            scene.prefs->SetInt(keys::kVibrate, keys::kYes);
            scene.prefs->SetInt(keys::kSelectedDriveType, 3);
            scene->LoadSceneNow(level);
            auto* bike = scene->FindObjectOfType<BikeController>();
            auto* follow = scene->FindObjectOfType<CameraFollow>();
            ASSERT_TRUE(bike && follow);
            Transform* camera = follow->transform().Find("Main Camera");
            ASSERT_NE(camera, nullptr);
            // the rider is moved by hand along its line at a steady speed
            bike->SetEnabled(false);
            if (auto* crash = bike->GetComponent<CollisionController>()) crash->SetEnabled(false);
            Transform& rider = bike->transform();
            const float startZ = rider.position().z;
            Vec3 last = camera->position();
            std::string hit;
            for (int frame = 0; hit.empty() && rider.position().z < startZ + 1000; ++frame) {
                std::vector<GameObject*> cars;
                scene->VisitWithTag(tags::kTrafficCar, [&](GameObject& car) {
                    cars.push_back(&car);
                    return false;
                });
                for (GameObject* car : cars) scene->Destroy(car);
                const float t = frame * kDt;
                const float x = line == kWeave ? 19.5f * std::sin(t * 2.1f) : line;
                const Vec3 p = rider.position();
                rider.SetPosition({x, p.y, p.z + kSpeed * kDt});
                bike->currentSpeed = kSpeed;
                scene.Run(1, kDt);
                const Vec3 now = camera->position();
                hit = SceneryHit(*scene, rider, last, now, kMargin);
                if (!hit.empty())
                    ADD_FAILURE() << "the camera at z " << now.z << ", x " << now.x << ", y " << now.y
                                  << " came within " << kMargin << " m of " << hit;
                last = now;
            }
            if (hit.empty()) {
                EXPECT_GT(last.z, startZ + 950) << "the camera kept up with the rider";
            }
        }
}

// Among the traffic too: on an autopilot's ride of both roads of both levels, passing close beside cars,
// vans and buses, the camera keeps clear of every car as of the scenery, by half a metre.
TEST(ChaseCamera, AnAutopilotRideThroughTheTrafficKeepsTheCameraClearOfEveryCar) {
    for (const char* level : {"Level1", "Level2"})
        for (int way : {0, 1}) {
            SCOPED_TRACE(std::string(level) + " way " + std::to_string(way));
            TestScene scene(DefaultContentDir());
            scene.prefs->SetFloat(keys::kSteerSpeed, 14.0f);
            scene.prefs->SetInt(keys::kWayId, way);
            scene->LoadSceneNow(level);
            scene->CreateObject("Autopilot").AddComponent<Autopilot>();
            auto* bike = scene->FindObjectOfType<BikeController>();
            auto* follow = scene->FindObjectOfType<CameraFollow>();
            ASSERT_TRUE(bike && follow);
            Transform* camera = follow->transform().Find("Main Camera");
            Vec3 last = camera->position();
            std::string hit;
            for (int frame = 0; hit.empty() && frame < 60 * 60; ++frame) {
                scene.Run(1);
                const Vec3 now = camera->position();
                hit = SceneryHit(*scene, bike->transform(), last, now, 0.5f);
                if (!hit.empty()) ADD_FAILURE() << "at frame " << frame << " the camera came near " << hit;
                last = now;
            }
        }
}

}  // namespace
}  // namespace ls::test
