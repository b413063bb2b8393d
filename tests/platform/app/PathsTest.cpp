#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/Process.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `command` from the root folder, so that nothing is found relative to the current one.
ProcessResult RunFromRoot(const std::string& command) {
    TempDir scratch;
    const fs::path err = scratch.path() / "err";
    const int status =
        std::system(("cd / && " + command + " >/dev/null 2>" + ShellQuote(err.string())).c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", text.str()};
}

// The build installed into a fresh prefix, as the package installs it under /usr.
struct InstalledGame {
    TempDir prefix;
    TempDir data;
    fs::path binary = prefix.path() / "games" / "lanesprinter";
    fs::path content = prefix.path() / "share" / "lanesprinter" / "content";

    InstalledGame() {
        EXPECT_EQ(Shell(ShellQuote(LS_CMAKE_COMMAND) + " --install " + ShellQuote(LS_BUILD_DIR) +
                        " --prefix " + ShellQuote(prefix.path().string())),
                  0);
    }

    /// A short headless run of `scene`, or from the start screen when it is empty.
    ProcessResult Ride(const std::string& scene) const {
        return RunFromRoot(ShellQuote(binary.string()) + " --headless" +
                           (scene.empty() ? std::string() : " --scene " + scene) +
                           " --seconds 1 --data-dir " + ShellQuote(data.path().string()) + " --report -");
    }
};

// The installed game reads the content installed beside it, not the source tree's: a scene that only
// the installed copy has must load, and the build tree's binary does not see it. Every file the
// package ships is in place.
TEST(Paths, InstalledGameFindsItsContentBesideItsBinary) {
    InstalledGame game;
    ASSERT_TRUE(fs::exists(game.binary));
    ASSERT_TRUE(fs::exists(game.content / "scenes" / "Level1.json"));
    const fs::path share = game.prefix.path() / "share";
    for (const fs::path& file :
         {share / "applications" / "com.quillmere.lanesprinter.desktop",
          share / "metainfo" / "com.quillmere.lanesprinter.metainfo.xml",
          share / "icons" / "hicolor" / "scalable" / "apps" / "lanesprinter.svg",
          share / "icons" / "hicolor" / "48x48" / "apps" / "lanesprinter.png",
          share / "icons" / "hicolor" / "256x256" / "apps" / "lanesprinter.png",
          share / "man" / "man6" / "lanesprinter.6.gz", share / "doc" / "lanesprinter" / "copyright"})
        EXPECT_TRUE(fs::exists(file)) << file;

    fs::copy_file(game.content / "scenes" / "Level1.json", game.content / "scenes" / "InstalledOnly.json");
    const ProcessResult installed = game.Ride("InstalledOnly");
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_NE(
        RunFromRoot(ShellQuote(LS_BINARY) + " --headless --scene InstalledOnly --seconds 0.1 --data-dir " +
                    ShellQuote(game.data.path().string()))
            .exitCode,
        0);
}

// No path of the source tree is compiled into the game: an installed game never reaches back into a
// checkout, wherever that checkout is.
TEST(Paths, TheGameHoldsNoPathOfTheSourceTree) {
#if defined(LS_SANITIZED)
    GTEST_SKIP() << "a sanitized build carries its source paths for the sanitizers' reports";
#endif
    std::ifstream in(LS_BINARY, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(LS_SOURCE_DIR), std::string::npos) << LS_SOURCE_DIR << " is in " << LS_BINARY;
}

// A file missing from the installed content, or the whole folder, is named and the run fails with
// status 1, in a ride started directly and from the start screen, which cannot load the garage
// without it; nothing is looked for elsewhere.
TEST(Paths, InstalledGameNamesAMissingContentFileAndFails) {
    InstalledGame game;
    struct Case {
        const char* removed;  // under the content folder; "" removes the folder
        const char* named;    // the file every line of the error names, under the content folder
        const char* scene;    // "" for the start screen
    } cases[] = {{"templates/RideDisplay.json", "templates/RideDisplay.json", "Level1"},
                 {"scenes/Level1.json", "scenes/Level1.json", "Level1"},
                 {"", "scenes/Level1.json", "Level1"},
                 {"templates/BikePanel.json", "templates/BikePanel.json", ""},
                 {"", "scenes/Start.json", ""}};
    const fs::path kept = game.prefix.path() / "content-kept";
    fs::copy(game.content, kept, fs::copy_options::recursive);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.removed) + " " + c.scene);
        fs::remove_all(game.content);
        fs::copy(kept, game.content, fs::copy_options::recursive);
        fs::remove_all(*c.removed ? game.content / c.removed : game.content);
        const ProcessResult run = game.Ride(c.scene);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        std::istringstream lines(run.err);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count)
            EXPECT_NE(line.find((game.content / c.named).string()), std::string::npos) << line;
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 2) << run.err;
    }
}

}  // namespace
}  // namespace ls::test
