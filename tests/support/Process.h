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

/// Runs every command line of `runs` as its own `lanesprinter` process, all started at once, and waits
/// for all of them. `stdoutRedirect`, when set, replaces the capture of standard output (for example
/// ">/dev/full" or ">&-"); `out` is then empty. `environments`, when given, holds one list of
/// NAME=VALUE words per run that its process gets in its environment.
inline std::vector<ProcessResult> RunGamesAtOnce(
    const std::vector<std::vector<std::string>>& runs, const std::string& stdoutRedirect = "",
    const std::vector<std::vector<std::string>>& environments = {}) {
    TempDir scratch;
    auto file = [&](size_t i, const char* what) { return scratch.path() / (what + std::to_string(i)); };
    // one shell starts them all in the background and waits, so they start within a few milliseconds
    std::string script;
    for (size_t i = 0; i < runs.size(); ++i) {
        script += '(';
        if (i < environments.size() && !environments[i].empty()) {
            script += "env";
            for (const std::string& e : environments[i]) script += ' ' + ShellQuote(e);
            script += ' ';
        }
        script += ShellQuote(LS_BINARY);
        for (const std::string& a : runs[i]) script += ' ' + ShellQuote(a);
        script += ' ';
        script += stdoutRedirect.empty() ? '>' + ShellQuote(file(i, "out").string()) : stdoutRedirect;
        script += " 2>" + ShellQuote(file(i, "err").string()) + " </dev/null; echo $? >" +
                  ShellQuote(file(i, "status").string()) + ") & ";
    }
    script += "wait";
    const std::string command = "sh -c " + ShellQuote(script);
    std::system(command.c_str());
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    std::vector<ProcessResult> results(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string status = slurp(file(i, "status"));
        results[i].exitCode = status.empty() ? -1 : std::stoi(status);
        results[i].out = slurp(file(i, "out"));
        results[i].err = slurp(file(i, "err"));
    }
    return results;
}

/// Runs `lanesprinter` with these words and waits for it.
inline ProcessResult RunGame(const std::vector<std::string>& args, const std::string& stdoutRedirect = "") {
    return RunGamesAtOnce({args}, stdoutRedirect).front();
}

}  // namespace ls::test
