#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>

#include "platform/render/GpuResources.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/RenderPrograms.h"
#include "platform/render/ViewDrawer.h"

namespace ls {

Renderer::Renderer()
    : scene_(std::make_unique<RenderScene>()),
      gpu_(std::make_unique<GpuResources>()),
      programs_(std::make_unique<RenderPrograms>()),
      views_(std::make_unique<ViewDrawer>(*scene_, *gpu_, *programs_, stats_)) {
    // the passes of every frame, in order; a new one is a class of its own and a line here
    AddPass(std::make_unique<ShadowPass>());
    AddPass(std::make_unique<ScenePass>());
    AddPass(std::make_unique<OverlayPass>());
    scene_->SetDrawer(this);
}

Renderer::~Renderer() {
    Release();
}

void Renderer::Release() {
    if (scene_->drawer() == this) scene_->SetDrawer(nullptr);
    if (!gpu_) return;
    for (auto& pass : passes_) pass->Release();
    views_->Release();
    views_.reset();
    gpu_.reset();
    programs_.reset();
}

void Renderer::Attach(Engine& engine) {
    // components register with the engine's render scene: it must be the one drawn here, not another
    // handed to the engine as well
    if (RenderScene::Of(engine) != scene_.get())
        throw std::logic_error("an engine with a renderer was handed a render scene of its own as well");
}

void Renderer::Detach(Engine&) {
    // the window's context still exists here; it may not by the time the renderer is destroyed
    Release();
}

// glGetString gives null when it fails, for example without a current context.
std::string Renderer::DeviceName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

void Renderer::SetOutput(unsigned framebuffer, int width, int height) {
    output_.framebuffer = framebuffer;
    output_.width = std::max(1, width);
    output_.height = std::max(1, height);
}

void Renderer::AddPass(std::unique_ptr<RenderPass> pass, std::string_view before) {
    auto at = std::find_if(passes_.begin(), passes_.end(),
                           [&](const auto& p) { return !before.empty() && p->name() == before; });
    passes_.insert(at, std::move(pass));
}

std::vector<std::string_view> Renderer::passNames() const {
    std::vector<std::string_view> names;
    for (const auto& pass : passes_) names.push_back(pass->name());
    return names;
}

void Renderer::Draw(Engine& engine) {
    if (!gpu_) return;
    if (++frames_ % 600 == 0) gpu_->Purge();
    const QualityLevel& quality = QualitySettings::current();
    gpu_->SetTrilinear(quality.trilinearFiltering);
    scene_->PrepareFrame();
    stats_ = RenderStats();
    views_->BeginFrame();
    RenderFrame frame{engine, *scene_, *views_, *gpu_, *programs_, quality, output_, overlays_, stats_};
    for (auto& pass : passes_) pass->Run(frame);
}

void Renderer::RenderCameraNow(Camera& camera) {
    if (views_) views_->DrawNow(camera);
}

}  // namespace ls
