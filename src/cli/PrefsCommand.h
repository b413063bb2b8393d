#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace ls {

/// Runs `lanesprinter prefs ...`, which lists, reads, sets or wipes the player's stored data in
/// `dataDir`. `args` are the words after "prefs". Returns 0 on success, 1 when `get` finds no such
/// key or when `out` does not take what is written to it, 2 for a bad command line and 3 when the
/// player data cannot be opened or saved.
int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                    std::ostream& out, std::ostream& err);

}  // namespace ls
