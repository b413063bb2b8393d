/*
 * Turns float samples into little-endian 16-bit PCM behind a 44-byte header that is rewritten in
 * place as the sound grows. Open writes the header with a data size of zero, Write appends and
 * counts samples, and WriteSizes rebuilds the header from that count. After the first failure
 * Write does nothing, and Close then abandons the output instead of committing it, except when the
 * size limit was the cause.
 */
#include "platform/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace ls {

namespace {

constexpr long kHeaderBytes = 44;
// a WAV file counts its bytes in 32 bits
constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

void Put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
    Put16(at, static_cast<uint16_t>(v));
    Put16(at + 2, static_cast<uint16_t>(v >> 16));
}

std::array<uint8_t, kHeaderBytes> Header(int sampleRate, int channels, uint32_t dataBytes) {
    std::array<uint8_t, kHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    // Counts the file without its first 8 bytes: 44 - 8 = 36 bytes of header, plus the data.
    // kMaxDataBytes keeps this sum within 32 bits.
    Put32(&h[4], 36 + dataBytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    Put32(&h[16], 16);  // size of the format block
    Put16(&h[20], 1);   // integer PCM
    Put16(&h[22], static_cast<uint16_t>(channels));
    Put32(&h[24], static_cast<uint32_t>(sampleRate));
    Put32(&h[28], static_cast<uint32_t>(sampleRate * channels * 2));
    Put16(&h[32], static_cast<uint16_t>(channels * 2));
    Put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    Put32(&h[40], dataBytes);
    return h;
}

}  // namespace

bool WavWriter::Open(const std::filesystem::path& path, int sampleRate, int channels) {
    Close();
    error_.clear();
    failed_ = false;
    full_ = false;
    samplesWritten_ = 0;
    channels_ = channels;
    sampleRate_ = sampleRate;
    if (!out_.Open(path)) {
        error_ = out_.error();
        return false;
    }
    file_ = out_.stream();
    auto header = Header(sampleRate, channels, 0);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        failed_ = true;
        error_ = std::strerror(errno);
    }
    return !failed_;
}

void WavWriter::Write(std::span<const float> samples) {
    if (!file_ || failed_) return;
    // A block that would cross the limit is dropped whole, before any of it is written, so the
    // data still ends on a block boundary.
    if ((samplesWritten_ + samples.size()) * 2 > kMaxDataBytes) {
        failed_ = full_ = true;
        error_ = "the recording reached the 4 GB limit of a WAV file";
        return;
    }
    std::array<uint8_t, 2048> bytes;
    std::size_t i = 0;
    while (i < samples.size()) {
        std::size_t n = std::min(samples.size() - i, bytes.size() / 2);
        for (std::size_t k = 0; k < n; ++k) {
            float s = samples[i + k];
            // NaN becomes silence; the rest is clipped to the 16-bit range
            float clipped = s > -1.0f ? std::min(s, 1.0f) : (s <= -1.0f ? -1.0f : 0.0f);
            // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
            Put16(&bytes[2 * k], static_cast<uint16_t>(static_cast<int16_t>(std::lrint(clipped * 32767.0f))));
        }
        if (std::fwrite(bytes.data(), 1, 2 * n, file_) != 2 * n) {
            failed_ = true;
            error_ = std::strerror(errno);
            return;
        }
        i += n;
    }
    // the sizes in the header follow once a second, so a recording cut short by a killed game still plays
    const uint64_t second = static_cast<uint64_t>(std::max(sampleRate_ * channels_, 1));
    // At 48000 Hz stereo a second is 96000 samples: going from 95000 to 97000 moves the quotient
    // from 0 to 1, so the header is rewritten. WriteSizes leaves the position just behind the
    // header, and without the seek to the end the next block would overwrite the earliest samples.
    uint64_t before = samplesWritten_;
    samplesWritten_ += samples.size();
    if (before / second != samplesWritten_ / second && WriteSizes()) std::fseek(file_, 0, SEEK_END);
}

bool WavWriter::WriteSizes() {
    auto header = Header(sampleRate_, channels_, static_cast<uint32_t>(samplesWritten_ * 2));
    if (std::fseek(file_, 0, SEEK_SET) == 0 &&
        std::fwrite(header.data(), 1, header.size(), file_) == header.size())
        return true;
    failed_ = true;
    error_ = std::strerror(errno);
    return false;
}

bool WavWriter::Close() {
    // With no file open the last outcome is repeated, so calling this again, as the destructor
    // does, is harmless.
    if (!file_) return !failed_;
    // a recording stopped at the size limit is whole up to there: it is kept, and still reported
    bool placed = false;
    if ((!failed_ || full_) && WriteSizes()) {
        placed = out_.Commit();
        if (!placed) {
            failed_ = true;
            error_ = out_.error();
        }
    }
    if (!placed) out_.Abandon();
    file_ = nullptr;
    if (failed_ && error_.empty()) error_ = "the file could not be finished";
    return !failed_;
}

}  // namespace ls
