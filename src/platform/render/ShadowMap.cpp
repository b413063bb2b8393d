#include "platform/render/ShadowMap.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/render/GlProgram.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Shaders.h"

namespace ls {

namespace {

// how far past the view's sphere towards the sun casters are still drawn, in metres: a tall building
// outside the view throws its shadow a long way into it when the sun is low
constexpr float kCasterReach = 150;

// the receivers' block, laid out as std140 wants it
struct ShadowBlock {
    float shadowMatrix[16];
    float params[4];
};

}  // namespace

ShadowBox FitShadowBox(const Vec3& eye, const Vec3& forward, float tanHalfWidth, float tanHalfHeight,
                       float nearClip, float distance, const Vec3& sunDirection, int size) {
    // the smallest sphere around the slice of the view from the near clip to `distance`: its centre on
    // the view's axis, as far from the near corners as from the far ones, or at the far end
    const float spread = tanHalfWidth * tanHalfWidth + tanHalfHeight * tanHalfHeight;
    const float along = std::min(distance, 0.5f * (nearClip + distance) * (1 + spread));
    const float far = distance - along;
    // rounded up to whole metres, so a window that changes its shape a little keeps the same texels
    const float radius = std::ceil(std::sqrt(far * far + distance * distance * spread));
    const Vec3 centre = eye + forward.Normalized() * along;

    // the sun's axes: across, up and along its rays, turned like the world's x, y and z
    const Vec3 rays = sunDirection.Normalized();
    const Vec3 reference = std::fabs(rays.y) < 0.99f ? Vec3::Up() : Vec3::Forward();
    const Vec3 across = Vec3::Cross(reference, rays).Normalized();
    const Vec3 up = Vec3::Cross(rays, across);

    ShadowBox box;
    box.eye = eye;
    box.distance = distance;
    box.texelSize = 2 * radius / static_cast<float>(std::max(size, 1));
    // the centre moves across the sun's view in whole texels only
    const float x = std::round(Vec3::Dot(across, centre) / box.texelSize) * box.texelSize;
    const float y = std::round(Vec3::Dot(up, centre) / box.texelSize) * box.texelSize;
    const float depth = Vec3::Dot(rays, centre);
    const float nearest = depth - radius - kCasterReach, farthest = depth + radius;
    const float scale = 2 / (farthest - nearest);
    Mat4& m = box.viewProjection;
    const Vec3 rows[3] = {across / radius, up / radius, rays * scale};
    const float offsets[3] = {-x / radius, -y / radius, -nearest * scale - 1};
    for (int r = 0; r < 3; ++r) {
        m.at(r, 0) = rows[r].x, m.at(r, 1) = rows[r].y, m.at(r, 2) = rows[r].z;
        m.at(r, 3) = offsets[r];
    }
    box.frustum = Frustum::FromMatrix(m);
    return box;
}

ShadowMap::ShadowMap() = default;

ShadowMap::~ShadowMap() {
    Release();
}

void ShadowMap::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
    if (block_) glDeleteBuffers(1, &block_);
    framebuffer_ = depth_ = block_ = 0;
    size_ = 0;
    program_.reset();
}

void ShadowMap::Make(int size) {
    Release();
    size_ = size;
    program_ =
        std::make_unique<GlProgram>("", "", shaders::kShadowCasterVertex, shaders::kShadowCasterFragment);
    modelUniform_ = program_->Uniform("uModel");
    viewProjectionUniform_ = program_->Uniform("uLightViewProjection");

    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // compared as it is read, and the four nearest results blended: each lookup filters a little
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);

    glGenBuffers(1, &block_);
    glBindBuffer(GL_UNIFORM_BUFFER, block_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(ShadowBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void ShadowMap::BeginCasters(const ShadowBox& box, int size) {
    if (size != size_) Make(size);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // the sun sees the casters' back faces: the faces it lights lie well in front of what the map holds,
    // so they do not shadow themselves; the offset covers the faces along its rays
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(program_->id());
    glUniformMatrix4fv(viewProjectionUniform_, 1, GL_FALSE, box.viewProjection.m);
}

void ShadowMap::DrawCaster(const float* model, const GpuMesh& mesh, int indexCount) {
    indexCount = std::min(indexCount, mesh.indexCount);
    if (indexCount <= 0) return;
    glUniformMatrix4fv(modelUniform_, 1, GL_FALSE, model);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, indexCount, mesh.indexType, nullptr);
}

void ShadowMap::EndCasters(const ShadowBox& box, float fadeStart, float fadeEnd) {
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glUseProgram(0);
    // clip space to the map's texture coordinates and depth: −1…1 to 0…1 on every axis
    Mat4 toTexture = Mat4::Scale({0.5f, 0.5f, 0.5f});
    toTexture.m[12] = toTexture.m[13] = toTexture.m[14] = 0.5f;
    const Mat4 shadowMatrix = toTexture * box.viewProjection;
    ShadowBlock block{};
    std::copy(shadowMatrix.m, shadowMatrix.m + 16, block.shadowMatrix);
    // receivers look the map up a texel out along their normals
    block.params[0] = 1.0f / static_cast<float>(size_);
    block.params[1] = fadeStart;
    block.params[2] = fadeEnd;
    block.params[3] = box.texelSize;
    glBindBuffer(GL_UNIFORM_BUFFER, block_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof block, &block);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void ShadowMap::Bind() const {
    glBindBufferBase(GL_UNIFORM_BUFFER, 1, block_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace ls
