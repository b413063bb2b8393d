#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace ls {

/// The most a picture from outside the game (a download) may be, checked before it is decoded.
struct PictureLimits {
    std::size_t maxBytes = 1024 * 1024;
    int maxWidth = 1024;
    int maxHeight = 1024;
};

/// Decodes a PNG, JPEG, BMP or GIF picture from memory into a texture named `name`, once its size in
/// bytes and the dimensions its header states are within `limits`; null with `error` set otherwise (or
/// when it cannot be decoded). Nothing past the limits is ever decoded.
TexturePtr DecodePicture(const std::vector<uint8_t>& bytes, const PictureLimits& limits, std::string name,
                         std::string& error);

}  // namespace ls
