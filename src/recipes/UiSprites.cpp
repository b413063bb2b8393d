// The pictures of the game's screens, drawn from code at first use: panels, badges, icons and bars.
// Shapes are signed distances in texels, so every edge is smooth; most pictures are white, to be tinted
// by the image colour that shows them.

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ls {
namespace {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

/// A distance from a shape's edge at a texel: negative inside.
using Shape = std::function<float(float x, float y)>;

Shape RoundBox(float cx, float cy, float halfWidth, float halfHeight, float radius) {
    return [=](float x, float y) {
        float qx = std::fabs(x - cx) - halfWidth + radius, qy = std::fabs(y - cy) - halfHeight + radius;
        float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Shape Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return Length(x - cx, y - cy) - radius; };
}

/// A stroke of `width` along the shape's edge.
Shape Outline(Shape shape, float width) {
    return [=](float x, float y) { return std::fabs(shape(x, y)) - width / 2; };
}

/// A round-ended line through the points.
Shape Stroke(std::vector<Vec2> points, float width) {
    return [points = std::move(points), width](float x, float y) {
        float best = 1e9f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            Vec2 a = points[i], b = points[i + 1];
            float bx = b.x - a.x, by = b.y - a.y, px = x - a.x, py = y - a.y;
            float len2 = bx * bx + by * by;
            float t = len2 > 0 ? Clamp01((px * bx + py * by) / len2) : 0;
            best = std::min(best, Length(px - bx * t, py - by * t));
        }
        return best - width / 2;
    };
}

/// A filled polygon (any winding).
Shape Polygon(std::vector<Vec2> points) {
    return [points = std::move(points)](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            Vec2 a = points[j], b = points[i];
            float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
            float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
            best = std::min(best, Length(wx - ex * t, wy - ey * t));
            if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) / (b.y - a.y) * ex) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Shape Union(std::initializer_list<Shape> shapes) {
    std::vector<Shape> all(shapes);
    return [all](float x, float y) {
        float best = 1e9f;
        for (const Shape& s : all) best = std::min(best, s(x, y));
        return best;
    };
}

/// A picture being painted, layer over layer, with premultiplied colours.
class Sketch {
  public:
    Sketch(int width, int height)
        : width_(width), height_(height), pixels_(std::size_t(width) * height, Rgba{0, 0, 0, 0}) {}

    /// Texels from (x0, y0) up to (x1, y1); a shape painted within it is only looked at there.
    struct Box {
        int x0, y0, x1, y1;
    };

    /// Paints the shape in a colour that may vary over the picture (`shade` gets the texel).
    void Fill(const Shape& shape, const std::function<Rgba(float x, float y)>& shade,
              Box box = {0, 0, 1 << 20, 1 << 20}) {
        for (int row = std::max(box.y0, 0); row < std::min(box.y1, height_); ++row)
            for (int col = std::max(box.x0, 0); col < std::min(box.x1, width_); ++col) {
                float x = col + 0.5f, y = row + 0.5f;
                float cover = Clamp01(0.5f - shape(x, y));
                if (cover <= 0) continue;
                Rgba c = shade(x, y);
                float a = c.a * cover;
                Rgba& p = pixels_[std::size_t(row) * width_ + col];
                p = {c.r * a + p.r * (1 - a), c.g * a + p.g * (1 - a), c.b * a + p.b * (1 - a),
                     a + p.a * (1 - a)};
            }
    }
    void Fill(const Shape& shape, Rgba color, Box box = {0, 0, 1 << 20, 1 << 20}) {
        Fill(
            shape, [color](float, float) { return color; }, box);
    }

    /// A vertical blend from `top` to `bottom` over rows y0..y1.
    static std::function<Rgba(float, float)> Gradient(Rgba top, Rgba bottom, float y0, float y1) {
        return [=](float, float y) { return Mix(top, bottom, (y - y0) / (y1 - y0)); };
    }

    Texture Finish() const {
        Texture t;
        t.width = width_;
        t.height = height_;
        t.repeat = false;
        t.mipmaps = false;
        t.rgba.resize(pixels_.size() * 4);
        for (std::size_t i = 0; i < pixels_.size(); ++i) {
            const Rgba& p = pixels_[i];
            // stored straight, as every picture is; a clear texel keeps white so edges never darken
            float a = p.a;
            auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255 + 0.5f); };
            t.rgba[i * 4 + 0] = a > 0 ? byte(p.r / a) : 255;
            t.rgba[i * 4 + 1] = a > 0 ? byte(p.g / a) : 255;
            t.rgba[i * 4 + 2] = a > 0 ? byte(p.b / a) : 255;
            t.rgba[i * 4 + 3] = byte(a);
        }
        return t;
    }

  private:
    int width_, height_;
    std::vector<Rgba> pixels_;
};

