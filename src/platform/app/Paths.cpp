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

fs::path DefaultContentDir() {
    if (char* base = SDL_GetBasePath()) {
        fs::path installed = fs::path(base) / ".." / "share" / "lanesprinter" / "content";
        SDL_free(base);
        std::error_code ec;
        if (fs::is_directory(installed / "scenes", ec)) return installed.lexically_normal();
    }
    return LS_SOURCE_CONTENT_DIR;
}

fs::path PrefsFile(const fs::path& dataDir) {
    return dataDir / "prefs.db";
}

}  // namespace ls
