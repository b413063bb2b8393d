#pragma once

// What tests read straight from a player's store file.

#include <filesystem>
#include <fstream>

namespace ls::test {

/// The file change counter at byte 24 of an SQLite file: it grows by one per committed transaction.
inline int StoreChangeCounter(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char bytes[28] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    return (bytes[24] << 24) | (bytes[25] << 16) | (bytes[26] << 8) | bytes[27];
}

}  // namespace ls::test
