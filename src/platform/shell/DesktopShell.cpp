/*
 * Implements Shell for a desktop with SDL and the POSIX network calls. The setup can replace what
 * the shell depends on, such as the link opener, the dialog, the search path, the cache home and
 * the route files. The constructor fills in defaults for those left empty, and the methods then
 * work from the setup alone.
 */
#include <SDL.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/SmallFile.h"
#include "platform/shell/Shell.h"

namespace ls {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxRouteTable = 64 * 1024;

bool SdlOpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warn("cannot open the link: ", SDL_GetError());
    return false;
}

void SdlMessageBox(const std::string& title, const std::string& message, const std::string& button) {
    // One button answers to both Return and Escape, so either key closes the box. If the box
    // cannot be shown, its text goes to the log instead.
    SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
         button.c_str()}};
    SDL_MessageBoxData box{
        SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), message.c_str(), 1, buttons, nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        Log::Warn("cannot show the dialog \"", title, "\" (", SDL_GetError(), "): ", message);
}

fs::path DefaultCacheHome() {
    // An empty variable counts as unset. Without XDG_CACHE_HOME, a HOME of /home/player gives
    // /home/player/.cache; without either, it is .cache below the working directory.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) return cache;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".cache";
}

/// Whether a network interface other than the loopback is up with an address.
bool InterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // ifa_addr can be null, so it is tested before its family is read. The loop ends at the first
    // match.
    for (ifaddrs* i = list; i && !up; i = i->ifa_next)
        up = i->ifa_addr && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6) &&
             (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
    freeifaddrs(list);
    return up;
}

// Only success counts; the addresses found are freed unread. getaddrinfo blocks until the lookup
// ends, so a slow name server holds up the caller.
bool Resolvable(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
    freeaddrinfo(found);
    return true;
}

class DesktopShell final : public Shell {
  public:
    explicit DesktopShell(DesktopShellSetup setup) : setup_(std::move(setup)) {
        if (!setup_.openUrl) setup_.openUrl = &SdlOpenUrl;
        if (!setup_.showMessage) setup_.showMessage = &SdlMessageBox;
        if (setup_.searchPath.empty())
            if (const char* path = std::getenv("PATH")) setup_.searchPath = path;
        if (setup_.cacheHome.empty()) setup_.cacheHome = DefaultCacheHome();
        if (setup_.ipv4Routes.empty()) setup_.ipv4Routes = "/proc/net/route";
        if (setup_.ipv6Routes.empty()) setup_.ipv6Routes = "/proc/net/ipv6_route";
    }

    bool OpenLink(std::string_view link) override {
        // LinkRefusal gives the reason for a refusal, or an empty text when the link may be
        // opened.
        if (std::string refusal = LinkRefusal(link); !refusal.empty()) {
            Log::Warn("not opening a link: ", refusal);
            return false;
        }
        return setup_.openUrl(std::string(link));
    }
    void ShowMessage(std::string_view title, std::string_view message, std::string_view button,
                     std::function<void()> pressed) override {
        setup_.showMessage(std::string(title), std::string(message), std::string(button));
        // Runs even when the dialog could not be shown, so a caller waiting for the press still
        // goes on.
        if (pressed) pressed();
    }
    bool IsAppInstalled(std::string_view package) override {
        // the desktop shares through the app's web page, so what it needs is a browser to open
        return !package.empty() && ExecutableOnPath("xdg-open", setup_.searchPath);
    }
    fs::path CacheFolder(std::string& error) override {
        const fs::path folder = CacheFolderBelow(setup_.cacheHome);
        std::error_code ec;
        // A folder that already exists is no error here. On failure the result is an empty path
        // and `error` holds the reason; on success `error` is left as it was.
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder, ec)) {
            error =
                "cannot make the cache folder '" + folder.string() + "'" + (ec ? ": " + ec.message() : "");
            return {};
        }
        return folder;
    }
    bool NetworkReachable() override {
        // A configured host decides alone; the interfaces and route tables are then not looked at.
        if (!setup_.reachabilityHost.empty()) return Resolvable(setup_.reachabilityHost);
        // an interface up is not yet a way out: a bridge for containers is up on a machine offline
        return InterfaceUp() && DefaultRouteIn(ReadSmallFile(setup_.ipv4Routes, kMaxRouteTable).text,
                                               ReadSmallFile(setup_.ipv6Routes, kMaxRouteTable).text);
    }
    void Quit() override {
        Shell::Quit();
        // the window's loop stops on the quit event, as when the player closes the window
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        // Pushed only while SDL's event system is running, since otherwise there is no queue to
        // take it.
        if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&quit);
    }

  private:
    DesktopShellSetup setup_;
};

}  // namespace

std::shared_ptr<Shell> MakeDesktopShell(DesktopShellSetup setup) {
    return std::make_shared<DesktopShell>(std::move(setup));
}

}  // namespace ls
