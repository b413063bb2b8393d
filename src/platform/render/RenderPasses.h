#pragma once

// The passes every frame is drawn in, in this order: the sun's shadow map, the cameras' views, the UI
// over them.

#include <memory>
#include <vector>

#include "platform/render/RenderPass.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/ViewDrawer.h"

namespace ls {

/// The sun's shadows, where the quality has them: one depth map from the sun (with `shadows` set) of
/// the casters around the near part of the first screen camera's view, which the views' lit surfaces
/// then read.
class ShadowPass : public RenderPass {
  public:
    std::string_view name() const override { return "shadow"; }
    void Run(RenderFrame& frame) override;
    void Release() override;

  private:
    ShadowMap map_;
    std::vector<DrawCall> casters_;
};

/// The cameras' views: first those drawing pictures for materials, then the screen's cameras by depth,
/// each followed by the overlays' world labels. Scaled or antialiased pictures are drawn into a buffer
/// of their own and then resolved into the output.
class ScenePass : public RenderPass {
  public:
    ScenePass();
    ~ScenePass() override;
    std::string_view name() const override { return "scene"; }
    void Run(RenderFrame& frame) override;
    void Release() override;

  private:
    struct Target;
    void PrepareTarget(const RenderFrame& frame);
    void ResolveTarget(const RenderFrame& frame);
    /// Nearest or blended stretching, as the quality asks.
    void SetStretch(const QualityLevel& quality);
    void PaintWorld(RenderFrame& frame, const DrawnView& drawn);

    std::unique_ptr<Target> target_;
    unsigned emptyVao_ = 0;  // for the triangle that stretches the picture, which has no vertices
};

/// The overlays' screen-space UI, over everything at the output's full resolution.
class OverlayPass : public RenderPass {
  public:
    std::string_view name() const override { return "overlay"; }
    void Run(RenderFrame& frame) override;
};

}  // namespace ls
