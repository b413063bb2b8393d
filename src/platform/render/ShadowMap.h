#pragma once

#include <memory>

#include "platform/core/Matrix.h"
#include "platform/render/CameraMath.h"

namespace ls {

class GlProgram;
struct GpuMesh;

/// The part of the world the sun's shadow map covers, as the sun sees it.
struct ShadowBox {
    /// World to the map's clip space: x and y across the map, z the depth along the sun's rays.
    Mat4 viewProjection;
    /// Its six sides, for culling casters.
    Frustum frustum;
    /// The width of one texel of the map, in metres.
    float texelSize = 0;
    /// Shadows reach this far from the eye, and nothing farther receives any.
    Vec3 eye;
    float distance = 0;
    bool Reaches(const Bounds& receiver) const { return DistanceToBounds(eye, receiver) < distance; }
};

/// The box around the first `distance` metres of a perspective view from `eye` along `forward` (the
/// tangents of half its field of view across and up), as seen by a sun shining along `sunDirection`,
/// for a map `size` texels square. It holds a sphere around that slice of the view, so its size stays
/// the same however the camera turns, and it moves in whole texels, so the shadows of casters that stand
/// still stay on the same texels as the camera moves: they do not shimmer. It reaches further towards
/// the sun, for tall casters outside the view whose shadows fall into it.
ShadowBox FitShadowBox(const Vec3& eye, const Vec3& forward, float tanHalfWidth, float tanHalfHeight,
                       float nearClip, float distance, const Vec3& sunDirection, int size);

/// The sun's shadow map: a depth picture of the casters in a ShadowBox, which shadowed surface programs
/// compare their points with. Its GL objects are made on first use and kept while the size stays; made,
/// used and destroyed with the GL context current.
class ShadowMap {
  public:
    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Starts drawing casters: the map (`size` texels square) is bound and cleared, with the depth bias
    /// and the culling that keep surfaces from shadowing themselves.
    void BeginCasters(const ShadowBox& box, int size);
    /// One caster with this model matrix (16 floats, column-major): the mesh's first `indexCount`
    /// indices.
    void DrawCaster(const float* model, const GpuMesh& mesh, int indexCount);
    /// Ends the casters and hands the receivers the box, with the shadow fading out between these view
    /// depths.
    void EndCasters(const ShadowBox& box, float fadeStart, float fadeEnd);
    /// Binds the map for shadowed surface programs: texture unit 1 and uniform block binding 1. Leaves
    /// texture unit 0 active.
    void Bind() const;
    /// Frees the GL objects (shadows switched off).
    void Release();

  private:
    void Make(int size);

    std::unique_ptr<GlProgram> program_;
    int modelUniform_ = -1, viewProjectionUniform_ = -1;
    unsigned framebuffer_ = 0, depth_ = 0, block_ = 0;
    int size_ = 0;
};

}  // namespace ls