const Rgba kWhite{1, 1, 1, 1};

// ---- plain shapes, tinted where they are used ----

/// A rounded rectangle, a touch lighter at the top; drawn sliced with a 24-texel border.
Texture RoundedPanel() {
    Sketch s(64, 64);
    s.Fill(RoundBox(32, 32, 32, 32, 22), Sketch::Gradient(kWhite, {0.86f, 0.88f, 0.92f, 1}, 0, 64));
    return s.Finish();
}

/// The outline of RoundedPanel, to edge a panel in an accent colour.
Texture RoundedFrame() {
    Sketch s(64, 64);
    s.Fill(Outline(RoundBox(32, 32, 30.5f, 30.5f, 21), 3), kWhite);
    return s.Finish();
}

/// A capsule; drawn sliced with a 32-texel border it makes buttons and badges of any width.
Texture Pill() {
    Sketch s(128, 64);
    s.Fill(RoundBox(64, 32, 64, 32, 32), Sketch::Gradient(kWhite, {0.84f, 0.86f, 0.9f, 1}, 0, 64));
    s.Fill(RoundBox(64, 18, 52, 10, 10), {1, 1, 1, 0.22f});
    return s.Finish();
}

/// The combo bar: a thin capsule with a bright top edge; sliced with a 12-texel border.
Texture ComboBar() {
    Sketch s(96, 24);
    s.Fill(RoundBox(48, 12, 48, 12, 12), Sketch::Gradient(kWhite, {0.78f, 0.78f, 0.78f, 1}, 0, 24));
    s.Fill(RoundBox(48, 7, 40, 3, 3), {1, 1, 1, 0.45f});
    return s.Finish();
}

/// Clear in the middle, opaque towards the edges: a screen-wide flash (the crash overlay).
Texture Vignette() {
    Sketch s(128, 128);
    s.Fill([](float, float) { return -1.0f; },
           [](float x, float y) {
               float dx = (x - 64) / 64, dy = (y - 64) / 64;
               float d = std::sqrt(dx * dx + dy * dy);
               float a = Clamp01((d - 0.45f) / 0.75f);
               return Rgba{1, 1, 1, a * a * (3 - 2 * a)};
           });
    return s.Finish();
}

Texture Circle64() {
    Sketch s(64, 64);
    s.Fill(Circle(32, 32, 30), kWhite);
    return s.Finish();
}

Texture CheckMark() {
    Sketch s(64, 64);
    s.Fill(Stroke({{14, 34}, {27, 47}, {51, 18}}, 9), kWhite);
    return s.Finish();
}

Texture ArrowDown() {
    Sketch s(64, 64);
    s.Fill(Stroke({{16, 24}, {32, 40}, {48, 24}}, 8), kWhite);
    return s.Finish();
}

/// A stopwatch outline with its hand at ten past: the countdown's icon.
Texture Clock() {
    Sketch s(64, 64);
    s.Fill(Outline(Circle(32, 36, 22), 6), kWhite);
    s.Fill(RoundBox(32, 8, 6, 4, 2), kWhite);
    s.Fill(Stroke({{32, 36}, {32, 22}}, 5), kWhite);
    s.Fill(Stroke({{32, 36}, {41, 31}}, 5), kWhite);
    return s.Finish();
}

/// A gold coin with a rim and a raised diamond: what a ride pays in.
Texture Coin() {
    Sketch s(64, 64);
    s.Fill(Circle(32, 32, 30), Sketch::Gradient({1.0f, 0.86f, 0.3f, 1}, {0.85f, 0.55f, 0.08f, 1}, 2, 62));
    s.Fill(Outline(Circle(32, 32, 23), 3), {0.7f, 0.42f, 0.05f, 0.8f});
    s.Fill(Polygon({{32, 17}, {45, 32}, {32, 47}, {19, 32}}),
           Sketch::Gradient({1, 0.97f, 0.75f, 1}, {1, 0.8f, 0.3f, 1}, 17, 47));
    s.Fill(RoundBox(26, 14, 8, 3, 3), {1, 1, 1, 0.35f});
    return s.Finish();
}

