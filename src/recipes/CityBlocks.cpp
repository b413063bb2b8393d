// A city block: a row of buildings along z from 0 to "length", their fronts on the building line at
// x = 0 facing the road ("side" right: the block reaches towards +x; left: towards -x), "depth" deep.
//   {"generator": "CityBlock", "seed": 7, "length": 240, "style": "downtown", "side": "right"}
// "part": "body" is the buildings, drawn with the "Facade" picture (one window bay per repeat of it);
// "part": "lights" is the lit windows and shop signs of the same block, for an unlit, glowing material.
// The same seed, length, depth, style and side give the same buildings in both parts.

#include <cmath>

#include "platform/core/Random.h"
#include "recipes/MeshParams.h"
#include "recipes/Shapes.h"

namespace ls {
namespace {

enum class BlockStyle { Downtown, Shops, Residential, Industrial };
constexpr std::string_view kStyleNames[] = {"downtown", "shops", "residential", "industrial"};

struct StyleRules {
    float minWidth, maxWidth;  // along the street
    int minFloors, maxFloors;
    float floorHeight;
    float bayWidth;      // window bays along a facade
    float litShare;      // windows lit at dusk
    float pitchedShare;  // buildings with a pitched roof rather than a flat one
    std::vector<Color> walls;
};

const StyleRules& RulesOf(BlockStyle style) {
    // clang-format off
    static const StyleRules kRules[] = {
        // downtown: offices and towers
        {16, 34, 6, 26, 3.6f, 3.2f, 0.32f, 0,
         {{0.78f, 0.76f, 0.72f, 1}, {0.82f, 0.72f, 0.58f, 1}, {0.36f, 0.46f, 0.58f, 1}, {0.27f, 0.32f, 0.38f, 1},
          {0.88f, 0.88f, 0.86f, 1}, {0.56f, 0.59f, 0.63f, 1}, {0.66f, 0.6f, 0.52f, 1}}},
        // shops: low, narrow, brightly painted
        {8, 16, 2, 4, 3.3f, 3.0f, 0.38f, 0.45f,
         {{0.76f, 0.45f, 0.32f, 1}, {0.88f, 0.83f, 0.7f, 1}, {0.9f, 0.8f, 0.52f, 1}, {0.62f, 0.75f, 0.66f, 1},
          {0.92f, 0.91f, 0.88f, 1}, {0.62f, 0.62f, 0.64f, 1}, {0.7f, 0.55f, 0.62f, 1}}},
        // residential: brick and render, flats of a few storeys
        {12, 24, 4, 9, 3.1f, 3.4f, 0.36f, 0.25f,
         {{0.62f, 0.33f, 0.25f, 1}, {0.5f, 0.34f, 0.26f, 1}, {0.85f, 0.8f, 0.67f, 1}, {0.6f, 0.7f, 0.78f, 1},
          {0.64f, 0.72f, 0.6f, 1}, {0.8f, 0.63f, 0.38f, 1}}},
        // industrial: long sheds
        {20, 40, 2, 4, 4.5f, 5.0f, 0.18f, 0,
         {{0.5f, 0.55f, 0.6f, 1}, {0.56f, 0.4f, 0.3f, 1}, {0.66f, 0.65f, 0.62f, 1}, {0.42f, 0.46f, 0.42f, 1}}},
    };
    // clang-format on
    return kRules[static_cast<int>(style)];
}

const Color kRoof{0.36f, 0.36f, 0.38f, 1};
// how high up a front the street lamps' light is kept on its light map, in metres
constexpr float kLampReach = 40;
const Vec2 kPlainWall{0.05f, 0.05f};  // a spot of the facade picture with no window in it
const Color kLitColours[] = {{1.0f, 0.82f, 0.5f, 1},  {1.0f, 0.9f, 0.66f, 1}, {0.78f, 0.86f, 1.0f, 1},
                             {0.85f, 0.56f, 0.3f, 1}, {0.5f, 0.6f, 0.95f, 1}, {1.0f, 0.74f, 0.42f, 1}};
const Color kSignColours[] = {{1.0f, 0.25f, 0.3f, 1}, {0.3f, 0.8f, 1.0f, 1},  {1.0f, 0.8f, 0.2f, 1},
                              {0.4f, 1.0f, 0.5f, 1},  {1.0f, 0.45f, 0.9f, 1}, {1.0f, 0.6f, 0.2f, 1}};

/// One wall of a building: a rectangle from `origin` along `along` (its length) and up to `height`,
/// facing `outward`, with whole window bays and floors; lit windows go into `lights`.
struct Wall {
    Vec3 origin, along, outward;
    float height;
    int bays, floors, firstLitFloor;
    /// Bays from the origin that may be lit: the ends of a building show only their first few to the
    /// street, at a glance along it.
    int litBays;
};

/// What a block's lit windows draw from: its own numbers, so that the buildings come out the same
/// whether or not the lights are made.
struct Lights {
    Mesh mesh;
    Random random;
};

void AddWall(Mesh& body, Lights* lights, const Wall& w, const Color& colour, float litShare) {
    const Vec3 up = Vec3::Up();
    const Vec3 a = w.origin, b = w.origin + w.along, c = b + up * w.height, d = a + up * w.height;
    // the face's winding must put its normal outward
    const bool flip = Vec3::Dot(Vec3::Cross(b - a, c - a), w.outward) < 0;
    if (!flip)
        AddQuad(body, a, b, c, d, colour, {0, 0}, {static_cast<float>(w.bays), static_cast<float>(w.floors)});
    else
        AddQuad(body, b, a, d, c, colour, {static_cast<float>(w.bays), 0}, {0, static_cast<float>(w.floors)});
    if (!lights) return;
    Random& random = lights->random;
    const Vec3 bay = w.along / static_cast<float>(w.bays);
    const Vec3 floor = up * (w.height / w.floors);
    const Vec3 out = w.outward * 0.04f;
    for (int f = w.firstLitFloor; f < w.floors; ++f)
        for (int i = 0; i < std::min(w.bays, w.litBays); ++i) {
            if (random.Value() > litShare) continue;
            const Color lit = Shade(kLitColours[random.Range(0, 5)], random.Range(0.7f, 1.0f));
            // the pane of the facade picture: 0.2 to 0.8 of the bay each way
            const Vec3 p0 = a + bay * (i + 0.2f) + floor * (f + 0.2f) + out;
            const Vec3 p1 = a + bay * (i + 0.8f) + floor * (f + 0.2f) + out;
            const Vec3 p2 = a + bay * (i + 0.8f) + floor * (f + 0.8f) + out;
            const Vec3 p3 = a + bay * (i + 0.2f) + floor * (f + 0.8f) + out;
            if (!flip)
                AddQuad(lights->mesh, p0, p1, p2, p3, lit);
            else
                AddQuad(lights->mesh, p1, p0, p3, p2, lit);
        }
}

/// A plain box part (roof, plant room, parapet) that shows no windows.
void AddPlain(Mesh& body, const Vec3& centre, const Vec3& size, const Color& colour) {
    Mesh box = Painted(Placed(BoxShape(size), Pose(centre)), colour);
    FlattenUvs(box, kPlainWall);
    body.Append(box);
}

struct Building {
    float z0, z1;  // along the street
    float x0, x1;  // from the building line into the block
    float height;
    int floors;
    Color wall;
};

/// The walls a passer-by sees (front and both ends), the roof and what stands on it.
void AddBuilding(Mesh& body, Lights* lights, const Building& b, const StyleRules& rules, int firstLitFloor,
                 Random& random) {
    const float width = b.z1 - b.z0, depth = b.x1 - b.x0;
    const int frontBays = std::max(1, static_cast<int>(std::round(width / rules.bayWidth)));
    const int sideBays = std::max(1, static_cast<int>(std::round(depth / rules.bayWidth)));
    const float litShare = rules.litShare * random.Range(0.6f, 1.4f);
    const int endBays = 3;
    AddWall(
        body, lights,
        {{b.x0, 0, b.z0}, {0, 0, width}, {-1, 0, 0}, b.height, frontBays, b.floors, firstLitFloor, frontBays},
        b.wall, litShare);
    AddWall(
        body, lights,
        {{b.x0, 0, b.z0}, {depth, 0, 0}, {0, 0, -1}, b.height, sideBays, b.floors, firstLitFloor, endBays},
        Shade(b.wall, 0.94f), litShare);
    AddWall(body, lights,
            {{b.x0, 0, b.z1}, {depth, 0, 0}, {0, 0, 1}, b.height, sideBays, b.floors, firstLitFloor, endBays},
            Shade(b.wall, 0.94f), litShare);
    const Vec3 centre{(b.x0 + b.x1) / 2, b.height, (b.z0 + b.z1) / 2};
    if (rules.pitchedShare > 0 && random.Value() < rules.pitchedShare) {
        // a gable roof with its ridge along the street, tiles or slate
        const float rise = std::min(depth * 0.35f, random.Range(2.5f, 4.5f));
        Mesh roof = LoftShape({{-depth / 2 - 0.4f, 0, width / 2 + 0.2f},
                               {depth / 2 + 0.4f, 0, width / 2 + 0.2f},
                               {0, rise, width / 2 + 0.2f}},
                              false);
        const Color tiles =
            random.Value() < 0.6f ? Color{0.55f, 0.26f, 0.18f, 1} : Color{0.3f, 0.32f, 0.36f, 1};
        roof = Painted(Placed(std::move(roof), Pose(centre, Quat::AngleAxis(90, Vec3::Up()))), tiles);
        FlattenUvs(roof, kPlainWall);
        body.Append(roof);
        return;
    }
    AddPlain(body, centre, {depth, 0.02f, width}, kRoof);
    // a parapet round the roof's front, plant rooms and tanks
    AddPlain(body, {b.x0 + 0.2f, b.height + 0.4f, centre.z}, {0.4f, 0.8f, width}, Shade(b.wall, 0.85f));
    const int extras = random.Range(1, 3);
    for (int i = 0; i < extras; ++i) {
        Vec3 size{random.Range(2.0f, 5.0f), random.Range(1.5f, 3.5f), random.Range(2.0f, 5.0f)};
        size.x = std::min(size.x, depth * 0.5f);
        size.z = std::min(size.z, width * 0.5f);
        Vec3 at{random.Range(b.x0 + depth * 0.3f, b.x1 - size.x), b.height + size.y / 2,
                random.Range(b.z0 + size.z, b.z1 - size.z)};
        AddPlain(body, at, size, Color{0.5f, 0.5f, 0.52f, 1});
    }
    if (b.height > 60 && random.Value() < 0.6f)
        AddPlain(body, {centre.x, b.height + 6, centre.z}, {0.3f, 12, 0.3f}, Color{0.4f, 0.4f, 0.42f, 1});
}

/// Dark glass across a ground floor, from z0 to z1 and up to `top`, lit from inside when it glows.
void AddGroundGlass(Mesh& body, Lights* lights, float x, float z0, float z1, float top, float litChance) {
    Mesh glass;
    AddQuad(glass, {x, 0.3f, z0}, {x, 0.3f, z1}, {x, top, z1}, {x, top, z0}, Color{0.9f, 0.9f, 0.95f, 1});
    // the pane's colour of the facade picture
    FlattenUvs(glass, {0.45f, 0.5f});
    body.Append(glass);
    if (!lights || lights->random.Value() >= litChance) return;
    const float gx = x - 0.03f;
    AddQuad(lights->mesh, {gx, 0.4f, z0 + 0.2f}, {gx, 0.4f, z1 - 0.2f}, {gx, top - 0.2f, z1 - 0.2f},
            {gx, top - 0.2f, z0 + 0.2f}, Shade(kLitColours[lights->random.Range(0, 1)], 0.8f));
}

/// Shop fronts on the ground floor: glass, an awning and a sign that glows.
void AddShopFronts(Mesh& body, Lights* lights, const Building& b, Random& random) {
    const float width = b.z1 - b.z0;
    const int shops = std::max(1, static_cast<int>(width / 7));
    const float each = width / shops;
    for (int s = 0; s < shops; ++s) {
        const float z0 = b.z0 + each * s + 0.6f, z1 = b.z0 + each * (s + 1) - 0.6f;
        const float x = b.x0 - 0.02f;
        AddGroundGlass(body, lights, x, z0, z1, 3.2f, 0.75f);
        const Color awning = kSignColours[random.Range(0, 5)];
        // high against the wall, sloping down towards the road
        Mesh shade = Painted(Placed(WedgeShape({z1 - z0, 0.4f, 1.6f}),
                                    Pose({x - 0.8f, 3.6f, (z0 + z1) / 2}, Quat::AngleAxis(-90, Vec3::Up()))),
                             Shade(awning, 0.8f));
        FlattenUvs(shade, kPlainWall);
        body.Append(shade);
        if (!lights) continue;
        const float sx = x - 0.06f;
        AddQuad(lights->mesh, {sx, 3.9f, z0 + 0.5f}, {sx, 3.9f, z1 - 0.5f}, {sx, 4.5f, z1 - 0.5f},
                {sx, 4.5f, z0 + 0.5f}, kSignColours[lights->random.Range(0, 5)]);
    }
}

/// An office lobby: one glass front along the ground floor under a canopy.
void AddLobby(Mesh& body, Lights* lights, const Building& b, float floorHeight) {
    const float x = b.x0 - 0.02f;
    AddGroundGlass(body, lights, x, b.z0 + 1.0f, b.z1 - 1.0f, floorHeight - 0.4f, 0.85f);
    const float middle = (b.z0 + b.z1) / 2;
    AddPlain(body, {x - 1.2f, floorHeight - 0.3f, middle}, {2.4f, 0.2f, std::min(8.0f, b.z1 - b.z0 - 2)},
             Color{0.2f, 0.2f, 0.22f, 1});
}

Mesh CityBlock(MeshParams& p) {
    const uint32_t seed = p.Seed("seed");
    const float length = p.Number("length", 200, 10, 5000);
    const float depth = p.Number("depth", 30, 5, 200);
    const auto style = static_cast<BlockStyle>(p.ChoiceIndex("style", kStyleNames));
    const bool left = p.Choice("side", {"right", "left"}) == "left";
    const bool wantLights = p.Choice("part", {"body", "lights"}) == "lights";
    const float gapChance = p.Number("gaps", 0.3f, 0, 1);
    const StyleRules& rules = RulesOf(style);
    Random random(seed * 2654435761u + 17);
    Mesh body;
    Lights lights{Mesh(), Random(seed * 2654435761u + 18)};
    Lights* lit = wantLights ? &lights : nullptr;
    float z = 0;
    while (z < length - 1) {
        float width = random.Range(rules.minWidth, rules.maxWidth);
        if (length - z - width < rules.minWidth * 0.6f) width = length - z;
        Building b;
        b.z0 = z;
        b.z1 = z + width;
        b.x0 = random.Value() < 0.3f ? random.Range(0.0f, 2.5f) : 0.0f;
        b.x1 = b.x0 + random.Range(depth * 0.6f, depth);
        b.floors = random.Range(rules.minFloors, rules.maxFloors);
        // a few towers stand out over the rest
        if (style == BlockStyle::Downtown && random.Value() < 0.2f) b.floors += random.Range(8, 16);
        b.height = b.floors * rules.floorHeight;
        b.wall = Shade(rules.walls[random.Range(0, static_cast<int>(rules.walls.size()) - 1)],
                       random.Range(0.9f, 1.08f));
        // an alley now and then: the building is narrower and the gap left open
        if (random.Value() < gapChance && width > rules.minWidth + 4) b.z1 -= random.Range(2.0f, 4.0f);
        const bool shopFront =
            style == BlockStyle::Shops || (style == BlockStyle::Residential && random.Value() < 0.4f);
        if (style == BlockStyle::Downtown && b.floors > 12 && random.Value() < 0.5f) {
            // a podium with a tower set back on it
            Building podium = b;
            podium.floors = random.Range(2, 4);
            podium.height = podium.floors * rules.floorHeight;
            AddBuilding(body, lit, podium, rules, 1, random);
            AddLobby(body, lit, podium, rules.floorHeight);
            Building tower = b;
            tower.x0 += 4;
            tower.z0 += 3;
            tower.z1 -= 3;
            tower.floors -= podium.floors;
            tower.height = tower.floors * rules.floorHeight;
            // the tower is built on the ground and lifted onto the podium's roof
            Mesh towerBody;
            Lights towerLights{Mesh(), Random(random.Range(0, 1 << 30))};
            AddBuilding(towerBody, lit ? &towerLights : nullptr, tower, rules, 0, random);
            body.Append(Placed(std::move(towerBody), Pose({0, podium.height, 0})));
            if (lit) lights.mesh.Append(Placed(std::move(towerLights.mesh), Pose({0, podium.height, 0})));
        } else {
            const bool lobby = style == BlockStyle::Downtown && random.Value() < 0.6f;
            AddBuilding(body, lit, b, rules, shopFront || lobby ? 1 : 0, random);
            if (lobby) AddLobby(body, lit, b, rules.floorHeight);
        }
        if (shopFront) AddShopFronts(body, lit, b, random);
        z += width;
    }
    Mesh& out = wantLights ? lights.mesh : body;
    if (out.positions.empty()) {
        // a block with no lit window still needs a valid mesh: one tiny unlit-coloured quad inside
        AddQuad(out, {depth / 2, 0, 0}, {depth / 2, 0, 0.01f}, {depth / 2, 0.01f, 0.01f},
                {depth / 2, 0.01f, 0}, Color{0, 0, 0, 1});
    }
    out.RecalculateBounds();
    if (left) out = Placed(std::move(out), Pose({}, Quat::Identity(), {-1, 1, 1}));
    // the fronts take the street lamps' light: as far up as a lamp reaches
    if (!wantLights) AddLightmapUvs(out, LightmapProjection::Across, kLampReach);
    return out;
}

const bool kRegistered = RegisterMesh("CityBlock", CityBlock);

}  // namespace
}  // namespace ls
