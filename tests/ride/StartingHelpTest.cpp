/*
 * Checks when the starting help appears and that it does not hide the road. The first group loads
 * a bare scene, adds the help to an empty object and follows it through time and the stored flag.
 * The second loads each level, projects a box of road through the camera onto the canvas and tests
 * the outline against every rectangle the help draws. Hull and Overlap supply the geometry for
 * that comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/PrefKeys.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "ride/StartingHelp.h"
#include "rider/BikeController.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// The store belongs to the TestScene, not to the loaded scene, so what one Ride records is there
// for the next. Each Ride replaces the panel pointer, as the old object goes with its scene.
struct HelpFixture : ::testing::Test {
    TestScene scene;
    GameObject* panel = nullptr;

    /// A ride scene with the help panel, on the same store as the rides before it.
    void Ride() {
        scene->LoadSceneNow("CoreScene");
        panel = &scene->CreateObject("Help");
        panel->AddComponent<StartingHelp>();
        scene.Run(1);
    }
};

TEST_F(HelpFixture, TheFirstRideShowsTheHelpForTenSecondsAndNoLaterRideShowsIt) {
    Ride();
    scene.RunFor(9.9);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(scene.prefs->GetInt(keys::kFirstHelp), 0);
    // The two waits bracket the limit: 9.9 seconds leave the help up, and 0.2 more pass ten. The
    // flag is written only when the help closes, not when it opens.
    scene.RunFor(0.2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(scene.prefs->GetInt(keys::kFirstHelp), keys::kYes);
    Ride();
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(HelpFixture, APauseHoldsTheHelpAndARideLeftEarlyShowsItAgain) {
    Ride();
    scene->time().timeScale = 0.0f;
    // Twice the help's whole duration, with the clock stopped, so a timer that ignored the time
    // scale would have closed it.
    scene.RunFor(20);
    EXPECT_TRUE(panel->activeSelf());
    scene->time().timeScale = 1.0f;
    // Only half of the ten seconds, so the help has not finished and the next ride must show it
    // from the start.
    scene.RunFor(5);
    Ride();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(scene.prefs->GetInt(keys::kFirstHelp), 0);
}

TEST_F(HelpFixture, OnlyTheValueThreeCountsAsShown) {
    // A stored 1 is not zero, yet it is not the value that marks the help as shown, so a plain
    // test for non-zero would fail here.
    scene.prefs->SetInt(keys::kFirstHelp, 1);
    Ride();
    EXPECT_TRUE(panel->activeSelf());
}

// The convex hull of `points`, counter-clockwise.
std::vector<Vec2> Hull(std::vector<Vec2> points) {
    // Sorting by x, then y, lets one pass from left to right build the lower chain and one pass
    // back build the upper. At least two points are needed.
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when o, a, b turn left: (0,0), (1,0), (1,1) gives 1. Points that give zero or less
    // are dropped below, so points along a straight edge do not stay in the hull.
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // Starts at the last point but one, since the last already ends the lower chain. The limit t
    // keeps this pass from removing points of that chain.
    for (std::size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The way back ends on the starting point, which is then in the list twice; the last entry is
    // cut off.
    hull.resize(k - 1);
    return hull;
}

// Whether a rectangle and a convex polygon overlap: no edge of either separates them.
bool Overlap(const UiRect& rect, const std::vector<Vec2>& polygon) {
    const Vec2 corners[] = {
        rect.min(), {rect.x + rect.width, rect.y}, rect.max(), {rect.x, rect.y + rect.height}};
    // Opposite sides of the rectangle are parallel, so two axes cover all four.
    std::vector<Vec2> axes = {{1, 0}, {0, 1}};
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // The edge turned by a right angle: from (0,0) to (2,0) gives (0,2). Its length does not
        // matter, because both shapes are measured along the same axis.
        axes.push_back({a.y - b.y, b.x - a.x});
    }
    for (Vec2 axis : axes) {
        auto span = [&](auto begin, auto end) {
            float lo = 1e30f, hi = -1e30f;
            for (auto it = begin; it != end; ++it) {
                float d = it->x * axis.x + it->y * axis.y;
                lo = std::min(lo, d), hi = std::max(hi, d);
            }
            return std::pair{lo, hi};
        };
        auto [rl, rh] = span(std::begin(corners), std::end(corners));
        auto [pl, ph] = span(polygon.begin(), polygon.end());
        // A single gap is enough to separate the shapes. The comparison is strict, so shapes that
        // only touch count as overlapping.
        if (rh < pl || ph < rl) return false;
    }
    return true;
}

// The help is up while the first cars come towards the rider out of the distance: it must cover none of
// the road ahead, from 10 m in front of the bike to the fog, up to a bus's roof.
TEST(StartingHelpOnTheRide, TheHelpCoversNoneOfTheRoadAheadAndNamesTheControls) {
    for (const char* level : {"Level1", "Level2", "Level3"}) {
        SCOPED_TRACE(level);
        TestScene scene(DefaultContentDir());
        scene->LoadSceneNow(level);
        scene.Run(30);
        Transform* help = nullptr;
        for (StartingHelp* h : scene->FindObjectsOfType<StartingHelp>()) help = &h->transform();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->gameObject().activeInHierarchy());
        Canvas* canvas = help->gameObject().GetComponentInParent<Canvas>();
        ASSERT_NE(canvas, nullptr);
        // what the help draws: its panels and their lines
        std::vector<UiRect> drawn;
        std::string text;
        for (const UiElement& e : canvas->layout().elements()) {
            // Elements without a graphic only take part in the layout and cover nothing.
            if (!e.graphic || !e.object->transform().IsChildOf(*help)) continue;
            drawn.push_back(e.rect);
            if (auto* label = e.object->GetComponent<Label>()) text += label->text() + "\n";
        }
        ASSERT_FALSE(drawn.empty());

        const Camera* camera = Camera::Main(*scene);
        ASSERT_NE(camera, nullptr);
        const Vec2 size = canvas->layout().size();
        // The canvas's own proportions are used, so that projected points and the help's
        // rectangles share one coordinate system.
        const Mat4 viewProjection = camera->projectionMatrix(size.x / size.y) * camera->worldToCameraMatrix();
        const float z = scene->FindObjectOfType<BikeController>()->transform().position().z;
        std::vector<Vec2> road;
        // The eight corners of a box 40 wide and 3.5 high, from 10 to 400 ahead of the bike. The
        // hull of their projections outlines the whole box on the canvas.
        for (float x : {-20.0f, 20.0f})
            for (float y : {0.0f, 3.5f})
                for (float ahead : {10.0f, 400.0f}) {
                    Vec3 ndc = viewProjection.MultiplyPoint({x, y, z + ahead});
                    // Maps -1..1 to the canvas: on a width of 1280, an x of 0.5 lands at 960.
                    road.push_back({(ndc.x + 1) * 0.5f * size.x, (ndc.y + 1) * 0.5f * size.y});
                }
        std::vector<Vec2> hull = Hull(road);
        std::string where;
        for (Vec2 p : hull) where += " (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")";
        for (const UiRect& r : drawn)
            EXPECT_FALSE(Overlap(r, hull)) << "the help draws at (" << r.x << ", " << r.y << ") " << r.width
                                           << " x " << r.height << " over the road ahead:" << where;

        for (const char* named : {"MOUSE", "SHIFT", "WHEELIE", "C: CAMERA", "TILT"})
            EXPECT_NE(text.find(named), std::string::npos) << named << " in:\n" << text;
    }
}

}  // namespace
}  // namespace ls::test
