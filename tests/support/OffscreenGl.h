#pragma once

// An OpenGL 3.3 core context with no display, for drawing tests: SDL's offscreen (EGL) driver and a
// frame buffer to draw into. Where none can be made, `ok()` is false and the test skips.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/OffscreenTarget.h"

namespace ls::test {

/// The kinds of GL context the tests draw or compile with.
enum class GlApi { Core33, Es30 };

/// Makes the test run's context of that kind current, made on first use and kept to the end; returns
/// why there is none, or nothing.
std::string MakeOffscreenContextCurrent(GlApi api);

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
    /// The GL framebuffer it draws into, for a renderer's output.
    unsigned framebuffer() const { return target_ ? target_->framebuffer() : 0; }

    /// Clears colour and depth.
    void Clear(float r, float g, float b) const;
    /// The frame buffer as RGBA, rows from the top.
    std::vector<uint8_t> Read() const;
    bool WritePng(const std::filesystem::path& path) const;

  private:
    int width_, height_;
    bool ok_ = false;
    std::string problem_;
    std::unique_ptr<OffscreenTarget> target_;
};

}  // namespace ls::test
