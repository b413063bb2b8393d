#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ls {

/// Writes an RGBA picture (rows from the top, four bytes a pixel) as a PNG file, beside an earlier
/// file of that name and then in its place (see OutputFile): a failed write keeps the earlier one.
/// Returns an empty text when written, else what went wrong.
std::string WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba);

}  // namespace ls
