#include "platform/app/AppInfo.h"

#include <SDL.h>

#include <chrono>

namespace ls {

namespace {
using Clock = std::chrono::steady_clock;
// taken at static initialisation, the earliest point the game's own code runs
const Clock::time_point kProcessStart = Clock::now();
}  // namespace

const char* VersionText() {
    return LS_VERSION;
}

const char* PlatformName() {
    return SDL_GetPlatform();
}

double SecondsSinceProcessStart() {
    return std::chrono::duration<double>(Clock::now() - kProcessStart).count();
}

}  // namespace ls
