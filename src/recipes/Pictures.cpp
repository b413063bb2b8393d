// The game's pictures, made from code at first use and the same on every run. They are detail maps:
// mostly light, so that a mesh's vertex colours give the colour and the picture only adds grain, joints
// and windows. Every picture tiles.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/render/Texture.h"

namespace ls {
namespace {

/// Smooth noise on a grid of `cells` per side (a power of two) that wraps around, so the picture tiles.
class TileNoise {
  public:
    TileNoise(int cells, uint32_t seed) : cells_(cells), values_(static_cast<std::size_t>(cells * cells)) {
        Random random(seed);
        for (float& v : values_) v = random.Value();
    }
    /// u, v in [0, 1); a value from 0 to 1.
    float At(float u, float v) const {
        float x = u * cells_, y = v * cells_;
        int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        float fx = x - x0, fy = y - y0;
        fx = fx * fx * (3 - 2 * fx);
        fy = fy * fy * (3 - 2 * fy);
        const int mask = cells_ - 1;
        auto at = [&](int i, int j) {
            return values_[static_cast<std::size_t>((j & mask) * cells_ + (i & mask))];
        };
        float top = Lerp(at(x0, y0), at(x0 + 1, y0), fx);
        float bottom = Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
        return Lerp(top, bottom, fy);
    }

  private:
    int cells_;
    std::vector<float> values_;
};

Texture Blank(int size) {
    Texture t;
    t.width = t.height = size;
    t.rgba.assign(static_cast<std::size_t>(size * size * 4), 255);
    return t;
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255));
}

void Put(Texture& t, int x, int y, float r, float g, float b) {
    std::size_t i = static_cast<std::size_t>((y * t.width + x) * 4);
    t.rgba[i] = Byte(r);
    t.rgba[i + 1] = Byte(g);
    t.rgba[i + 2] = Byte(b);
    t.rgba[i + 3] = 255;
}

/// Where a pixel of a square picture is: its column and row, and the same as fractions of the side.
struct Pixel {
    int x, y;
    float u, v;
};

/// A square picture `size` pixels a side, each pixel coloured (red, green, blue) by `shade(Pixel)`.
template <typename Shade>
Texture Paint(int size, Shade shade) {
    Texture t = Blank(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec3 c = shade(Pixel{x, y, static_cast<float>(x) / size, static_cast<float>(y) / size});
            Put(t, x, y, c.x, c.y, c.z);
        }
    return t;
}

/// Fine grain and a few darker specks, around 0.9.
Texture Asphalt() {
    TileNoise coarse(8, 11), fine(64, 12), specks(128, 13);
    return Paint(256, [&](Pixel p) {
        float value = 0.86f + 0.08f * coarse.At(p.u, p.v) + 0.08f * (fine.At(p.u, p.v) - 0.5f);
        float s = specks.At(p.u, p.v);
        if (s > 0.8f) value -= (s - 0.8f) * 1.2f;
        if (s < 0.12f) value += 0.06f;
        return Vec3{value, value, value * 1.01f};
    });
}

/// Square paving slabs, four by four, each a little different, with dark joints.
Texture Pavement() {
    constexpr int kSize = 128, kSlabs = 4, kSlab = kSize / kSlabs;
    TileNoise grain(32, 21);
    Random random(22);
    float slab[kSlabs][kSlabs];
    for (auto& row : slab)
        for (float& s : row) s = random.Range(0.84f, 1.0f);
    return Paint(kSize, [&](Pixel p) {
        bool joint = p.x % kSlab == 0 || p.y % kSlab == 0;
        float value = joint ? 0.55f : slab[p.y / kSlab][p.x / kSlab] + 0.08f * (grain.At(p.u, p.v) - 0.5f);
        return Vec3{value, value, value};
    });
}

/// Weathered concrete: large faint stains over fine grain.
Texture Concrete() {
    TileNoise stains(4, 31), grain(64, 32);
    return Paint(128, [&](Pixel p) {
        float value = 0.84f + 0.12f * stains.At(p.u, p.v) + 0.06f * (grain.At(p.u, p.v) - 0.5f);
        return Vec3{value, value, value * 0.99f};
    });
}

/// One bay of a facade: wall around a window with a frame. The pane spans 0.2 to 0.8 across and
/// 0.2 to 0.8 up (see CityBlock, whose lit windows cover it); the wall's corner is plain wall, where
/// plain surfaces take their colour from.
Texture Facade() {
    constexpr int kSize = 64;
    TileNoise grain(16, 41);
    return Paint(kSize, [&](Pixel p) {
        // measured from the pixels' centres, so the pane sits evenly in the bay
        float u = (p.x + 0.5f) / kSize, v = (p.y + 0.5f) / kSize;
        bool pane = u > 0.2f && u < 0.8f && v > 0.2f && v < 0.8f;
        bool frame = u > 0.16f && u < 0.84f && v > 0.16f && v < 0.84f;
        float wall = 0.9f + 0.1f * grain.At(u, v);
        if (pane) {
            // dark glass with a soft reflection towards the top corner
            float sheen = 0.08f * Clamp01((u - 0.2f) / 0.6f + (0.8f - v) / 0.6f - 0.6f);
            bool mullion = std::fabs(u - 0.5f) < 0.02f;
            float g = mullion ? 0.55f : 0.2f + sheen;
            return Vec3{g * 0.9f, g, g * 1.25f};
        }
        if (frame) return Vec3{0.62f, 0.62f, 0.64f};
        return Vec3{wall, wall, wall};
    });
}

/// Ripples for water under bridges.
Texture Water() {
    TileNoise waves(16, 51), fine(64, 52);
    return Paint(128, [&](Pixel p) {
        float w = waves.At(p.u, p.v * 0.5f + 0.25f * fine.At(p.u, p.v));
        float value = 0.78f + 0.22f * w * w;
        return Vec3{value, value, value};
    });
}

/// Grass and earth for verges and parks.
Texture Grass() {
    TileNoise patches(8, 61), blades(128, 62);
    return Paint(128, [&](Pixel p) {
        float value = 0.75f + 0.15f * patches.At(p.u, p.v) + 0.1f * blades.At(p.u, p.v);
        return Vec3{value, value, value * 0.95f};
    });
}

const bool kRegistered = Textures::Register("Asphalt", Asphalt) && Textures::Register("Pavement", Pavement) &&
                         Textures::Register("Concrete", Concrete) && Textures::Register("Facade", Facade) &&
                         Textures::Register("Water", Water) && Textures::Register("Grass", Grass);

}  // namespace
}  // namespace ls