// ---- the HUD's bonus badges: a dark capsule, an accent disc at the left with a white symbol ----

constexpr int kBadgeWidth = 400, kBadgeHeight = 120;
constexpr float kDiscX = 62, kDiscY = 60;

Texture Badge(Rgba light, Rgba dark, const Shape& symbol) {
    Sketch s(kBadgeWidth, kBadgeHeight);
    Shape body = RoundBox(200, 60, 196, 56, 56);
    s.Fill(body, Sketch::Gradient({0.1f, 0.12f, 0.17f, 0.85f}, {0.03f, 0.04f, 0.07f, 0.85f}, 4, 116));
    s.Fill(Outline(body, 4), Mix(light, dark, 0.35f));
    // the disc and its symbol stay within this square, which keeps the drawing quick
    const Sketch::Box disc{int(kDiscX) - 50, int(kDiscY) - 50, int(kDiscX) + 50, int(kDiscY) + 50};
    s.Fill(Circle(kDiscX, kDiscY, 46), Sketch::Gradient(light, dark, 14, 106), disc);
    s.Fill(RoundBox(kDiscX, 32, 30, 12, 12), {1, 1, 1, 0.2f}, disc);
    s.Fill(symbol, kWhite, disc);
    return s.Finish();
}

Vec2 OnDisc(float degrees, float radius) {
    float a = degrees * kDegToRad;
    return {kDiscX + radius * std::cos(a), kDiscY - radius * std::sin(a)};
}

/// Speedometer: a dial arc, a needle at the high end and its hub.
Texture SecondIcon() {
    std::vector<Vec2> arc;
    for (float deg = 215; deg >= -35; deg -= 10) arc.push_back(OnDisc(deg, 29));
    Shape dial =
        Union({Stroke(arc, 6), Stroke({OnDisc(0, 0), OnDisc(30, 26)}, 6), Circle(kDiscX, kDiscY, 7)});
    return Badge({1.0f, 0.62f, 0.16f, 1}, {0.9f, 0.18f, 0.08f, 1}, dial);
}

/// Two arrows passing each other: riding against the traffic.
Texture OppositeIcon() {
    auto arrow = [](float x, float tipY, float tailY, float head) {
        float dir = tailY > tipY ? 1.0f : -1.0f;
        return Union({Stroke({{x, tipY + dir * head * 0.8f}, {x, tailY}}, 7),
                      Polygon({{x, tipY}, {x + head, tipY + dir * head}, {x - head, tipY + dir * head}})});
    };
    Shape arrows = Union({arrow(kDiscX - 13, 28, 92, 14), arrow(kDiscX + 13, 92, 28, 14)});
    return Badge({0.3f, 0.85f, 1.0f, 1}, {0.1f, 0.32f, 0.9f, 1}, arrows);
}

/// A lightning bolt: the combo.
Texture ComboIcon() {
    Shape bolt = Polygon({{kDiscX + 8, 22},
                          {kDiscX - 18, 66},
                          {kDiscX - 2, 66},
                          {kDiscX - 10, 98},
                          {kDiscX + 18, 52},
                          {kDiscX + 2, 52}});
    return Badge({1.0f, 0.9f, 0.25f, 1}, {0.95f, 0.5f, 0.05f, 1}, bolt);
}

// ---- the ride's on-screen controls: white symbols, shown over a tinted disc ----

constexpr int kSymbol = 128;

/// A solid arrow head pointing left, or right when mirrored.
Texture ControlArrow(bool right) {
    Sketch s(kSymbol, kSymbol);
    auto x = [right](float v) { return right ? kSymbol - v : v; };
    s.Fill(Polygon({{x(30), 64}, {x(86), 26}, {x(86), 102}}), kWhite);
    return s.Finish();
}

/// A steering wheel: rim, three spokes and a hub.
Texture ControlWheel() {
    Sketch s(256, 256);
    s.Fill(Outline(Circle(128, 128, 108), 22), kWhite);
    s.Fill(Stroke({{128, 128}, {28, 128}}, 18), kWhite);
    s.Fill(Stroke({{128, 128}, {228, 128}}, 18), kWhite);
    s.Fill(Stroke({{128, 128}, {128, 228}}, 18), kWhite);
    s.Fill(Circle(128, 128, 30), kWhite);
    return s.Finish();
}

