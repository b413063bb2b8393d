#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/FieldValues.h"
#include "platform/render/Mesh.h"

namespace ls {

/// The parameters of one mesh recipe as a generator reads them: each read names its key, its default
/// and its allowed range, and throws ValueError naming the key for a value outside it. Keys nobody
/// read are refused once the generator is done, so a misspelt parameter never passes unnoticed.
class MeshParams {
  public:
    explicit MeshParams(const Json& recipe);

    float Number(std::string_view key, float fallback, float min, float max);
    int Integer(std::string_view key, int fallback, int min, int max);
    /// Three numbers, each above 0 and at most `max`.
    Vec3 Size(std::string_view key, const Vec3& fallback, float max = 1e4f);
    /// [r, g, b] or [r, g, b, a] from 0 to 1, or "#rrggbb".
    Color Colour(std::string_view key, const Color& fallback);
    bool Flag(std::string_view key, bool fallback);
    /// One of `choices`; the first choice is the default.
    std::string Choice(std::string_view key, std::initializer_list<std::string_view> choices);
    /// The same, as its place in `choices`: an enum's value where they are its names in order.
    std::size_t ChoiceIndex(std::string_view key, std::span<const std::string_view> choices);
    /// Any whole number; the same number always builds the same mesh.
    uint32_t Seed(std::string_view key, uint32_t fallback = 1);

    /// Throws ValueError for a key that no read asked for.
    void RefuseUnread() const;

  private:
    const Json* Find(std::string_view key);
    [[noreturn]] static void Fail(std::string_view key, const std::string& what);

    const Json& recipe_;
    std::set<std::string, std::less<>> read_;
};

/// A generator that reads its parameters through MeshParams.
using ParamGenerator = Mesh (*)(MeshParams& params);

/// Registers `generator` with the mesh library under `name`; unread keys are refused after it ran.
bool RegisterMesh(std::string name, ParamGenerator generator);

}  // namespace ls
