/*
 * Fills an engine with a street of boxes for render measurements, using no asset files for its
 * shapes or pictures. Mesh generators and textures are registered by name when the program
 * initialises; BuildCity then asks for them by recipe or name and places the results as renderers.
 * Layout, colours and texture noise come from fixed formulas, so each call describes the same
 * city. Fixed pieces are marked static, while the cars and the bike move each frame and carry
 * their child objects, the camera among them, along.
 */
#include "BenchCity.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace ls::bench {

namespace {

// one face: corner p, edges u and v with cross(u, v) facing out
void AddQuad(Mesh& m, Vec3 p, Vec3 u, Vec3 v, Color color, float uvPerMetre) {
    // Taken before the corners are added, so that the indices below point at this quad's own
    // vertices when the mesh already holds others.
    const auto base = static_cast<uint32_t>(m.positions.size());
    // The order of u and v decides which way the face looks; swapping them turns it inside out.
    const Vec3 n = Vec3::Cross(u, v).Normalized();
    // Texture coordinates grow with the edge lengths, so the picture keeps its scale on any size:
    // a 20 m edge at 0.25 per metre spans five repeats.
    const float su = u.Length() * uvPerMetre, sv = v.Length() * uvPerMetre;
    const Vec3 corners[4] = {p, p + u, p + u + v, p + v};
    const Vec2 uvs[4] = {{0, 0}, {su, 0}, {su, sv}, {0, sv}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(n);
        m.colors.push_back(color);
        m.uvs.push_back(uvs[i]);
    }
    // Two triangles share the diagonal from p to p + u + v and wind the same way as the normal.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// The box is centred on the origin. Its faces share no vertices, which gives 24 vertices and keeps
// each face's normal flat.
Mesh Box(Vec3 size, Color color, float uvPerMetre) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // An outward normal, two axes in the face and the half sizes along the three, in that order.
    // The cross product of a and b must equal n, as AddQuad derives the normal from the edges.
    struct Face {
        Vec3 n, a, b;
        float hn, ha, hb;
    };
    const Face faces[6] = {{x, y, z, h.x, h.y, h.z},  {-x, z, y, h.x, h.z, h.y}, {y, z, x, h.y, h.z, h.x},
                           {-y, x, z, h.y, h.x, h.z}, {z, x, y, h.z, h.x, h.y},  {-z, y, x, h.z, h.y, h.x}};
    // Each quad starts at the face's centre moved back by half of both edges. For a box of 2 by
    // 1.4 by 4.5 the +x face starts at (1, -0.7, -2.25).
    for (const Face& f : faces)
        AddQuad(m, f.n * f.hn - f.a * f.ha - f.b * f.hb, f.a * (2 * f.ha), f.b * (2 * f.hb), color,
                uvPerMetre);
    return m;
}

Vec3 ReadSize(const Json& p) {
    const Json& s = p.at("size");
    return {s[0].get<float>(), s[1].get<float>(), s[2].get<float>()};
}

// Initialising the constant is what registers the generator; its value isn't read here.
const bool kBox = MeshLibrary::Register(
    "BenchBox", [](const Json& p) { return Box(ReadSize(p), Color::White(), p.value("uvPerMetre", 0.25f)); });

// the road's surface: one quad per segment, textured along its length
const bool kGround = MeshLibrary::Register("BenchGround", [](const Json& p) {
    Mesh m;
    const Vec3 s = ReadSize(p);
    // The first edge runs along +z and the second along +x, so that the face looks up. The height
    // in the recipe is ignored.
    AddQuad(m, {-s.x / 2, 0, -s.z / 2}, {0, 0, s.z}, {s.x, 0, 0}, Color::White(),
            p.value("uvPerMetre", 0.1f));
    return m;
});

// A repeatable hash of a texel and a seed, from 0 to 255. The unsigned arithmetic may wrap, and
// the top byte is the one returned.
uint8_t Noise(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>(h >> 24);
}

const bool kAsphalt = Textures::Register("BenchAsphalt", [] {
    Texture t;
    t.width = t.height = 128;
    t.rgba.resize(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Grey runs from 70 to 93, so the slightly raised blue below still fits a byte.
            const int g = 70 + Noise(x, y, 1) % 24;
            uint8_t* px = &t.rgba[(y * 128 + x) * 4];
            px[0] = px[1] = static_cast<uint8_t>(g);
            px[2] = static_cast<uint8_t>(g + 4);
            px[3] = 255;
        }
    return t;
});

const bool kFacade = Textures::Register("BenchFacade", [] {
    // one window per 32×32 texels; some lit
    Texture t;
    t.width = t.height = 128;
    t.rgba.resize(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // The pane covers columns 7 to 25 and rows 9 to 25 of each 32-texel cell, and the rest
            // is wall.
            const bool window = x % 32 > 6 && x % 32 < 26 && y % 32 > 8 && y % 32 < 26;
            // Whole-number division gives all texels of a cell the same noise value, so a window
            // is lit or dark as a whole.
            const bool lit = Noise(x / 32, y / 32, 7) % 3 == 0;
            uint8_t* px = &t.rgba[(y * 128 + x) * 4];
            // The wall's red lies between 150 and 169, so taking off 10 and 25 below can't go
            // under zero.
            const uint8_t wall = static_cast<uint8_t>(150 + Noise(x, y, 3) % 20);
            px[0] = window ? (lit ? 255 : 40) : wall;
            px[1] = window ? (lit ? 214 : 50) : static_cast<uint8_t>(wall - 10);
            px[2] = window ? (lit ? 140 : 70) : static_cast<uint8_t>(wall - 25);
            px[3] = 255;
        }
    return t;
});

/// Moves its object along +z at a steady speed: traffic and the bike.
class BenchMover : public Component {
    LS_COMPONENT(BenchMover)
  public:
    float speed = 20;
    void Update() override {
        Vec3 p = transform().localPosition();
        // Scaled by the frame's time, so the speed doesn't depend on the frame rate: 30 per second
        // moves 0.5 in a frame of 1/60 s. Nothing wraps the position at the end of the street.
        p.z += speed * engine().time().deltaTime;
        transform().SetLocalPosition(p);
    }
};

// Position is relative to the parent when there is one. The renderer is returned so that callers
// can hang children, components or a light's glow on it.
MeshRenderer& Place(Engine& engine, const char* name, Vec3 position, const Json& mesh, Material material,
                    bool isStatic, Transform* parent = nullptr) {
    GameObject& go = engine.CreateObject(name, parent);
    go.transform().SetLocalPosition(position);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh.mesh = MeshLibrary::Get(mesh);
    r.material = std::move(material);
    r.isStatic = isStatic;
    return r;
}

// The keys must match those the "BenchBox" generator reads.
Json BoxRecipe(Vec3 size, float uvPerMetre = 0.25f) {
    return Json{{"generator", "BenchBox"}, {"size", {size.x, size.y, size.z}}, {"uvPerMetre", uvPerMetre}};
}

Material Colored(Color c, float smoothness = 0.2f) {
    Material m;
    m.color = c;
    m.smoothness = smoothness;
    return m;
}

}  // namespace

