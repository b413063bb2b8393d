#include "platform/core/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace ls {

namespace fs = std::filesystem;

bool OutputFile::Fail(int error) {
    error_ = std::strerror(error);
    return false;
}

bool OutputFile::Open(const fs::path& target) {
    Abandon();
    error_.clear();
    inPlace_ = false;
    std::error_code ec;
    // a link is followed, so the file it names is the one replaced
    target_ = fs::is_symlink(target, ec) && fs::exists(target, ec) ? fs::canonical(target, ec) : target;
    if (ec) target_ = target;

    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    // a file the player has made read-only stays as it is, though its folder would let it be replaced
    if (exists && ::access(target_.c_str(), W_OK) != 0) return Fail(errno);
    if (!exists || S_ISREG(existing.st_mode)) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path name = target_;
            name += ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) {
                const int error = errno;
                // a player who may overwrite the file but not add one beside it still gets it written
                if (exists && ::access(target_.c_str(), W_OK) == 0) break;
                return Fail(error);
            }
            // a replaced file keeps who may read it
            if (exists) ::fchmod(fd, existing.st_mode & 07777);
            stream_ = ::fdopen(fd, "wb");
            if (!stream_) {
                const int error = errno;
                ::close(fd);
                ::unlink(name.c_str());
                return Fail(error);
            }
            temporary_ = std::move(name);
            return true;
        }
    }
    // a device, a FIFO, or a file whose folder takes nothing new: in place
    inPlace_ = true;
    stream_ = std::fopen(target_.c_str(), "wb");
    return stream_ ? true : Fail(errno);
}

bool OutputFile::Commit() {
    if (!stream_) return error_.empty() ? Fail(EBADF) : false;
    int error = 0;
    if (std::fflush(stream_) != 0) error = errno;
    if (error == 0 && !inPlace_ && ::fsync(::fileno(stream_)) != 0) error = errno;
    if (std::fclose(stream_) != 0 && error == 0) error = errno;
    stream_ = nullptr;
    if (error == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        error = errno;
    if (error != 0) {
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
        temporary_.clear();
        return Fail(error);
    }
    if (!temporary_.empty()) {
        // the rename itself reaches the disk with the folder
        const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    temporary_.clear();
    return true;
}

void OutputFile::Abandon() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace ls
