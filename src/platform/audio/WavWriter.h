#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace ls {

/// Writes 16-bit PCM to a WAV file as it comes; the header's sizes are brought up to date every second
/// of sound and when the file closes.
class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates or replaces the file; false, with the reason in error(), when it cannot be written.
    bool Open(const std::filesystem::path& path, int sampleRate, int channels);
    /// Appends interleaved samples in -1..1; louder ones are clipped.
    void Write(std::span<const float> samples);
    /// Finishes the header and closes; false if anything failed to reach the disk.
    bool Close();

    bool isOpen() const { return file_ != nullptr; }
    const std::string& error() const { return error_; }
    uint64_t framesWritten() const { return channels_ > 0 ? samplesWritten_ / channels_ : 0; }

  private:
    bool WriteSizes();

    std::FILE* file_ = nullptr;
    int channels_ = 0;
    int sampleRate_ = 0;
    uint64_t samplesWritten_ = 0;
    bool failed_ = false;
    std::string error_;
};

}  // namespace ls
