#pragma once

#include <cstdint>
#include <vector>

namespace ls {

/// A framebuffer of its own, with colour (RGBA, 8 bits each) and depth (24 bits), to draw a picture
/// into that does not depend on the window system, and to read it back. Made and destroyed while a GL
/// context is current; it leaves the new framebuffer bound.
class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    unsigned framebuffer() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Whether GL can draw into it.
    bool complete() const { return complete_; }
    /// What it holds once drawing has finished, as RGBA with rows from the top (GL's run from the bottom).
    std::vector<uint8_t> Read() const;

  private:
    int width_, height_;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    bool complete_ = false;
};

}  // namespace ls
