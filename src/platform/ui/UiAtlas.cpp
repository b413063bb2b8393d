/*
 * Packs alpha bitmaps and pictures into one RGBA image in memory and tells where each lies.
 * Allocate reserves a padded cell on a shelf, a row of cells of similar height, and enlarges the
 * image when none has room; only then may a packer work out pixel addresses, since growth replaces
 * the buffer and its row length. Regions are in texels, which growth leaves valid. version_ rises
 * whenever size or content changes, so a copy made elsewhere can be compared with it.
 */
#include "platform/ui/UiAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace ls {

UiAtlas::UiAtlas(int width, int height, int maxSize)
    : width_(width), height_(height), maxSize_(maxSize), pixels_(std::size_t(width) * height * 4, 0) {
    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                               255, 255, 255, 255, 255, 255, 255, 255};
    Region patch;
    PackAlpha(4, 4, white, patch);
    // A region of no size in the middle of the patch: a smooth sample there reads only texels 1
    // and 2 of the four, all white.
    white_ = {patch.x + 2, patch.y + 2, 0, 0};
}

UiAtlas& UiAtlas::Shared() {
    static UiAtlas atlas;
    return atlas;
}

bool UiAtlas::Allocate(int width, int height, int& x, int& y) {
    int w = width + 2 * kPadding, h = height + 2 * kPadding;
    for (;;) {
        // A shelf takes cells from three quarters of its height up to all of it, to limit wasted
        // space: one of height 40 accepts 30 to 40, and a cell of 29 goes elsewhere.
        for (Shelf& shelf : shelves_)
            if (h <= shelf.height && h * 4 >= shelf.height * 3 && shelf.usedWidth + w <= width_) {
                x = shelf.usedWidth + kPadding;
                y = shelf.y + kPadding;
                shelf.usedWidth += w;
                return true;
            }
        int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (w <= width_ && top + h <= height_) {
            // The new shelf is exactly as tall as the cell, so the next pass places the cell
            // there.
            shelves_.push_back({top, h, 0});
            continue;
        }
        if (!Grow()) return false;
    }
}

bool UiAtlas::Grow() {
    // taller first, then wider: what is packed keeps its texel position either way
    int newWidth = width_, newHeight = height_;
    // With a limit of 1024, 512 by 512 grows to 512 wide and 1024 high, then to 1024 by 1024, then
    // no further.
    if (height_ <= width_ && height_ * 2 <= maxSize_)
        newHeight *= 2;
    else if (width_ * 2 <= maxSize_)
        newWidth *= 2;
    else
        return false;
    std::vector<uint8_t> grown(std::size_t(newWidth) * newHeight * 4, 0);
    // Copied row by row, because a wider image has longer rows.
    for (int row = 0; row < height_; ++row)
        std::memcpy(&grown[std::size_t(row) * newWidth * 4], &pixels_[std::size_t(row) * width_ * 4],
                    std::size_t(width_) * 4);
    pixels_.swap(grown);
    width_ = newWidth;
    height_ = newHeight;
    ++version_;
    return true;
}

bool UiAtlas::PackAlpha(int width, int height, const uint8_t* alpha, Region& out) {
    int x = 0, y = 0;
    if (width <= 0 || height <= 0 || !Allocate(width, height, x, y)) return false;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            uint8_t* p = &pixels_[(std::size_t(y + row) * width_ + x + col) * 4];
            // Coverage is kept in alpha alone; the colour is white throughout.
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha[std::size_t(row) * width + col];
        }
    ++version_;
    out = {float(x), float(y), float(width), float(height)};
    return true;
}

UiAtlas::Cover UiAtlas::CoverOf(const Region& texels) const {
    // a smooth sample at u reads the texels either side of u − ½; what lies past the edge repeats the edge
    auto first = [](float at, int size) { return std::clamp(int(std::floor(at - 0.5f)), 0, size - 1); };
    auto last = [](float at, int size) { return std::clamp(int(std::floor(at - 0.5f)) + 1, 0, size - 1); };
    // The range reaches one texel past each side: x 10 and width 4 give texels 9 to 14.
    const int x0 = first(texels.x, width_), x1 = last(texels.x + texels.width, width_);
    const int y0 = first(texels.y, height_), y1 = last(texels.y + texels.height, height_);
    uint8_t lowest = 255, highest = 0, darkest = 255;
    for (int row = y0; row <= y1; ++row)
        for (int col = x0; col <= x1; ++col) {
            const uint8_t* t = Texel(col, row);
            lowest = std::min(lowest, t[3]);
            highest = std::max(highest, t[3]);
            darkest = std::min({darkest, t[0], t[1], t[2]});
        }
    // Tested first, since a wholly transparent region would also pass the test for Partial.
    if (highest == 0) return Cover::Clear;
    if (lowest < 255) return Cover::Partial;
    return darkest == 255 ? Cover::White : Cover::Opaque;
}

UiAtlas::Region UiAtlas::Picture(const TexturePtr& texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() < std::size_t(texture->width) * texture->height * 4)
        return white_;
    // The key is a bare address, which a new texture may reuse after the old one is freed; the
    // expired reference gives that away, and the picture is packed afresh.
    if (auto it = pictures_.find(texture.get()); it != pictures_.end() && !it->second.texture.expired())
        return it->second.region;
    // a picture larger than a quarter of the largest atlas is sampled down to fit
    int limit = maxSize_ / 4;
    // Rounded up: with a limit of 1024, a width of 2500 gives step 3 and 833 packed texels.
    int step = std::max({1, (texture->width + limit - 1) / limit, (texture->height + limit - 1) / limit});
    int w = texture->width / step, h = texture->height / step;
    int x = 0, y = 0;
    if (!Allocate(w, h, x, y)) {
        if (!warnedFull_) Log::Warn("the UI atlas is full: picture '", texture->name, "' is drawn plain");
        warnedFull_ = true;
        return white_;
    }
    auto source = [&](int col, int row) {
        col = std::clamp(col, 0, w - 1) * step;
        row = std::clamp(row, 0, h - 1) * step;
        return &texture->rgba[(std::size_t(row) * texture->width + col) * 4];
    };
    // stored premultiplied, so smooth sampling never darkens an edge; the padding repeats the edge
    // texels, so it never reads a neighbour either
    for (int row = -kPadding; row < h + kPadding; ++row)
        for (int col = -kPadding; col < w + kPadding; ++col) {
            const uint8_t* from = source(col, row);
            uint8_t* to = &pixels_[(std::size_t(y + row) * width_ + x + col) * 4];
            // Adding 127 rounds to nearest: 200 at alpha 127 is 25400 / 255, about 99.6, and is
            // stored as 100.
            for (int k = 0; k < 3; ++k) to[k] = static_cast<uint8_t>((from[k] * from[3] + 127) / 255);
            to[3] = from[3];
        }
    ++version_;
    Region region{float(x), float(y), float(w), float(h)};
    pictures_[texture.get()] = {texture, region};
    return region;
}

}  // namespace ls
