#pragma once

// Runs the built game binary as a player or a script would, and collects what it printed.

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace ls::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out, err;
};

inline std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs `lanesprinter` with these words and waits for it.
inline ProcessResult RunGame(const std::vector<std::string>& args) {
    TempDir scratch;
    std::string command = ShellQuote(LS_BINARY);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    auto outFile = scratch.path() / "out", errFile = scratch.path() / "err";
    command += " >" + ShellQuote(outFile.string()) + " 2>" + ShellQuote(errFile.string()) + " </dev/null";
    ProcessResult result;
    int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    result.out = slurp(outFile);
    result.err = slurp(errFile);
    return result;
}

}  // namespace ls::test
