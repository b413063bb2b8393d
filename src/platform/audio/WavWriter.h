#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "platform/core/OutputFile.h"

namespace ls {

/// Writes 16-bit PCM to a WAV file as it comes; the header's sizes are brought up to date every second
/// of sound and when the file closes. The file is written beside an earlier one of that name and put in
/// its place when it closes (see OutputFile), so a recording that fails keeps the earlier file; a game
/// killed while recording leaves the part recorded so far, playable, in the temporary.
class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Starts the file; false, with the reason in error(), when it cannot be written.
    bool Open(const std::filesystem::path& path, int sampleRate, int channels);
    /// Appends interleaved samples in -1..1; louder ones are clipped.
    void Write(std::span<const float> samples);
    /// Finishes the header and puts the file in its place; false if anything failed to reach the disk.
    /// A recording cut at the WAV's 4 GB limit is still put in place, whole up to there.
    bool Close();

    bool isOpen() const { return file_ != nullptr; }
    /// Set once a write or the close failed.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    uint64_t framesWritten() const { return channels_ > 0 ? samplesWritten_ / channels_ : 0; }

  private:
    bool WriteSizes();

    OutputFile out_;
    std::FILE* file_ = nullptr;  // out_'s stream while open
    int channels_ = 0;
    int sampleRate_ = 0;
    uint64_t samplesWritten_ = 0;
    bool failed_ = false;
    bool full_ = false;  // stopped at the size limit: what was written is whole
    std::string error_;
};

}  // namespace ls
