#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace ls {

/// A file the game writes for the player (a picture, a sound recording), written beside its target
/// and moved into its place only once whole and on the disk: a write that fails leaves an earlier file
/// of that name as it was. The temporary, "<name>.partial-...", sits in the target's folder and is
/// removed when the write fails.
///
/// A target that is not a regular file (/dev/full, a FIFO, a terminal) is written in place, as is an
/// existing file that may be written but whose folder takes no new file; one that may not be written
/// is refused. A link is followed: the file it names is replaced, the link kept.
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile() { Abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Opens the file to write; false, with the reason in error(), when it cannot be.
    bool Open(const std::filesystem::path& target);
    /// Where the writing goes while open; null otherwise.
    std::FILE* stream() const { return stream_; }
    /// Puts what was written in the target's place, synced to the disk; false, with the reason in
    /// error(), when that fails (the earlier file is then kept).
    bool Commit();
    /// Drops what was written; the earlier file is kept.
    void Abandon();

    bool inPlace() const { return inPlace_; }
    const std::string& error() const { return error_; }

  private:
    bool Fail(int error);

    std::FILE* stream_ = nullptr;
    std::filesystem::path target_, temporary_;
    bool inPlace_ = false;
    std::string error_;
};

}  // namespace ls
