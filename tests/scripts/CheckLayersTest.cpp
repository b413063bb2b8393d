// The boundary between the engine and the game: scripts/check-layers.sh against small probe trees with
// one broken include each, and probe files compiled with the engine's and the game's own include
// folders, as the build compiles them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

// Reads the whole file as text. A file that cannot be opened gives an empty string and no error,
// so a command whose output was not captured looks like one that printed nothing.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command with its standard output and error captured together.
ProcessResult RunShell(const std::string& command) {
    // The folder has to stay alive until the output is read. The return value is built before
    // locals are destroyed, so the Slurp in the return statement still finds the file.
    TempDir scratch;
    const std::filesystem::path out = scratch.path() / "out";
    // The parentheses run the command in a subshell, so the redirections cover the whole of it
    // even if it has several parts. The error stream is joined after the output has been sent to
    // the file, so both end up there.
    const int status = std::system(("(" + command + ") >" + ShellQuote(out.string()) + " 2>&1").c_str());
    // The raw status from std::system must be unpacked before it can be compared with an exit
    // code. A shell ended by a signal gives -1, which matches none of the codes 0, 1 and 2 that
    // the layer tests expect. The error text stays empty because it is already part of the output.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), ""};
}

// The tests tell three results apart by exit code: 0 for a tree that keeps the boundary, 1 for
// includes that cross it, and 2 for a folder that has no sources to check.
ProcessResult CheckLayers(const std::filesystem::path& root) {
    const std::filesystem::path script = std::filesystem::path(LS_SOURCE_DIR) / "scripts" / "check-layers.sh";
    return RunShell("bash " + ShellQuote(script.string()) + " " + ShellQuote(root.string()));
}

// A tree shaped like the repository's, whose every include keeps to its side.
void WriteCleanTree(const TempDir& tree) {
    tree.Write("src/platform/core/Engine.h", "#pragma once\n#include <vector>\n");
    tree.Write("src/platform/prefs/PrefStore.cpp",
               "#include <sqlite3.h>\n#include \"platform/core/Engine.h\"\n");
    tree.Write("src/platform/app/Window.cpp", "#include <SDL.h>\n#include <epoxy/gl.h>\n");
    // The SDL include here stands behind a comment sign, so the tree stays clean only if the
    // script leaves commented includes out.
    tree.Write("src/rider/Bike.cpp",
               "#include \"rider/Bike.h\"\n#include \"platform/core/Engine.h\"\n"
               "// #include <SDL.h> is what the engine does\n");
    // The boundary is one-way: game code may include engine headers, while the engine may not
    // include the game's.
    tree.Write("src/app/Session.cpp", "#include \"data/PlayerData.h\"\n#include \"platform/app/App.h\"\n");
    tree.Write("tests/platform/prefs/PrefStoreTest.cpp", "#include <sqlite3.h>\n");
    // The same SDL and GL headers that are refused in bench/ or fuzz/ are allowed in the test
    // support folder, as sqlite3 is under tests/platform and stb_image under tests/cli. The clean
    // tree holds these exceptions so that a stricter script fails here.
    tree.Write("tests/support/OffscreenGl.cpp", "#include <SDL.h>\n#include <epoxy/gl.h>\n");
    tree.Write("tests/cli/ScreenshotTest.cpp", "#include <stb/stb_image.h>\n");
    tree.Write("bench/RideBench.cpp", "#include \"cli/Ride.h\"\n");
}

// This is the baseline for the cases below: with the clean tree at exit code 0, a failure there
// comes from the one probe file added.
TEST(LayerCheck, PassesATreeWhoseIncludesKeepToTheirSides) {
    TempDir tree;
    WriteCleanTree(tree);
    const ProcessResult run = CheckLayers(tree.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("keep to their sides"), std::string::npos) << run.out;
}

