#pragma once

#include <filesystem>

namespace ls {

/// The folder where the game keeps the player's data, e.g. ~/.local/share/Quillmere/LaneSprinter;
/// naming it creates nothing.
std::filesystem::path DefaultDataDir();

/// The content folder (scenes/, templates/), found from the binary's own place: an installed game's
/// ../share/lanesprinter/content, or a build tree's link "content" beside its binaries.
std::filesystem::path DefaultContentDir();

/// The preference store file inside a data folder.
std::filesystem::path PrefsFile(const std::filesystem::path& dataDir);

}  // namespace ls
