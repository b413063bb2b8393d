/*
 * Opens a path, checks by its type that it is a regular file and reads it up to a cap, putting a
 * failed open, check or read into the result as text.
 */
#include "platform/core/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ls {

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

}  // namespace

SmallFile ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes) {
    SmallFile out;
    // opened before anything is asked of it, and without waiting, so that a FIFO cannot block
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.missing = errno == ENOENT;
        out.problem = std::strerror(errno);
        return out;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        out.problem = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        out.problem = "it is " + KindOf(info.st_mode) + ", not a file";
    if (out.problem.empty()) {
        // Room for one byte past the cap tells a full file from a longer one: with a cap of 10, a
        // file of 10 bytes gives 10 and fits, a longer one gives 11 and is too large.
        out.text.resize(maxBytes + 1);
        std::size_t got = 0;
        while (got < out.text.size()) {
            const ssize_t n = ::read(fd, out.text.data() + got, out.text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) out.problem = std::strerror(errno);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.tooLarge = got > maxBytes;
        out.text.resize(std::min(got, maxBytes));
    }
    ::close(fd);
    // A read that fails halfway leaves no partial text behind.
    if (!out.problem.empty()) out.text.clear();
    return out;
}

}  // namespace ls
