#pragma once

// An OpenGL 3.3 core context with no display, for drawing tests: SDL's offscreen (EGL) driver and a
// frame buffer to draw into. Where none can be made, `ok()` is false and the test skips.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ls::test {

class OffscreenGl {
  public:
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool ok() const { return ok_; }
    /// Why no context could be made.
    const std::string& problem() const { return problem_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Clears colour and depth.
    void Clear(float r, float g, float b) const;
    /// The frame buffer as RGBA, rows from the top.
    std::vector<uint8_t> Read() const;
    bool WritePng(const std::filesystem::path& path) const;

  private:
    int width_, height_;
    bool ok_ = false;
    std::string problem_;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace ls::test
