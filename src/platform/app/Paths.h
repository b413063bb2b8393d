#pragma once

#include <filesystem>

namespace ls {

/// The folder where the game keeps the player's data, e.g. ~/.local/share/Quillmere/LaneSprinter;
/// naming it creates nothing.
std::filesystem::path DefaultDataDir();

/// The content folder (scenes/, templates/): an installed game's ../share/lanesprinter/content beside
/// its binary, else the source tree's.
std::filesystem::path DefaultContentDir();

/// The preference store file inside a data folder.
std::filesystem::path PrefsFile(const std::filesystem::path& dataDir);

}  // namespace ls
