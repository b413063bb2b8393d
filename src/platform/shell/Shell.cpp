/*
 * Decides which links may be opened, turns share requests into web addresses, reads the kernel's
 * route tables for a way out of the machine and looks for executables on a search path. Most of it
 * is free functions that work only on the text passed in, so they give the same answer for the
 * same input; the executable search and the cache folder also touch the disk. Shell::Share joins
 * the parts: WebShareLink builds the address, then the virtual OpenLink of the concrete shell
 * decides what happens to it. The null shell uses LinkRefusal too, but only to log the reason.
 */
#include "platform/shell/Shell.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace ls {

namespace fs = std::filesystem;

namespace {

// store pages: the Android store's and the desktop software centres'
constexpr std::string_view kStoreSchemes[] = {"market:", "appstream:"};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

/// Opens nothing and has nothing: the shell of headless runs, pictures and soak runs.
class NullShell final : public Shell {
  public:
    explicit NullShell(fs::path cacheFolder) : cacheFolder_(std::move(cacheFolder)) {}

    bool OpenLink(std::string_view link) override {
        // A link that would be refused anyway is logged by its reason instead of its address.
        std::string refusal = LinkRefusal(link);
        Log::Info("no browser in this run; not opening ", refusal.empty() ? std::string(link) : refusal);
        return false;
    }
    void ShowMessage(std::string_view title, std::string_view message, std::string_view button,
                     std::function<void()> pressed) override {
        Log::Info("dialog \"", title, "\": ", message, " [", button, "]");
        // Runs before ShowMessage returns, so a caller must have its state ready before it asks
        // for the dialog.
        if (pressed) pressed();
    }
    bool IsAppInstalled(std::string_view) override { return false; }
    fs::path CacheFolder(std::string& error) override {
        if (cacheFolder_.empty()) {
            error = "no cache folder in this run";
            return {};
        }
        std::error_code ec;
        // A folder that already exists is no error here, so repeated calls succeed.
        fs::create_directories(cacheFolder_, ec);
        if (ec) {
            error = "cannot make the cache folder '" + cacheFolder_.string() + "': " + ec.message();
            return {};
        }
        return cacheFolder_;
    }
    bool NetworkReachable() override { return false; }

  private:
    fs::path cacheFolder_;
};

}  // namespace

std::string LinkRefusal(std::string_view link) {
    if (link.empty()) return "the link is empty";
    for (char c : link) {
        const auto u = static_cast<unsigned char>(c);
        // 0x20 is the space itself and 0x7f the delete character; the bytes of any UTF-8 sequence
        // lie above that.
        if (u <= 0x20 || u >= 0x7f) return "the link holds a space, a control or a non-ASCII character";
    }
    if (StartsWithNoCase(link, "http://") || StartsWithNoCase(link, "https://")) return HttpUrlRefusal(link);
    // A scheme alone is not enough: "market:" has the 7 characters of its scheme and is refused,
    // "market:x" passes.
    for (std::string_view scheme : kStoreSchemes)
        if (StartsWithNoCase(link, scheme))
            return link.size() > scheme.size() ? "" : "the store link names no page";
    return "only http, https and store links are opened";
}