/// Two chevrons pointing up: more speed.
Texture ControlThrottle() {
    Sketch s(kSymbol, kSymbol);
    s.Fill(Stroke({{30, 70}, {64, 36}, {98, 70}}, 14), kWhite);
    s.Fill(Stroke({{30, 100}, {64, 66}, {98, 100}}, 14), kWhite);
    return s.Finish();
}

/// An octagon with a bar across: stop.
Texture ControlBrake() {
    Sketch s(kSymbol, kSymbol);
    std::vector<Vec2> octagon;
    for (int i = 0; i < 8; ++i) {
        float a = (22.5f + 45.0f * i) * kDegToRad;
        octagon.push_back({64 + 46 * std::cos(a), 64 + 46 * std::sin(a)});
    }
    s.Fill(Outline(Polygon(octagon), 10), kWhite);
    s.Fill(RoundBox(64, 64, 26, 7, 3), kWhite);
    return s.Finish();
}

/// A horn's bell with two sound waves.
Texture ControlHorn() {
    Sketch s(kSymbol, kSymbol);
    s.Fill(Polygon({{22, 52}, {44, 52}, {76, 28}, {76, 100}, {44, 76}, {22, 76}}), kWhite);
    auto wave = [](float radius) {
        std::vector<Vec2> arc;
        for (float deg = -40; deg <= 40; deg += 8)
            arc.push_back({70 + radius * std::cos(deg * kDegToRad), 64 + radius * std::sin(deg * kDegToRad)});
        return arc;
    };
    s.Fill(Stroke(wave(24), 8), kWhite);
    s.Fill(Stroke(wave(42), 8), kWhite);
    return s.Finish();
}

/// A wheel lifting off the ground: the wheelie.
Texture ControlWheelie() {
    Sketch s(kSymbol, kSymbol);
    s.Fill(Outline(Circle(38, 88, 20), 9), kWhite);  // the back wheel on the ground
    s.Fill(Outline(Circle(94, 46, 20), 9), kWhite);  // the front wheel in the air
    s.Fill(Stroke({{52, 76}, {80, 56}}, 9), kWhite);
    s.Fill(RoundBox(52, 116, 46, 4, 4), kWhite);
    return s.Finish();
}

/// A camera body and lens: switch the view.
Texture ControlCamera() {
    Sketch s(kSymbol, kSymbol);
    s.Fill(Outline(RoundBox(64, 70, 46, 30, 10), 9), kWhite);
    s.Fill(RoundBox(50, 36, 16, 6, 3), kWhite);
    s.Fill(Outline(Circle(64, 70, 15), 8), kWhite);
    return s.Finish();
}

// ---- the settings panel's pictures ----

/// A sliding switch: an orange track with its knob at the right when on, a grey one with it at the left
/// when off. Coloured in itself, shown untinted.
Texture Switch(bool on) {
    Sketch s(96, 48);
    const Rgba track = on ? Rgba{1, 0.62f, 0.12f, 1} : Rgba{0.24f, 0.28f, 0.37f, 1};
    s.Fill(RoundBox(48, 24, 46, 20, 20), Sketch::Gradient(track, Mix(track, {0, 0, 0, 1}, 0.2f), 4, 44));
    s.Fill(Circle(on ? 70 : 26, 24, 16), Sketch::Gradient(kWhite, {0.85f, 0.87f, 0.9f, 1}, 8, 40));
    return s.Finish();
}

