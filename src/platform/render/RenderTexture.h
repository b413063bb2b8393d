#pragma once

#include <memory>
#include <string>

namespace ls {

/// A picture that a camera draws into (its target) and that materials can sample: mirrors, screens.
/// Made at run time; the renderer gives it its GPU storage on first use and again after a resize.
class RenderTexture {
  public:
    RenderTexture(int width, int height, int depthBits = 16, std::string name = {})
        : name_(std::move(name)), width_(width), height_(height), depthBits_(depthBits) {}

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// 0 (no depth buffer), 16 or 24.
    int depthBits() const { return depthBits_; }
    /// Changes with every resize, so the renderer knows to remake the storage.
    int version() const { return version_; }
    void Resize(int width, int height) {
        if (width == width_ && height == height_) return;
        width_ = width;
        height_ = height;
        ++version_;
    }

  private:
    std::string name_;
    int width_, height_, depthBits_;
    int version_ = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace ls
