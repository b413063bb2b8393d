#include "platform/app/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace ls {
namespace fs = std::filesystem;

namespace {
constexpr const char* kOrganisation = "Quillmere";
constexpr const char* kApplication = "LaneSprinter";

// The same folder SDL picks on Linux, for when SDL cannot provide one.
fs::path FallbackDataDir() {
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
}  // namespace

fs::path DefaultDataDir() {
    char* prefPath = SDL_GetPrefPath(kOrganisation, kApplication);
    if (!prefPath) return FallbackDataDir();
    fs::path dir = prefPath;
    SDL_free(prefPath);
    // SDL ends the folder with a separator; drop it so the path prints and compares cleanly.
    if (!dir.has_filename()) dir = dir.parent_path();
    return dir;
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
