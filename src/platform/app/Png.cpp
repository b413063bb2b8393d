/*
 * Writes an RGBA picture as a PNG file in one pass from the top row down. Each row is filtered in
 * five ways, the variant that looks cheapest goes to zlib, and each buffer of compressed bytes
 * leaves as an IDAT chunk. Errors are gathered and not acted on at once: PngFile keeps a flag for
 * refused writes and `encoded` one for zlib, and both are tested before the output file is
 * committed.
 */
#include "platform/app/Png.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/OutputFile.h"

namespace ls {

namespace {

/// The file being written, chunk by chunk; remembers whether the disk refused any of it.
class PngFile {
  public:
    // Borrows the stream and does not close it, so the OutputFile must outlive this object.
    explicit PngFile(std::FILE* file) : file_(file) {}

    void Write(const void* data, std::size_t size) {
        if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
    }

    // The length counts the data alone, while the checksum covers type and data.
    void Chunk(const char type[4], const uint8_t* data, std::size_t size) {
        uint8_t length[4];
        Put32(length, static_cast<uint32_t>(size));
        Write(length, 4);
        Write(type, 4);
        if (size > 0) Write(data, size);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        // zlib's crc32 answers a null buffer with its initial value, so for an empty chunk such as
        // IEND this call would lose the type's checksum.
        if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
        uint8_t check[4];
        Put32(check, static_cast<uint32_t>(crc));
        Write(check, 4);
    }

    bool failed() const { return failed_; }

    // Highest byte first, as PNG stores numbers: 640 becomes 0, 0, 2, 128.
    static void Put32(uint8_t* out, uint32_t v) {
        out[0] = static_cast<uint8_t>(v >> 24);
        out[1] = static_cast<uint8_t>(v >> 16);
        out[2] = static_cast<uint8_t>(v >> 8);
        out[3] = static_cast<uint8_t>(v);
    }

  private:
    std::FILE* file_;
    bool failed_ = false;
};

// Picks the neighbour nearest to a + b - c. For 10, 20 and 12 that is 18, the distances are 8, 2
// and 6, and b wins. Ties go to a, then b, the order a decoder repeats.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

/// One row filtered the way PNG's five filters do, into `out` behind the filter's byte.
void Filter(int filter, const uint8_t* row, const uint8_t* above, std::size_t size, uint8_t* out) {
    constexpr std::size_t kPixel = 4;
    out[0] = static_cast<uint8_t>(filter);
    for (std::size_t i = 0; i < size; ++i) {
        // Neighbours are bytes of the same channel, one pixel back or one row up; outside the
        // picture they count as 0.
        const int a = i >= kPixel ? row[i - kPixel] : 0, b = above ? above[i] : 0;
        const int c = above && i >= kPixel ? above[i - kPixel] : 0;
        const int predicted = filter == 1   ? a
                              : filter == 2 ? b
                              : filter == 3 ? (a + b) / 2
                              : filter == 4 ? Paeth(a, b, c)
                                            : 0;
        // Wraps modulo 256: 3 - 5 is stored as 254.
        out[1 + i] = static_cast<uint8_t>(row[i] - predicted);
    }
}

/// How well a filtered row should compress: small differences, either way, compress best.
long Cost(const std::vector<uint8_t>& filtered) {
    long sum = 0;
    // Skips the filter's byte. Read as signed, 254 costs 2.
    for (std::size_t i = 1; i < filtered.size(); ++i) sum += std::abs(static_cast<int8_t>(filtered[i]));
    return sum;
}

}  // namespace

std::string WritePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return "there is no picture to write";
    // written beside an earlier picture of that name, which a failed write leaves as it was
    OutputFile out;
    if (!out.Open(file)) return out.error();
    PngFile png(out.stream());
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.Write(kSignature, sizeof kSignature);
    uint8_t header[13] = {};
    PngFile::Put32(header, static_cast<uint32_t>(width));
    PngFile::Put32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits a channel
    header[9] = 6;  // red, green, blue and alpha
    png.Chunk("IHDR", header, sizeof header);

    // rows are filtered and compressed one at a time, so only the picture itself is held in full
    z_stream zip{};
    bool encoded = deflateInit(&zip, Z_DEFAULT_COMPRESSION) == Z_OK;
    const std::size_t rowSize = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> best(rowSize + 1), trial(rowSize + 1);
    std::array<uint8_t, 1 << 16> compressed{};
    // A full buffer may mean that more output waits, so deflate is called until it leaves room,
    // and for Z_FINISH until the stream ends. Z_BUF_ERROR is no failure: it only says there was
    // nothing left to do.
    auto pump = [&](int flush) {
        int status = Z_OK;
        do {
            zip.next_out = compressed.data();
            zip.avail_out = static_cast<uInt>(compressed.size());
            status = deflate(&zip, flush);
            if (status == Z_STREAM_ERROR) return false;
            const std::size_t produced = compressed.size() - zip.avail_out;
            if (produced > 0) png.Chunk("IDAT", compressed.data(), produced);
        } while (zip.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        return true;
    };
    for (int y = 0; y < height && encoded; ++y) {
        const uint8_t* row = rgba + rowSize * static_cast<std::size_t>(y);
        const uint8_t* above = y > 0 ? row - rowSize : nullptr;
        long bestCost = -1;
        for (int filter = 0; filter < 5; ++filter) {
            Filter(filter, row, above, rowSize, trial.data());
            const long cost = Cost(trial);
            // Strictly cheaper, so a tie keeps the lower filter number.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best.swap(trial);
            }
        }
        zip.next_in = best.data();
        zip.avail_in = static_cast<uInt>(best.size());
        // Returns once zlib has taken in the whole row, which frees `best` for the next one.
        encoded = pump(Z_NO_FLUSH);
    }
    encoded = encoded && pump(Z_FINISH);
    deflateEnd(&zip);
    png.Chunk("IEND", nullptr, 0);
    if (!encoded) return "the picture could not be encoded";
    if (png.failed()) return "the disk refused part of the file";
    if (!out.Commit()) return "the disk refused part of the file";
    return {};
}

}  // namespace ls
