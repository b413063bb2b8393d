/*
 * Runs the desktop and null shells through links, dialogs, installed apps, cache folders,
 * reachability, sharing and quitting. The desktop shell takes its surroundings from a
 * DesktopShellSetup, so the tests swap in lambdas, temporary folders and route files for the
 * browser, the dialog and the system's own state. Opening a link passes through the LinkRefusal
 * rule before the opener is called, and sharing first builds a link with WebShareLink that must
 * satisfy the same rule. Log capture is used where the shell has to explain a refusal as well as
 * return false.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/core/Log.h"
#include "platform/input/SdlInput.h"
#include "platform/shell/Shell.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

// One link and whether it may be opened. Two tests walk the same table, so a new row is checked
// against the bare rule and through the shell.
struct LinkCase {
    const char* link;
    bool allowed;
};
const LinkCase kLinks[] = {
    {"https://example.org/share?u=1", true},
    {"http://example.org/", true},
    {"HTTPS://EXAMPLE.ORG/", true},
    {"market://details?id=com.quillmere.lanesprinter", true},
    {"appstream://com.quillmere.lanesprinter", true},
    {"file:///etc/passwd", false},
    {"FILE:///etc/passwd", false},
    {"javascript:alert(document.cookie)", false},
    {"https://example.org/\nrm -rf ~", false},
    {"https://example.org/; xdg-open file:///etc/passwd", false},
    {"https://example.org/a\tb", false},
    {"https://example.org/\x1b[2J", false},
    {"market:", false},
    {"https://", false},
    {"mailto:someone@example.org", false},
    {"data:text/html,<script>alert(1)</script>", false},
    {"/usr/bin/xterm", false},
    {"", false},
};

/// A desktop shell's setup whose browser only notes the links it is asked to open.
DesktopShellSetup RecordingOpener(std::vector<std::string>& opened) {
    DesktopShellSetup setup;
    // The lambda holds `opened` by reference, so the caller's vector must outlive any shell that
    // calls it. It returns true each time, which leaves refusal by the shell as the reason for a
    // false OpenLink.
    setup.openUrl = [&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    return setup;
}

TEST(LinkOpener, OpensOnlyHttpHttpsAndStoreLinksWithoutControlCharactersOrSpaces) {
    // LinkRefusal returns the reason as text, and an empty reason means the link may be opened.
    for (const LinkCase& c : kLinks) EXPECT_EQ(LinkRefusal(c.link).empty(), c.allowed) << c.link;
}

TEST(LinkOpener, TheDesktopShellHandsOnlyAllowedLinksToTheUrlOpenerAndNothingElse) {
    std::vector<std::string> opened;
    DesktopShellSetup setup = RecordingOpener(opened);
    std::shared_ptr<Shell> shell = MakeDesktopShell(setup);
    std::vector<std::string> expected;
    Log::StartCapture();
    for (const LinkCase& c : kLinks) {
        EXPECT_EQ(shell->OpenLink(c.link), c.allowed) << c.link;
        if (c.allowed) expected.emplace_back(c.link);
    }
    const std::string log = Log::StopCapture();
    // the opener sees each allowed link exactly as given, and no other: no command line is built
    EXPECT_EQ(opened, expected);
    // One match anywhere is enough, so this shows that refusals are logged, not that each refused
    // link has its own line.
    EXPECT_NE(log.find("not opening a link"), std::string::npos);
}

TEST(LinkOpener, AFailedOpenIsReportedAsAFailure) {
    DesktopShellSetup setup;
    setup.openUrl = [](const std::string&) { return false; };
    // The link is an allowed one, so the false result is the opener's own, passed back to the
    // caller.
    EXPECT_FALSE(MakeDesktopShell(setup)->OpenLink("https://example.org/"));
}

TEST(DesktopShell, ShowsTheDialogAndRunsItsButtonOnceItIsPressed) {
    std::vector<std::string> shown;
    DesktopShellSetup setup;
    setup.showMessage = [&](const std::string& title, const std::string& message, const std::string& button) {
        shown = {title, message, button};
    };
    int pressed = 0;
    // showMessage is not given the callback: its return counts as the press, and the shell then
    // runs the callback. This happens inside the call, as `pressed` is already 1 with no frame
    // run.
    MakeDesktopShell(setup)->ShowMessage("Share", "Install it and share!", "OK", [&] { ++pressed; });
    EXPECT_EQ(shown, (std::vector<std::string>{"Share", "Install it and share!", "OK"}));
    EXPECT_EQ(pressed, 1);
}

TEST(DesktopShell, AnAppCountsAsInstalledWhenABrowserOpenerIsAnExecutableOnThePath) {
    TempDir dir;
    const fs::path with = dir.path() / "with", without = dir.path() / "without", plain = dir.path() / "plain";
    // An existing but empty folder, so its false result comes from the missing file and not from a
    // missing folder.
    fs::create_directories(without);
    ::chmod(dir.Write("with/xdg-open", "#!/bin/sh\n").c_str(), 0755);
    ::chmod(dir.Write("plain/xdg-open", "not a program\n").c_str(), 0644);
    // Folders normally carry execute permission, so a permission check alone would take this one
    // for a program.
    fs::create_directories(dir.path() / "folder" / "xdg-open");
    struct Case {
        std::string path;
        bool installed;
    };
    // searchPath is split at colons as PATH is. In the second row the search goes on past a folder
    // without the file and finds it in the next. The last row splits into two empty entries, the
    // `without` folder and one more empty entry, and none of them may match.
    const Case cases[] = {
        {with.string(), true},
        {without.string() + ":" + with.string(), true},
        {without.string(), false},
        {plain.string(), false},  // there, but not executable
        {(dir.path() / "folder").string(), false},
        {"::" + without.string() + ":", false},  // empty entries are not the working folder
    };
    for (const Case& c : cases) {
        DesktopShellSetup setup;
        setup.searchPath = c.path;
        // The package name is the same in each case, so the answer follows the search path and not
        // the app asked about.
        EXPECT_EQ(MakeDesktopShell(setup)->IsAppInstalled("com.example.social"), c.installed) << c.path;
    }
}

TEST(DesktopShell, TheCacheFolderIsTheGamesFolderBelowTheCacheBaseMadeOnDemand) {
    TempDir dir;
    DesktopShellSetup setup;
    // Nothing has made this folder yet, so CacheFolder has to create both `cache` and the game's
    // folder inside it.
    setup.cacheHome = dir.path() / "cache";
    std::string error;
    const fs::path folder = MakeDesktopShell(setup)->CacheFolder(error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(folder, dir.path() / "cache" / "lanesprinter");
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(DesktopShell, ACacheFolderThatCannotBeMadeIsAnErrorNotACrash) {
    TempDir dir;
    DesktopShellSetup setup;
    // The cache base is a regular file here, so no folder can be created below it.
    setup.cacheHome = dir.Write("cache", "a file where the folder should be");
    std::string error;
    // Failure is reported as an empty path with the reason in `error`; callers have to check for
    // it, as no exception is thrown.
    EXPECT_EQ(MakeDesktopShell(setup)->CacheFolder(error), fs::path());
    EXPECT_NE(error.find("cannot make the cache folder"), std::string::npos) << error;
}

TEST(DesktopShell, TheNetworkIsReachableWhenTheConfiguredHostResolves) {
    DesktopShellSetup setup;
    setup.reachabilityHost = "localhost";  // from the hosts file: no query leaves the machine
    EXPECT_TRUE(MakeDesktopShell(setup)->NetworkReachable());
}

TEST(DesktopShell, ReachableMeansADefaultRouteUpThroughAnInterfaceOtherThanTheLoopback) {
    const std::string v4Head =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // A default route has an all-zero destination and mask. The flags 0003 include the "up" bit,
    // 0001.
    const std::string v4Default = v4Head + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    // This route is up, but its destination and mask are not zero, so it leads to the local subnet
    // only.
    const std::string v4Local = v4Head + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // The same row as the default one except for flags 0002: without the 0001 bit the route is
    // down and must not count.
    const std::string v4Down = v4Head + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string zeros(32, '0');
    // The IPv6 table has no header line. A default route here is 32 zero digits with prefix length
    // 00; the flags are the ninth field and the interface name is the last.
    const std::string v6Default =
        zeros + " 00 " + zeros +
        " 00 fd000000000000000000000000000001 00000400 00000003 00000000 00000003 wlan0\n";
    // the kernel's own "unreachable" default on the loopback
    const std::string v6Unreachable =
        zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200       lo\n";
    struct Case {
        std::string v4, v6;
        bool reachable;
    };
    // One usable default route in either table is enough. Malformed text and empty tables mean
    // "not reachable" and raise no error.
    const Case cases[] = {
        {v4Default, "", true},       {v4Local, "", false},
        {v4Down, "", false},         {"", v6Default, true},
        {"", v6Unreachable, false},  {v4Local, v6Unreachable, false},
        {"garbage\n\n", "x", false}, {"", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultRouteIn(c.v4, c.v6), c.reachable) << c.v4 << c.v6;
    // the shell reads the tables it is given
    TempDir dir;
    // The machine running the test may well have a default route of its own, so a false result
    // shows that these files were read in place of the system's.
    DesktopShellSetup setup;
    setup.ipv4Routes = dir.Write("route", v4Local);
    setup.ipv6Routes = dir.Write("ipv6_route", v6Unreachable);
    EXPECT_FALSE(MakeDesktopShell(setup)->NetworkReachable());
}

TEST(DesktopShell, QuitStopsTheWindowsLoopAsClosingTheWindowDoes) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "no SDL events: " << SDL_GetError();
    // SDL's event queue is shared by the whole process, so a quit event left over from earlier
    // could set the pump's flag in the first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    {
        // The inner block destroys the scene, the shell and the pump before SDL's event subsystem
        // is shut down below.
        auto pump = std::make_shared<SdlInput>();
        std::shared_ptr<Shell> shell = MakeDesktopShell();
        TestScene scene(FixtureDir(), 1, {pump, shell});
        scene.Run(1);
        EXPECT_FALSE(pump->quitRequested);
        // The shell's own flag is set at once; the pump's is checked after one more frame, when it
        // has had a chance to take in the request.
        shell->Quit();
        EXPECT_TRUE(shell->quitRequested());
        scene.Run(1);
        EXPECT_TRUE(pump->quitRequested);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(NullShell, OpensNothingLogsDialogsAndHasNoAppsNoNetworkAndNoCacheFolder) {
    std::shared_ptr<Shell> shell = MakeNullShell();
    int pressed = 0;
    Log::StartCapture();
    EXPECT_FALSE(shell->OpenLink("https://example.org/"));
    // No dialog appears, but the button's callback still runs, so code that continues from the
    // press is not left waiting.
    shell->ShowMessage("Share", "Install it and share!", "OK", [&] { ++pressed; });
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find("dialog \"Share\": Install it and share! [OK]"), std::string::npos) << log;
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(shell->IsAppInstalled("com.example.social"));
    EXPECT_FALSE(shell->NetworkReachable());
    std::string error;
    EXPECT_EQ(shell->CacheFolder(error), fs::path());
    EXPECT_EQ(error, "no cache folder in this run");
    EXPECT_FALSE(shell->quitRequested());
    shell->Quit();
    EXPECT_TRUE(shell->quitRequested());
}

TEST(WebShare, TheSharedTextIsPercentEncodedAfterThePageSoNothingInItChangesTheAddress) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    // Letters, digits and "-._~" stay as they are and every other byte becomes % and two hex
    // digits. A space gives %20, not a plus sign. UTF-8 text is encoded byte by byte, so the two
    // bytes c3 a9 give %C3%A9, and a literal percent sign becomes %25 so that it cannot be read as
    // an escape.
    const Case cases[] = {
        {"https://store.example/app?id=com.quillmere.lanesprinter",
         "https%3A%2F%2Fstore.example%2Fapp%3Fid%3Dcom.quillmere.lanesprinter"},
        {"a&b=c#top", "a%26b%3Dc%23top"},
        {"x; rm -rf ~ $(reboot) `id` 'q' \"d\" | > <",
         "x%3B%20rm%20-rf%20~%20%24%28reboot%29%20%60id%60%20%27q%27%20%22d%22%20%7C%20%3E%20%3C"},
        {"line\nbreak\ttab\x7f", "line%0Abreak%09tab%7F"},
        {"caf\xc3\xa9 100%", "caf%C3%A9%20100%25"},
        {"Az09-._~", "Az09-._~"},
        {"", ""},
    };
    for (const Case& c : cases) {
        ShareRequest request;
        request.webPage = "https://social.example/share?u=";
        request.text = c.text;
        const std::string link = WebShareLink(request);
        // The page is kept exactly as given and only the text is encoded. Unencoded, "a&b=c#top"
        // would add a second parameter and a fragment to the address.
        EXPECT_EQ(link, std::string("https://social.example/share?u=") + c.encoded) << c.text;
        // LinkRefusal rejects raw spaces and control characters, so texts such as "line\nbreak"
        // pass only because they are encoded first.
        EXPECT_EQ(LinkRefusal(link), "") << link;
    }
    EXPECT_EQ(WebShareLink(ShareRequest{}), "");
}

TEST(WebShare, TheDesktopShellOpensTheSharePageInTheBrowserAndNothingWithoutOne) {
    std::vector<std::string> opened;
    DesktopShellSetup setup = RecordingOpener(opened);
    std::shared_ptr<Shell> shell = MakeDesktopShell(setup);
    ShareRequest request;
    request.title = "Look";
    request.text = "https://store.example/app?id=x";
    request.package = "com.example.social";
    request.webPage = "https://social.example/share?u=";
    EXPECT_TRUE(shell->Share(request));
    EXPECT_EQ(opened, std::vector<std::string>{
                          "https://social.example/share?u=https%3A%2F%2Fstore.example%2Fapp%3Fid%3Dx"});

    // The same shell is asked again without a page: it must refuse this request, leaving `opened`
    // with the one earlier link.
    request.webPage.clear();
    Log::StartCapture();
    EXPECT_FALSE(shell->Share(request));
    const std::string log = Log::StopCapture();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_NE(log.find("not sharing \"Look\": no web share page for com.example.social"), std::string::npos)
        << log;

    setup.openUrl = [](const std::string&) { return false; };
    // The page is put back so that the false result comes from the failing opener and not from a
    // missing page.
    request.webPage = "https://social.example/share?u=";
    EXPECT_FALSE(MakeDesktopShell(setup)->Share(request));
}

TEST(WebShare, TheNullShellSharesNothingAndSaysSo) {
    ShareRequest request;
    request.text = "https://store.example/";
    // The page is present, so what stops the share is the lack of a browser; the log shows the
    // encoded link that would have been opened.
    request.webPage = "https://social.example/share?u=";
    Log::StartCapture();
    EXPECT_FALSE(MakeNullShell()->Share(request));
    const std::string log = Log::StopCapture();
    EXPECT_NE(log.find("no browser in this run; not opening "
                       "https://social.example/share?u=https%3A%2F%2Fstore.example%2F"),
              std::string::npos)
        << log;
}

TEST(NullShell, MakesTheCacheFolderItIsGivenOnDemand) {
    TempDir dir;
    std::string error;
    // Both missing levels are made in one call. The path comes back exactly as given, without the
    // game's folder name that the desktop shell appends to its base.
    EXPECT_EQ(MakeNullShell(dir.path() / "a" / "b")->CacheFolder(error), dir.path() / "a" / "b");
    EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b"));
}

}  // namespace
}  // namespace ls::test
