#include "platform/app/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace ls {
namespace fs = std::filesystem;

namespace {
constexpr const char* kOrganisation = "Quillmere";
constexpr const char* kApplication = "LaneSprinter";
}  // namespace

// The folder SDL's preference path names on Linux, worked out without creating it (SDL would): a
// command that only reads the player's data leaves the disk as it was, and the store makes the
// folder when it first writes.
fs::path DefaultDataDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (dataHome && *dataHome) {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / kOrganisation / kApplication;
}

// Beside the binary: an installed game's ../share/lanesprinter/content, or in a build tree the link
// "content" that CMake makes next to the binaries. Nothing else: a folder that is not there is named
// by the first file the game cannot read from it.
fs::path DefaultContentDir() {
    fs::path base = ".";
    if (char* found = SDL_GetBasePath()) {
        base = found;
        SDL_free(found);
    }
    const fs::path installed = (base / ".." / "share" / "lanesprinter" / "content").lexically_normal();
    const fs::path built = base / "content";
    std::error_code ec;
    if (!fs::is_directory(installed, ec) && fs::is_directory(built / "scenes", ec))
        return built.lexically_normal();
    return installed;
}

fs::path PrefsFile(const fs::path& dataDir) {
    return dataDir / "prefs.db";
}

}  // namespace ls