TEST(LayerCheck, NamesTheFileLineAndIncludeThatCrossTheBoundary) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;  // the line the check prints
    };
    // The number in a message is the include's line in the probe, so an include after "#include
    // <vector>" gives ":2:" and a lone one ":1:". The sqlite3 probe has blanks around its hash
    // sign and uses quotes, yet is reported in angle brackets; the ride/GameManager.h probe goes
    // the other way, from brackets to quotes.
    const Case cases[] = {
        {"src/rider/Probe.cpp", "#include <vector>\n#include <SDL.h>\n",
         "src/rider/Probe.cpp:2: game code includes <SDL.h>"},
        {"src/data/Probe.h", "#pragma once\n  #  include \"sqlite3.h\"\n",
         "src/data/Probe.h:2: game code includes <sqlite3.h>"},
        {"src/platform/core/Probe.cpp", "#include \"platform/core/Engine.h\"\n#include \"rider/Bike.h\"\n",
         "src/platform/core/Probe.cpp:2: the engine includes the game header \"rider/Bike.h\""},
        {"src/platform/render/Probe.h", "#include <ride/GameManager.h>\n",
         "src/platform/render/Probe.h:1: the engine includes the game header \"ride/GameManager.h\""},
        {"src/app/Probe.cpp", "#include <AL/al.h>\n", "src/app/Probe.cpp:1: game code includes <AL/al.h>"},
        {"src/services/Probe.cpp", "#include <curl/curl.h>\n",
         "src/services/Probe.cpp:1: game code includes <curl/curl.h>"},
        {"src/traffic/Probe.cpp", "#include <btBulletDynamicsCommon.h>\n",
         "src/traffic/Probe.cpp:1: game code includes <btBulletDynamicsCommon.h>"},
        {"src/effects/Probe.cpp", "#include <epoxy/gl.h>\n",
         "src/effects/Probe.cpp:1: game code includes <epoxy/gl.h>"},
        {"src/recipes/Probe.cpp", "#include <stb/stb_image.h>\n",
         "src/recipes/Probe.cpp:1: game code includes <stb/stb_image.h>"},
        {"src/main.cpp", "#include <SDL2/SDL.h>\n", "src/main.cpp:1: game code includes <SDL2/SDL.h>"},
        {"tests/ride/Probe.cpp", "#include <sqlite3.h>\n",
         "tests/ride/Probe.cpp:1: game code includes <sqlite3.h>"},
        {"bench/Probe.cpp", "#include <GL/gl.h>\n", "bench/Probe.cpp:1: game code includes <GL/gl.h>"},
        {"fuzz/Probe.cpp", "#include <SDL.h>\n", "fuzz/Probe.cpp:1: game code includes <SDL.h>"},
    };
    for (const Case& c : cases) {
        // A new tree for each case keeps earlier probes out, which the count of exactly one
        // crossing below depends on.
        TempDir tree;
        WriteCleanTree(tree);
        tree.Write(c.file, c.text);
        const ProcessResult run = CheckLayers(tree.path());
        EXPECT_EQ(run.exitCode, 1) << c.file << "\n" << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << "wanted: " << c.message << "\ngot:\n"
                                                              << run.out;
        EXPECT_NE(run.out.find("1 include(s) cross the boundary"), std::string::npos) << run.out;
    }
}

// An empty folder must not pass as a clean one, or a mistyped path would look like success. Code 2
// keeps it apart from a real crossing.
TEST(LayerCheck, RefusesAFolderWithNoSources) {
    TempDir empty;
    const ProcessResult run = CheckLayers(empty.path());
    EXPECT_EQ(run.exitCode, 2) << run.out;
    EXPECT_NE(run.out.find("has no src/ folder"), std::string::npos) << run.out;
}

TEST(LayerCheck, TheRepositoryKeepsTheBoundary) {
    const ProcessResult run = CheckLayers(LS_SOURCE_DIR);
    EXPECT_EQ(run.exitCode, 0) << run.out;
}

// Compiles `text` as a file of a target with these include folders would be compiled (syntax only).
ProcessResult Compile(const TempDir& dir, const std::string& text, const std::string& includes) {
    // The name is fixed, so a second call with the same folder replaces the first probe. That
    // works because RunShell waits for the compiler to finish.
    const std::filesystem::path file = dir.Write("probe.cpp", text);
    // With syntax checking alone nothing is linked and no object file is left behind; the exit
    // code tells whether the includes were found and the text parsed.
    std::string command = ShellQuote(LS_CXX_COMPILER) + " -std=c++20 -fsyntax-only";
    std::stringstream folders(includes);
    // The folders come as one string split at '|', and empty pieces are skipped: "a||b" gives two
    // options. An option with an empty folder would reach the compiler as a bare -I, which takes
    // the next argument as its folder.
    for (std::string folder; std::getline(folders, folder, '|');)
        if (!folder.empty()) command += " -I" + ShellQuote(folder);
    return RunShell(command + " " + ShellQuote(file.string()));
}

TEST(LayerBuild, TheEngineSeesItsOwnHeadersButNotTheGames) {
    TempDir dir;
    // This compile has to succeed first. It shows that the compiler and the engine's folders work,
    // so the failure of the next one can be put down to the game header.
    const ProcessResult engine = Compile(dir, "#include \"platform/core/Engine.h\"\n", LS_ENGINE_INCLUDES);
    EXPECT_EQ(engine.exitCode, 0) << engine.out;
    const ProcessResult game = Compile(dir, "#include \"rider/BikeController.h\"\n", LS_ENGINE_INCLUDES);
    EXPECT_NE(game.exitCode, 0);
    // A failed compile alone could have another cause, so the output must also name the header.
    EXPECT_NE(game.out.find("rider/BikeController.h"), std::string::npos) << game.out;
    // the game sees both
    const ProcessResult both = Compile(
        dir, "#include \"platform/core/Engine.h\"\n#include \"rider/BikeController.h\"\n", LS_GAME_INCLUDES);
    EXPECT_EQ(both.exitCode, 0) << both.out;
}

TEST(LayerBuild, GameCodeDoesNotSeeTheWindowSystemsHeaders) {
    TempDir dir;
    const ProcessResult sdl = Compile(dir, "#include <SDL.h>\n", LS_GAME_INCLUDES);
    EXPECT_NE(sdl.exitCode, 0);
    EXPECT_NE(sdl.out.find("SDL.h"), std::string::npos) << sdl.out;
    const ProcessResult bullet = Compile(dir, "#include <btBulletDynamicsCommon.h>\n", LS_GAME_INCLUDES);
    EXPECT_NE(bullet.exitCode, 0) << bullet.out;
}

}  // namespace
}  // namespace ls::test
