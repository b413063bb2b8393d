// scripts/install-deps.sh against stand-ins for the package tools: every package reads as missing,
// and apt-get behaves as it does while another package install holds its lock.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Process.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

// apt-get while the file $LOCK exists: without a lock timeout it fails at once, as the real one does;
// install with a timeout waits for the lock; update never waits for its lists' lock.
constexpr const char* kAptGet = R"sh(#!/bin/bash
timeout=0 verb=
while (($#)); do
  case $1 in
    -o) [[ $2 == DPkg::Lock::Timeout=* ]] && timeout=${2#*=}; shift ;;
    -*) ;;
    *) [[ -z $verb ]] && verb=$1 ;;
  esac
  shift
done
if [[ -e $LOCK ]]; then
  if [[ $verb == install && $timeout -gt 0 ]]; then
    while [[ -e $LOCK ]]; do sleep 0.05; done
  else
    echo "E: Could not get lock $LOCK. It is held by process 4242 (apt-get)" >&2
    exit 100
  fi
fi
echo "$verb" >>"$APT_LOG"
)sh";

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Install {
    ProcessResult result;
    std::string aptRuns;  // the apt-get verbs that got through, one a line
};

// Runs the script with the lock held, released after `releaseAfter` seconds (never when negative).
Install RunWithLockHeld(double releaseAfter, int lockWait) {
    TempDir dir;
    const std::filesystem::path bin = dir.path() / "bin";
    auto tool = [&](const char* name, const std::string& text) {
        const std::filesystem::path file = dir.Write(bin / name, text);
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    };
    tool("apt-get", kAptGet);
    tool("dpkg-query", "#!/bin/sh\nexit 1\n");  // nothing is installed
    tool("id", "#!/bin/sh\necho 0\n");          // as root: no sudo
    const std::filesystem::path lock = dir.Write("lock", "");
    const std::filesystem::path script =
        std::filesystem::path(LS_TEST_FIXTURE_DIR).parent_path().parent_path() / "scripts" /
        "install-deps.sh";
    std::string command = "cd " + ShellQuote(dir.path().string()) + " || exit; ";
    if (releaseAfter >= 0)
        command += "(sleep " + std::to_string(releaseAfter) + "; rm -f " + ShellQuote(lock.string()) + ") & ";
    command += "PATH=" + ShellQuote(bin.string()) + ":\"$PATH\" LOCK=" + ShellQuote(lock.string()) +
               " APT_LOG=apt.log LOCK_WAIT=" + std::to_string(lockWait) + " bash " +
               ShellQuote(script.string()) + " >out 2>err </dev/null; echo $? >status; wait";
    std::system(("bash -c " + ShellQuote(command)).c_str());
    Install run;
    const std::string status = Slurp(dir.path() / "status");
    run.result.exitCode = status.empty() ? -1 : std::stoi(status);
    run.result.out = Slurp(dir.path() / "out");
    run.result.err = Slurp(dir.path() / "err");
    run.aptRuns = Slurp(dir.path() / "apt.log");
    return run;
}

TEST(InstallDeps, WaitsForAnotherPackageInstallThatHoldsTheLock) {
    const Install run = RunWithLockHeld(1.5, 60);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    EXPECT_EQ(run.aptRuns, "update\ninstall\n");
}

TEST(InstallDeps, GivesUpWithAptsReasonOnceTheWaitIsOver) {
    const Install run = RunWithLockHeld(-1, 1);
    EXPECT_NE(run.result.exitCode, 0);
    EXPECT_NE(run.result.err.find("Could not get lock"), std::string::npos) << run.result.err;
    EXPECT_EQ(run.aptRuns, "");
}

}  // namespace
}  // namespace ls::test
