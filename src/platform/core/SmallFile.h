#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace ls {

/// What reading a small text file of the player's or a tester's gave.
struct SmallFile {
    std::string text;
    bool missing = false;   // no file of that name
    bool tooLarge = false;  // longer than the cap: `text` holds only its start
    std::string problem;    // why it could not be read ("it is a folder, not a file"); empty when read
};

/// Reads at most `maxBytes` of `file` without waiting: a FIFO, a device or a folder of that name is
/// refused by its type instead of blocking or being read without end. A link is followed.
SmallFile ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace ls