namespace {

// route flags of the kernel: the route is up; it rejects what it is given (an "unreachable" route)
constexpr unsigned long kRouteUp = 0x1, kRouteReject = 0x200;

// Splits at runs of blanks and tabs, so no word is empty. The words are views into `line` and hold
// only as long as its text does.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        // The last word has no blank after it; min turns the npos of that search into the line's
        // end.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// An empty field does not count as zero.
bool AllZeros(std::string_view hex) {
    return !hex.empty() && hex.find_first_not_of('0') == std::string_view::npos;
}

/// Whether a line of a table (its words: interface, destination, prefix length or mask, flags) is a
/// default route that is up and leads out of the machine.
bool DefaultRouteLine(std::string_view interface, std::string_view destination, std::string_view prefix,
                      std::string_view flags) {
    // A default route matches every address, so both must be zero: a zero destination with a
    // non-zero mask is an ordinary network.
    if (interface.empty() || interface == "lo" || !AllZeros(destination) || !AllZeros(prefix)) return false;
    // The flags are hexadecimal: "0003" has the up bit and passes, "0201" is up but rejects and
    // fails. Text that is no number gives 0, which is not up.
    const unsigned long bits = std::strtoul(std::string(flags).c_str(), nullptr, 16);
    return (bits & kRouteUp) && !(bits & kRouteReject);
}

// The IPv4 table's heading needs no special case, as its word "Destination" is not all zeros.
// Lines with too few words are skipped before a word is indexed.
bool DefaultRouteInTable(std::string_view table, bool ipv6) {
    while (!table.empty()) {
        const std::size_t newline = table.find('\n');
        const std::string_view line = table.substr(0, newline);
        // A last line without a newline leaves an empty rest, which ends the loop.
        table = newline == std::string_view::npos ? std::string_view{} : table.substr(newline + 1);
        const std::vector<std::string_view> w = Words(line);
        // IPv4: Iface Destination Gateway Flags RefCnt Use Metric Mask ...;
        // IPv6: destination prefix source prefix next-hop metric refcount use flags interface
        if (!ipv6 && w.size() >= 8 && DefaultRouteLine(w[0], w[1], w[7], w[3])) return true;
        if (ipv6 && w.size() >= 10 && DefaultRouteLine(w[9], w[0], w[1], w[8])) return true;
    }
    return false;
}

}  // namespace

bool DefaultRouteIn(std::string_view ipv4Routes, std::string_view ipv6Routes) {
    return DefaultRouteInTable(ipv4Routes, false) || DefaultRouteInTable(ipv6Routes, true);
}

std::string WebShareLink(const ShareRequest& request) {
    if (request.webPage.empty()) return {};
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string link = request.webPage;
    // Only the text is encoded; the page goes in as it stands. A "&" becomes "%26" and cannot
    // start another parameter, and a two-byte "é" (C3 A9) becomes "%C3%A9".
    for (char c : request.text) {
        const auto u = static_cast<unsigned char>(c);
        // by byte value, not by locale
        const bool kept = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (kept) {
            link += c;
        } else {
            link += '%';
            // The high half of the byte comes first. The index must come from the unsigned value,
            // as a negative char would reach outside the table.
            link += kHex[u >> 4];
            link += kHex[u & 15];
        }
    }
    return link;
}

bool Shell::Share(const ShareRequest& request) {
    const std::string link = WebShareLink(request);
    if (link.empty()) {
        Log::Warn("not sharing \"", request.title, "\": no web share page for ", request.package);
        return false;
    }
    return OpenLink(link);
}

// Only joins the path; nothing is created on disk.
fs::path CacheFolderBelow(const fs::path& cacheHome) {
    return cacheHome / "lanesprinter";
}

bool ExecutableOnPath(std::string_view name, std::string_view searchPath) {
    // A name with a slash is a path already, and joining an absolute one to a folder would drop
    // the folder.
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    while (!searchPath.empty()) {
        const std::size_t colon = searchPath.find(':');
        std::string_view folder = searchPath.substr(0, colon);
        searchPath = colon == std::string_view::npos ? std::string_view{} : searchPath.substr(colon + 1);
        // an empty entry would mean the working folder: never look there
        if (folder.empty()) continue;
        const fs::path candidate = fs::path(folder) / name;
        std::error_code ec;
        // Folders can carry the execute permission too, hence the test for a regular file. With
        // `ec` an unreadable entry counts as not found instead of throwing.
        if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::shared_ptr<Shell> MakeNullShell(fs::path cacheFolder) {
    return std::make_shared<NullShell>(std::move(cacheFolder));
}

}  // namespace ls