/// A small view of a street at a graphics quality level: the lowest is flat and plain, each finer level
/// adds buildings, windows and lamps, and the finest the sun and shadows. The picture not chosen is
/// dimmed and greyed. Coloured in itself, shown untinted.
Texture QualityPreview(int level, bool on) {
    constexpr int kW = 128, kH = 80;
    auto tone = [on](Rgba c) {
        if (on) return c;
        const float grey = (c.r + c.g + c.b) / 3;
        return Rgba{(c.r * 0.3f + grey * 0.7f) * 0.55f, (c.g * 0.3f + grey * 0.7f) * 0.55f,
                    (c.b * 0.3f + grey * 0.7f) * 0.55f, c.a};
    };
    Sketch s(kW, kH);
    const Shape all = RoundBox(kW / 2.0f, kH / 2.0f, kW / 2.0f, kH / 2.0f, 10);
    const float horizon = 40;
    if (level == 0)
        s.Fill(all, tone({0.5f, 0.68f, 0.86f, 1}));
    else
        s.Fill(all,
               Sketch::Gradient(tone({0.36f, 0.56f, 0.86f, 1}), tone({0.78f, 0.86f, 0.94f, 1}), 0, horizon));
    if (level >= 2) s.Fill(Circle(100, 16, 8), tone({1, 0.93f, 0.6f, 1}));
    // the buildings on both sides, more of them and with windows at finer levels
    const int blocks = 2 + level;
    for (int i = 0; i < blocks; ++i) {
        const float w = 44.0f / blocks, x = 6 + i * w, h = 14 + float((i * 7 + level * 3) % 12);
        for (float side : {x, kW - x - w + 2}) {
            s.Fill(RoundBox(side + w / 2 - 1, horizon - h / 2, w / 2 - 1.5f, h / 2, 1),
                   tone({0.62f - 0.05f * i, 0.58f, 0.55f + 0.04f * i, 1}));
            if (level >= 1)
                for (float wy = horizon - h + 4; wy < horizon - 3; wy += 5)
                    s.Fill(RoundBox(side + w / 2 - 1, wy, w / 2 - 4, 1.2f, 0.5f),
                           tone({1, 0.86f, 0.45f, 0.9f}));
        }
    }
    s.Fill(Polygon({{0, horizon}, {kW, horizon}, {kW, kH}, {0, kH}}), tone({0.36f, 0.52f, 0.3f, 1}));
    s.Fill(Polygon({{58, horizon}, {70, horizon}, {118, kH}, {10, kH}}), tone({0.26f, 0.27f, 0.3f, 1}));
    s.Fill(Polygon({{63.4f, horizon}, {64.6f, horizon}, {66, kH}, {62, kH}}), tone({0.95f, 0.95f, 0.9f, 1}));
    if (level >= 1)
        for (float lx : {30.0f, 98.0f}) {
            s.Fill(Stroke({{lx, 66}, {lx, 46}}, 2), tone({0.2f, 0.2f, 0.22f, 1}));
            s.Fill(Circle(lx, 46, 2.5f), tone({1, 0.95f, 0.7f, 1}));
        }
    if (level >= 2) {
        // the sun's shadows across the road, and a soft light at the road's far end
        s.Fill(Polygon({{12, 66}, {30, 66}, {44, 72}, {26, 72}}), {0, 0, 0, on ? 0.35f : 0.25f});
        s.Fill(Polygon({{98, 66}, {116, 66}, {122, 72}, {104, 72}}), {0, 0, 0, on ? 0.35f : 0.25f});
        s.Fill(RoundBox(64, horizon + 2, 14, 3, 3), tone({1, 1, 1, 0.25f}));
    }
    s.Fill(Outline(all, 3), on ? Rgba{1, 0.62f, 0.12f, 1} : Rgba{0.3f, 0.33f, 0.4f, 1});
    return s.Finish();
}

[[maybe_unused]] const bool kSettingsRegistered =
    Textures::Register("UiSwitchOn", [] { return Switch(true); }) &&
    Textures::Register("UiSwitchOff", [] { return Switch(false); }) &&
    Textures::Register("QualityPreview0", [] { return QualityPreview(0, true); }) &&
    Textures::Register("QualityPreview1", [] { return QualityPreview(1, true); }) &&
    Textures::Register("QualityPreview2", [] { return QualityPreview(2, true); }) &&
    Textures::Register("QualityPreview0Off", [] { return QualityPreview(0, false); }) &&
    Textures::Register("QualityPreview1Off", [] { return QualityPreview(1, false); }) &&
    Textures::Register("QualityPreview2Off", [] { return QualityPreview(2, false); });

// ---- the share panel's picture ----

