#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldValues.h"
#include "platform/render/Bounds.h"

namespace ls {

/// Triangles with per-vertex normals, colours and texture coordinates, in the object's own space.
/// Vertex colours multiply the material's colour, so one mesh can carry several painted parts.
/// Triangles wind so that cross(b − a, c − a) points to their front, the side the normals face; the
/// back is not drawn. Texture coordinates run from the picture's lower left (0, 0) to its upper right.
/// A second set, where a mesh has one, places it on its material's light map; most meshes have none.
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<Vec2> uvs2;         // empty, or one per vertex
    std::vector<uint32_t> indices;  // three per triangle
    Bounds bounds;

    std::size_t vertexCount() const { return positions.size(); }
    /// Recomputes `bounds` from the positions.
    void RecalculateBounds();
    /// Appends another mesh (its indices shifted), e.g. to build a model from parts. Where only one of
    /// them has second texture coordinates, the other's vertices get (0, 0).
    void Append(const Mesh& other);
};

using MeshPtr = std::shared_ptr<const Mesh>;

/// The meshes of the game, made from code by named generators with parameters given in files:
///   {"generator": "Box", "size": [2, 1, 4], "color": [1, 0, 0, 1]}
/// A generator reads what it needs from the parameters and throws ValueError for a bad one.
class MeshLibrary {
  public:
    using Generator = std::function<Mesh(const Json& params)>;

    /// Adds a generator; returns true so content files can register at static-init time.
    static bool Register(std::string name, Generator generator);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    /// The mesh that `recipe` describes (a generator name, or an object with "generator" and its
    /// parameters); equal recipes share one mesh. Throws ValueError for an unknown generator or bad
    /// parameters.
    static MeshPtr Get(const Json& recipe);
};

/// A mesh named in a file: the recipe as written (kept for messages and copies) and the mesh it made.
struct MeshRef {
    MeshPtr mesh;
    explicit operator bool() const { return mesh != nullptr; }
};
void ReadValue(MeshRef& v, const Json& j, LoadContext& ctx);

}  // namespace ls
