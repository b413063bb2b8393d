#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace ls {

/// The one picture every canvas is drawn from: the pictures that images name, the glyphs of the text
/// (their distance fields in alpha) and a white patch for plain rectangles, packed in shelves. It
/// grows by doubling when full and never moves what it holds, so texel coordinates stay valid.
class UiAtlas {
  public:
    /// A place in the atlas, in texels from the top-left corner.
    struct Region {
        float x = 0, y = 0, width = 0, height = 0;
    };

    explicit UiAtlas(int width = 512, int height = 512, int maxSize = 4096);
    /// The atlas the painter draws from.
    static UiAtlas& Shared();

    /// Where the picture sits, packing it on first use; the white patch when it does not fit. Pictures
    /// larger than a quarter of the largest atlas are shrunk to fit.
    Region Picture(const TexturePtr& texture);
    /// Packs a one-channel bitmap (rows from the top) as white with that alpha; false when full.
    bool PackAlpha(int width, int height, const uint8_t* alpha, Region& out);
    /// The middle of the white patch, of no size: plain rectangles sample only there.
    Region White() const { return white_; }

    /// What smooth sampling anywhere in a region of texels (x and y from the top-left) can show: nothing
    /// at all, something, fully opaque texels only, or only opaque white.
    enum class Cover : uint8_t { Clear, Partial, Opaque, White };
    Cover CoverOf(const Region& texels) const;
    /// A texel's alpha; one outside reads as the nearest edge texel, as clamped sampling does.
    uint8_t AlphaAt(int x, int y) const { return Texel(x, y)[3]; }
    /// A texel's RGBA, clamped in the same way.
    const uint8_t* Texel(int x, int y) const {
        x = x < 0 ? 0 : x >= width_ ? width_ - 1 : x;
        y = y < 0 ? 0 : y >= height_ ? height_ - 1 : y;
        return &pixels_[(std::size_t(y) * width_ + x) * 4];
    }

    int width() const { return width_; }
    int height() const { return height_; }
    /// RGBA, rows from the top; pictures premultiplied by their alpha, glyphs white with the distance
    /// field in alpha.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Changes whenever pixels change or the atlas grows.
    uint64_t version() const { return version_; }

  private:
    bool Allocate(int width, int height, int& x, int& y);
    bool Grow();

    static constexpr int kPadding = 2;
    int width_, height_, maxSize_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    Region white_;
    struct Shelf {
        int y, height, usedWidth;
    };
    std::vector<Shelf> shelves_;
    struct Packed {
        std::weak_ptr<const Texture> texture;  // a freed picture's address may be reused
        Region region;
    };
    std::unordered_map<const Texture*, Packed> pictures_;
    bool warnedFull_ = false;
};

}  // namespace ls
