#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/Process.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The installed game reads the content installed beside it, not the source tree's: a scene that only
// the installed copy has must load.
TEST(Paths, InstalledGameFindsItsContentBesideItsBinary) {
    TempDir prefix;
    ASSERT_EQ(Shell(ShellQuote(LS_CMAKE_COMMAND) + " --install " + ShellQuote(LS_BUILD_DIR) + " --prefix " +
                    ShellQuote(prefix.path().string())),
              0);
    const fs::path binary = prefix.path() / "bin" / "lanesprinter";
    const fs::path content = prefix.path() / "share" / "lanesprinter" / "content";
    ASSERT_TRUE(fs::exists(binary));
    ASSERT_TRUE(fs::exists(content / "scenes" / "Level1.json"));
    EXPECT_TRUE(fs::exists(prefix.path() / "share" / "applications" / "lanesprinter.desktop"));
    EXPECT_TRUE(
        fs::exists(prefix.path() / "share" / "icons" / "hicolor" / "scalable" / "apps" / "lanesprinter.svg"));

    fs::copy_file(content / "scenes" / "Level1.json", content / "scenes" / "InstalledOnly.json");
    TempDir data;
    std::string ride = ShellQuote(binary.string()) +
                       " --headless --scene InstalledOnly --seconds 0.1 --data-dir " +
                       ShellQuote(data.path().string()) + " --report -";
    // from another folder, so nothing is found relative to the current one
    EXPECT_EQ(Shell("cd / && " + ride), 0);
    EXPECT_NE(Shell("cd / && " + ShellQuote(LS_BINARY) +
                    " --headless --scene InstalledOnly --seconds 0.1 --data-dir " +
                    ShellQuote(data.path().string())),
              0);
}

}  // namespace
}  // namespace ls::test
