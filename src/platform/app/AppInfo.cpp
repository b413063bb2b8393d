/*
 * Answers what the build is and what it runs on, and times the start-up. Version and commit are
 * texts fixed by macros at compile time, while the library versions are gathered anew on each
 * call, with OpenAL needing a short-lived device and context of its own. The start-up clock is a
 * constant of this translation unit, so its figures count from static initialisation and not from
 * the first call.
 */
#include "platform/app/AppInfo.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <LinearMath/btScalar.h>
#include <SDL.h>
#include <curl/curl.h>
#include <sqlite3.h>

#include <chrono>

namespace ls {

namespace {
using Clock = std::chrono::steady_clock;
// taken at static initialisation, the earliest point the game's own code runs
const Clock::time_point kProcessStart = Clock::now();

// OpenAL names its version only to a current context: one on a loopback device, which needs no sound
// hardware, is made for the question and closed again.
std::string OpenAlVersion() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return "unknown (no loopback device)";
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    // A missing entry point and a device that does not open end the same way, with nothing to
    // close.
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device) return "unknown (no loopback device)";
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 44100,
                                 0};
    std::string version = "unknown";
    // Remembered so that sound already playing through another context gets it back before the
    // temporary one is destroyed.
    ALCcontext* previous = alcGetCurrentContext();
    if (ALCcontext* context = alcCreateContext(device, attributes)) {
        alcMakeContextCurrent(context);
        if (const ALchar* text = alGetString(AL_VERSION)) version = text;
        alcMakeContextCurrent(previous);
        alcDestroyContext(context);
    }
    alcCloseDevice(device);
    return version;
}
}  // namespace

const char* VersionText() {
    return LS_VERSION;
}

const char* CommitText() {
#ifdef LS_COMMIT
    return LS_COMMIT;
#else
    return "unknown";
#endif
}

std::vector<std::pair<std::string, std::string>> LibraryVersions() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    // One integer holds both parts, the major one in the hundreds: 325 gives "3.25".
    const int bullet = btGetVersion();
    return {{"SDL",
             std::to_string(sdl.major) + "." + std::to_string(sdl.minor) + "." + std::to_string(sdl.patch)},
            {"Bullet", std::to_string(bullet / 100) + "." + std::to_string(bullet % 100)},
            {"OpenAL", OpenAlVersion()},
            {"SQLite", sqlite3_libversion()},
            {"curl", curl_version_info(CURLVERSION_NOW)->version}};
}

const char* PlatformName() {
    return SDL_GetPlatform();
}

double SecondsSinceProcessStart() {
    return std::chrono::duration<double>(Clock::now() - kProcessStart).count();
}

}  // namespace ls
