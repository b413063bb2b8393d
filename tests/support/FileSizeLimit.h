#pragma once

// Runs code in a child process whose files cannot grow past a size, as on a disk that fills up.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace ls::test {

/// Runs `body` in a forked process whose writes past `bytes` into any file fail (EFBIG), and returns
/// what `body` returned as the process's exit status, or -1 when it did not exit normally.
inline int WithFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing the process
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace ls::test
