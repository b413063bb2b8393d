#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/EngineService.h"

namespace ls {

/// Why `link` is not opened, or empty when it may be: http and https addresses and store pages
/// (market:, appstream:) only, with nothing below a space (control characters, spaces) or above ASCII.
std::string LinkRefusal(std::string_view link);

/// What the game hands the system's share sheet.
struct ShareRequest {
    std::string title;
    std::filesystem::path file;  // a picture to attach; empty: none
    std::string mediaType;       // the file's; empty: left to the system
    std::string text;            // what is shared with it, usually a link
    std::string package;         // the app to share to
    /// Where a system without the app's share sheet (a desktop) shares instead: the app's web share
    /// page, an http or https address ending in the query's "=", to which the text is appended encoded.
    std::string webPage;
};

/// The web share page's address for `request`: its page with the text percent-encoded after it (every
/// byte but letters, digits and "-._~"), so that nothing in the text changes what the address says;
/// empty when the request names no page.
std::string WebShareLink(const ShareRequest& request);

/// What the game asks of the system around it: links, dialogs, installed apps, the cache folder, the
/// network, quitting. Every operation runs on the main thread.
class Shell : public EngineService {
  public:
    /// Opens an allowed link in the browser or store app; false when refused or when it could not be
    /// opened. Never goes through a command shell.
    virtual bool OpenLink(std::string_view link) = 0;
    /// An information dialog with one button; `pressed` runs once that button is pressed.
    virtual void ShowMessage(std::string_view title, std::string_view message, std::string_view button,
                             std::function<void()> pressed = {}) = 0;
    /// Whether the app with this package identifier can be reached (on a desktop, whose web share pages
    /// stand in for apps: whether a browser can be opened).
    virtual bool IsAppInstalled(std::string_view package) = 0;
    /// Hands the request to the share sheet and returns at once; true when it was handed over, which says
    /// nothing of whether the player shares. This version, a desktop's, opens the web share page
    /// (WebShareLink) as a link.
    virtual bool Share(const ShareRequest& request);
    /// The game's cache folder, made if missing; empty (and `error` set) when it cannot be made.
    virtual std::filesystem::path CacheFolder(std::string& error) = 0;
    /// Whether the network looks reachable: a cheap check, not a promise.
    virtual bool NetworkReachable() = 0;
    /// Asks the main loop to stop after this frame.
    virtual void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// The game cannot go on (the start screen cannot load the garage): the main loop stops as on Quit,
    /// and the run ends with status 1 and this line.
    void Fail(std::string message) {
        failure_ = std::move(message);
        Quit();
    }
    /// Why the game could not go on; empty while it could.
    const std::string& failure() const { return failure_; }

  private:
    bool quitRequested_ = false;
    std::string failure_;
};

/// How the desktop shell reaches the system; each part can be replaced, so tests see what would be
/// opened without a browser opening.
struct DesktopShellSetup {
    /// Opens an already allowed link; true on success. Default: SDL_OpenURL.
    std::function<bool(const std::string&)> openUrl;
    /// Shows a dialog and waits for its button. Default: SDL_ShowMessageBox.
    std::function<void(const std::string& title, const std::string& message, const std::string& button)>
        showMessage;
    /// The search path for the browser opener ("xdg-open"); default: $PATH.
    std::string searchPath;
    /// The base of the cache folder; default: $XDG_CACHE_HOME, else $HOME/.cache.
    std::filesystem::path cacheHome;
    /// A host name whose resolving counts as the network being reachable; with none, a network
    /// interface other than the loopback that is up with an address and a default route through such
    /// an interface do (a machine with only a virtual bridge up reaches nothing).
    std::string reachabilityHost;
    /// The kernel's IPv4 and IPv6 route tables; default: /proc/net/route and /proc/net/ipv6_route.
    std::filesystem::path ipv4Routes, ipv6Routes;
};

/// The desktop shell: links through SDL_OpenURL, native message boxes, quitting by the window's quit
/// event. Parts left empty in `setup` take their defaults.
std::shared_ptr<Shell> MakeDesktopShell(DesktopShellSetup setup = {});
/// The shell of runs with no window: opens nothing, logs dialogs (their button counts as pressed), has
/// no apps and no network, and a cache folder only when given one (made on demand).
std::shared_ptr<Shell> MakeNullShell(std::filesystem::path cacheFolder = {});

/// Whether the kernel's route tables (the text of /proc/net/route and /proc/net/ipv6_route) hold a
/// default route that is up through an interface other than the loopback.
bool DefaultRouteIn(std::string_view ipv4Routes, std::string_view ipv6Routes);

/// The game's folder below a cache base.
std::filesystem::path CacheFolderBelow(const std::filesystem::path& cacheHome);
/// Whether an executable named `name` lies in one of the folders of `searchPath` (colon-separated).
bool ExecutableOnPath(std::string_view name, std::string_view searchPath);

}  // namespace ls