/// The picture a share carries: the rider from behind on the four-lane road at dusk, a car ahead, the
/// city on both sides with its lamps and windows lit, the sun low at the road's end. Coloured in itself,
/// opaque, 1.9 times as wide as high as shared pictures are.
Texture SharePicture() {
    constexpr int kW = 480, kH = 252;
    constexpr float horizon = 118, vanishX = 240;
    Sketch s(kW, kH);
    const Shape all = Polygon({{0, 0}, {kW, 0}, {kW, kH}, {0, kH}});
    s.Fill(all, Sketch::Gradient({0.13f, 0.16f, 0.38f, 1}, {1, 0.6f, 0.33f, 1}, 0, horizon));
    s.Fill(Circle(vanishX + 6, horizon - 14, 26), {1, 0.9f, 0.58f, 1});
    s.Fill(Circle(vanishX + 6, horizon - 14, 40), {1, 0.85f, 0.5f, 0.25f});
    // the towers on both sides, taller towards the edges, their windows lit
    for (int i = 0; i < 7; ++i) {
        const float w = 30, h = 26 + float((i * 23) % 31) + i * 9.0f;
        for (int side = 0; side < 2; ++side) {
            const float x0 = side == 0 ? 200 - (i + 1) * w : 280 + i * w, cx = x0 + w / 2;
            const float tint = 0.16f + 0.02f * float(i % 3);
            s.Fill(RoundBox(cx, horizon - h / 2 + 2, w / 2 - 1, h / 2 + 2, 1),
                   {tint, tint * 0.9f, tint + 0.1f, 1});
            for (float wy = horizon - h + 6; wy < horizon - 4; wy += 7)
                for (float wx = x0 + 6; wx < x0 + w - 5; wx += 8)
                    if ((int(wx * 3 + wy * 7) + i) % 3 != 0)
                        s.Fill(RoundBox(wx, wy, 1.6f, 1.8f, 0.4f), {1, 0.82f, 0.42f, 0.9f},
                               {int(wx) - 3, int(wy) - 3, int(wx) + 4, int(wy) + 4});
        }
    }
    // pavements, then the road running to the vanishing point with its lines
    s.Fill(Polygon({{0, horizon}, {kW, horizon}, {kW, kH}, {0, kH}}), {0.33f, 0.31f, 0.33f, 1});
    auto across = [&](float fraction, float y) {
        // a point `fraction` of the way across the road (0 its left edge, 1 its right) at row y
        const float t = (y - horizon) / (kH - horizon);
        const float left = vanishX - 8 + (-150 - (vanishX - 8)) * t,
                    right = vanishX + 8 + (kW + 150 - vanishX - 8) * t;
        return Vec2{left + (right - left) * fraction, y};
    };
    s.Fill(Polygon({across(0, horizon), across(1, horizon), across(1, kH), across(0, kH)}),
           Sketch::Gradient({0.3f, 0.29f, 0.31f, 1}, {0.17f, 0.17f, 0.19f, 1}, horizon, kH));
    for (float edge : {0.02f, 0.98f})
        s.Fill(Polygon({across(edge - 0.006f, horizon), across(edge + 0.006f, horizon),
                        across(edge + 0.006f, kH), across(edge - 0.006f, kH)}),
               {0.95f, 0.93f, 0.85f, 1});
    for (float lane : {0.25f, 0.5f, 0.75f})
        for (float y = horizon + 4; y < kH; y += 6 + (y - horizon) * 0.5f) {
            const float y1 = std::min<float>(kH, y + 2 + (y - horizon) * 0.25f);
            const float half = lane == 0.5f ? 0.007f : 0.005f;
            s.Fill(Polygon({across(lane - half, y), across(lane + half, y), across(lane + half, y1),
                            across(lane - half, y1)}),
                   {0.95f, 0.93f, 0.85f, 1});
        }
    // street lamps along both sides, their light pooled on the road
    for (float t : {0.25f, 0.55f, 1.0f}) {
        const float y = horizon + t * (kH - horizon) * 0.85f, height = 10 + 70 * t;
        for (float side : {-0.04f, 1.04f}) {
            const Vec2 foot = across(side, y);
            s.Fill(Stroke({foot, {foot.x, y - height}}, 1 + 2 * t), {0.12f, 0.12f, 0.14f, 1});
            s.Fill(Circle(foot.x, y - height, 2 + 4 * t), {1, 0.95f, 0.75f, 1});
            s.Fill(Circle(foot.x, y - height, 6 + 12 * t), {1, 0.85f, 0.5f, 0.25f});
        }
    }
    // the car ahead in the second lane, its brake lamps lit
    const Vec2 car = across(0.375f, 156);
    s.Fill(RoundBox(car.x, 150, 16, 8, 3), {0.2f, 0.45f, 0.75f, 1});
    s.Fill(RoundBox(car.x, 141, 11, 5, 3), {0.12f, 0.2f, 0.3f, 1});
    for (float dx : {-12.0f, 12.0f}) s.Fill(RoundBox(car.x + dx, 151, 3, 1.6f, 0.8f), {1, 0.15f, 0.1f, 1});
    s.Fill(RoundBox(car.x, 159, 15, 1.5f, 1), {0, 0, 0, 0.35f});
    // the rider from behind in the third lane: tyre, tail, fairing, back, helmet
    const float bx = across(0.62f, 230).x;
    s.Fill(RoundBox(bx, 244, 30, 4, 4), {0, 0, 0, 0.35f});
    s.Fill(RoundBox(bx, 226, 8, 19, 6), {0.06f, 0.06f, 0.07f, 1});
    s.Fill(Polygon({{bx - 26, 206}, {bx + 26, 206}, {bx + 18, 222}, {bx - 18, 222}}),
           {0.95f, 0.45f, 0.1f, 1});
    s.Fill(RoundBox(bx, 203, 12, 4, 2), {1, 0.1f, 0.08f, 1});
    s.Fill(Circle(bx, 203, 18), {1, 0.2f, 0.1f, 0.2f});
    s.Fill(Polygon({{bx - 22, 206}, {bx + 22, 206}, {bx + 16, 168}, {bx - 16, 168}}),
           {0.14f, 0.16f, 0.22f, 1});
    s.Fill(Stroke({{bx - 16, 176}, {bx - 34, 192}}, 7), {0.14f, 0.16f, 0.22f, 1});
    s.Fill(Stroke({{bx + 16, 176}, {bx + 34, 192}}, 7), {0.14f, 0.16f, 0.22f, 1});
    s.Fill(RoundBox(bx, 187, 17, 2.5f, 1), {1, 0.62f, 0.12f, 1});
    s.Fill(Circle(bx, 156, 14), Sketch::Gradient({1, 1, 1, 1}, {0.75f, 0.78f, 0.84f, 1}, 142, 170));
    s.Fill(RoundBox(bx, 158, 13, 2.5f, 1.5f), {1, 0.62f, 0.12f, 1});
    // speed streaks at the sides
    for (int i = 0; i < 6; ++i) {
        const float y = 150 + i * 17.0f, x = i % 2 == 0 ? 18.0f : 430.0f;
        s.Fill(Stroke({{x, y}, {x + 34, y - 6}}, 1.5f), {1, 1, 1, 0.35f});
    }
    return s.Finish();
}