LS_REGISTER_COMPONENT(BenchMover) {
    t.Field("speed", &BenchMover::speed);
}

// Adds to whatever the engine already holds and clears nothing, so a second call would put a
// second city on top of the first.
void BuildCity(Engine& engine) {
    constexpr float kLength = 1200;
    auto& settings = engine.CreateObject("RenderSettings").AddComponent<RenderSettings>();
    settings.fogColor = {0.70f, 0.74f, 0.82f, 1};
    settings.fogStart = 80;
    settings.fogEnd = 420;
    GameObject& sunObject = engine.CreateObject("Sun");
    sunObject.transform().SetRotation(Quat::Euler(35, -40, 0));
    auto& sun = sunObject.AddComponent<Light>();
    sun.type = LightType::Directional;
    sun.color = {1, 0.93f, 0.82f, 1};
    sun.intensity = 0.9f;
    sun.shadows = true;  // as the game's levels: quality 4 and up draw its shadows
    // Set here because the light has to exist before it can be referred to.
    settings.sun = MakeRef(&sun);

    Material asphalt = Colored(Color::White(), 0.1f);
    asphalt.texture = Textures::Find("BenchAsphalt");
    Material paint = Colored({0.92f, 0.92f, 0.88f, 1});
    Material kerb = Colored({0.62f, 0.62f, 0.60f, 1});
    Material barrier = Colored({0.75f, 0.77f, 0.80f, 1}, 0.6f);
    Material pavement = Colored({0.48f, 0.47f, 0.45f, 1});
    Material facade = Colored(Color::White());
    facade.texture = Textures::Find("BenchFacade");
    Material pole = Colored({0.25f, 0.26f, 0.28f, 1}, 0.5f);
    Material leaves = Colored({0.22f, 0.45f, 0.20f, 1});
    Material trunk = Colored({0.36f, 0.25f, 0.16f, 1});

    // Segment meshes are centred on their origin, hence z + 50 to cover z to z + 100.
    for (float z = 0; z < kLength; z += 100) {
        const Json ground{{"generator", "BenchGround"}, {"size", {40, 0, 100}}, {"uvPerMetre", 0.125}};
        Place(engine, "Road", {0, 0, z + 50}, ground, asphalt, true);
        // Offsets multiply the signed x, so both sides mirror each other. The kerb, 1.2 wide
        // around 20.6, begins at 20, just where the road surface ends.
        for (float x : {-20.6f, 20.6f}) {
            Place(engine, "Kerb", {x, 0.12f, z + 50}, BoxRecipe({1.2f, 0.24f, 100}), kerb, true);
            Place(engine, "Pavement", {x * 1.45f, 0.1f, z + 50}, BoxRecipe({16, 0.2f, 100}), pavement, true);
            Place(engine, "Barrier", {x * 0.98f, 0.7f, z + 50}, BoxRecipe({0.2f, 0.3f, 100}), barrier, true);
        }
        // The lines at -10, 0 and 10 split the 40 m road into four lanes centred on -15, -5, 5 and
        // 15, which the vehicles below use. They sit slightly above the surface so that the two
        // don't coincide.
        for (float dash = 0; dash < 100; dash += 12)
            for (float x : {-10.0f, 0.0f, 10.0f})
                Place(engine, "Marking", {x, 0.02f, z + dash}, BoxRecipe({0.25f, 0.02f, 5}), paint, true);
    }
    int block = 0;
    for (float z = 0; z < kLength; z += 24, ++block)
        for (float side : {-1.0f, 1.0f}) {
            // Heights step through 12, 20, 28, 36 and 44 without a random source: block 0 gets 12
            // on the left and 36 on the right. Placing the centre at half the height stands the
            // building on the ground.
            const float height = 12 + static_cast<float>((block * 7 + (side > 0 ? 3 : 0)) % 5) * 8;
            // A copy for each building, so the tint doesn't leak into the shared facade. The sine
            // and cosine keep red within 0.6 to 1 and blue within 0.55 to 0.95.
            Material m = facade;
            m.color = {0.8f + 0.2f * std::sin(z), 0.8f, 0.75f + 0.2f * std::cos(z), 1};
            Place(engine, "Building", {side * 48, height / 2, z + 10}, BoxRecipe({20, height, 20}), m, true);
        }
    // Thirty rows on two sides give 60 point lights. The trees stand 20 further on, midway between
    // poles.
    for (float z = 10; z < kLength; z += 40)
        for (float side : {-1.0f, 1.0f}) {
            Place(engine, "Pole", {side * 23, 4, z}, BoxRecipe({0.25f, 8, 0.25f}), pole, true);
            Material lampMaterial = Colored({1, 1, 0.9f, 1});
            lampMaterial.emission = {1, 0.85f, 0.55f, 1};
            MeshRenderer& lamp = Place(engine, "Lamp", {side * 21.5f, 8, z}, BoxRecipe({2.5f, 0.3f, 0.8f}),
                                       lampMaterial, true);
            GameObject& lightObject = engine.CreateObject("StreetLight");
            lightObject.transform().SetPosition({side * 20, 7.5f, z});
            auto& light = lightObject.AddComponent<Light>();
            light.color = {1, 0.82f, 0.55f, 1};
            light.intensity = 1.2f;
            light.range = 22;
            light.glowMesh = MakeRef(&lamp);
            Place(engine, "Trunk", {side * 26, 1.5f, z + 20}, BoxRecipe({0.5f, 3, 0.5f}), trunk, true);
            Place(engine, "Crown", {side * 26, 4.5f, z + 20}, BoxRecipe({3.5f, 3.5f, 3.5f}), leaves, true);
        }
    const Color carColors[] = {{0.8f, 0.1f, 0.1f, 1},
                               {0.1f, 0.3f, 0.8f, 1},
                               {0.9f, 0.9f, 0.9f, 1},
                               {0.15f, 0.15f, 0.15f, 1},
                               {0.9f, 0.7f, 0.1f, 1}};
    // Lane repeats every four cars and speed every three, so each lane mixes speeds of 14, 17 and
    // 20. The movers don't look ahead, so a faster car passes straight through a slower one.
    for (int i = 0; i < 24; ++i) {
        const float lane = -15.0f + 10.0f * static_cast<float>(i % 4);
        MeshRenderer& car = Place(engine, "Car", {lane, 0.8f, 30.0f + 27.0f * static_cast<float>(i)},
                                  BoxRecipe({2, 1.4f, 4.5f}), Colored(carColors[i % 5], 0.8f), false);
        // Placed relative to the car and without a mover of its own; it follows through its
        // parent.
        Place(engine, "Cabin", {0, 1.0f, -0.3f}, BoxRecipe({1.8f, 0.7f, 2.4f}),
              Colored({0.1f, 0.12f, 0.15f, 1}, 0.9f), false, &car.transform());
        car.gameObject().AddComponent<BenchMover>().speed = 14.0f + static_cast<float>(i % 3) * 3;
    }
    MeshRenderer& bike = Place(engine, "Bike", {5, 0.6f, 0}, BoxRecipe({0.6f, 0.8f, 2}),
                               Colored({0.85f, 0.1f, 0.15f, 1}, 0.7f), false);
    Place(engine, "Rider", {0, 0.9f, -0.2f}, BoxRecipe({0.5f, 1, 0.5f}), Colored({0.1f, 0.1f, 0.12f, 1}),
          false, &bike.transform());
    // Faster than every car, so the view overtakes traffic. From z = 0 the bike reaches the end of
    // the 1200 m street after 40 simulated seconds.
    bike.gameObject().AddComponent<BenchMover>().speed = 30;
    // As a child of the bike the camera keeps its place behind and above it, tilted 10 degrees,
    // with no follow code.
    GameObject& eye = engine.CreateObject("Main Camera", &bike.transform());
    eye.SetTag("MainCamera");
    eye.transform().SetLocalPosition({0, 3.2f, -8});
    eye.transform().SetLocalRotation(Quat::Euler(10, 0, 0));
    eye.AddComponent<Camera>().fieldOfView = 60;
}

}  // namespace ls::bench
