#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ls {

/// Writes an RGBA picture (rows from the top, four bytes a pixel) as a PNG file. Returns an empty text
/// when written, else what went wrong.
std::string WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba);

}  // namespace ls