[[maybe_unused]] const bool kShareRegistered = Textures::Register("SharePicture", SharePicture);

// generic shapes carry "Ui" in their names, so the 3D look's pictures never collide with them
[[maybe_unused]] const bool kRegistered =
    Textures::Register("UiRoundedPanel", RoundedPanel) &&
    Textures::Register("UiRoundedFrame", RoundedFrame) && Textures::Register("UiPill", Pill) &&
    Textures::Register("UiVignette", Vignette) && Textures::Register("UiCircle", Circle64) &&
    Textures::Register("UiCheckMark", CheckMark) && Textures::Register("UiArrowDown", ArrowDown) &&
    Textures::Register("UiClock", Clock) && Textures::Register("UiCoin", Coin) &&
    Textures::Register("ComboBar", ComboBar) && Textures::Register("SecondIcon", SecondIcon) &&
    Textures::Register("OppositeIcon", OppositeIcon) && Textures::Register("ComboIcon", ComboIcon) &&
    Textures::Register("ControlArrowLeft", [] { return ControlArrow(false); }) &&
    Textures::Register("ControlArrowRight", [] { return ControlArrow(true); }) &&
    Textures::Register("ControlWheel", ControlWheel) &&
    Textures::Register("ControlThrottle", ControlThrottle) &&
    Textures::Register("ControlBrake", ControlBrake) && Textures::Register("ControlHorn", ControlHorn) &&
    Textures::Register("ControlWheelie", ControlWheelie) &&
    Textures::Register("ControlCamera", ControlCamera);

}  // namespace
}  // namespace ls
