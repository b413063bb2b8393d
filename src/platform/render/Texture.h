#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

/// A picture in memory: rows from the top, four bytes (RGBA) per pixel.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    /// Repeat beyond the 0..1 texture coordinates (roads, facades) rather than clamp (icons, glyphs).
    bool repeat = true;
    /// Smooth filtering with mipmaps; off for pixel-exact pictures.
    bool mipmaps = true;
};

using TexturePtr = std::shared_ptr<const Texture>;

/// The named pictures of the game, each made by its generator on first use and kept from then on.
class Textures {
  public:
    using Generator = std::function<Texture()>;
    static bool Register(std::string name, Generator generator);
    /// Null for an unknown name.
    static TexturePtr Find(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace ls
