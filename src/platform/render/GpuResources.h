#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace ls {

/// A mesh in GPU buffers. Second texture coordinates, which few meshes have, go in a buffer of their
/// own (attribute 4), so the others' vertices stay as small as they were.
struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    unsigned uv2Buffer = 0;  // 0 without second texture coordinates
    int indexCount = 0;
    unsigned indexType = 0;
    bool hasUvs2() const { return uv2Buffer != 0; }
    const Mesh* source = nullptr;  // the mesh it holds; null for a static batch's own buffers
    MeshPtr keep;                  // keeps the source alive, so its address is not reused meanwhile
};

/// A render texture's GPU storage: a framebuffer with a colour texture and a depth buffer.
struct GpuTarget {
    unsigned framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0, version = -1;
    std::weak_ptr<RenderTexture> owner;
};

/// The GPU copies of meshes, pictures and render textures: each uploaded once, on first use, and kept
/// by the address of what it copies. Needs the GL context current.
class GpuResources {
  public:
    GpuResources();
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    /// The slot of the mesh's GPU copy, uploading it on first use.
    int MeshSlot(const MeshPtr& mesh);
    /// Uploads a mesh the caller owns (a static batch) into its slot; −1 makes a new slot.
    int Upload(int slot, const Mesh& mesh);
    const GpuMesh& mesh(int slot) const { return meshes_[slot]; }

    /// The GL texture of a picture, uploaded on first use; a white pixel for none.
    unsigned Texture(const TexturePtr& texture);
    /// A render texture's storage, made on first use and again after a resize.
    const GpuTarget& Target(const RenderTexturePtr& texture);

    /// Mipmapped pictures blend between levels (trilinear) or take the nearest level (cheaper for a
    /// software renderer); applied to every picture when it changes.
    void SetTrilinear(bool trilinear);

    /// Frees what nothing in the scene holds any longer.
    void Purge();

  private:
    void Fill(GpuMesh& gpu, const Mesh& mesh);
    void FillUvs2(GpuMesh& gpu, const Mesh& mesh);
    void Free(GpuMesh& gpu);
    int MinFilter(bool mipmaps) const;

    std::vector<GpuMesh> meshes_;
    std::vector<int> freeSlots_;
    std::unordered_map<const Mesh*, int> meshSlots_;
    struct TextureEntry {
        unsigned id = 0;
        TexturePtr keep;
        bool mipmaps = false;
    };
    std::unordered_map<const ls::Texture*, TextureEntry> textures_;
    std::unordered_map<const RenderTexture*, GpuTarget> targets_;
    std::vector<unsigned char> staging_;  // reused for interleaving vertices and flipping pictures
    unsigned white_ = 0;
    bool trilinear_ = false;
};

}  // namespace ls
