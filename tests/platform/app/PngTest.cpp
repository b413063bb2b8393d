/*
 * Checks WritePng by decoding its files with stb_image and by looking at what a failed write
 * leaves on disk. An empty string means success and other results are messages, so the tests
 * compare the returned text. Failures are provoked with an empty picture, a folder that does not
 * exist, a full device and a limit on file size. The pixels come from fixed seeds, so each run
 * writes the same data.
 */
#include "platform/app/Png.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

// A picture whose rows suit each of the five row filters in turn (flat, ramps across and down, noise),
// with see-through pixels, must come back exactly as written.
TEST(Png, WrittenPictureReadsBackExactly) {
    const int width = 37, height = 23;
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The cast comes before the multiplication, so the offset is worked out in size_t and
            // not in int.
            uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Unsigned arithmetic wraps, so the sequence is the same everywhere; the top byte is
            // used because the low bits of such a generator repeat quickly.
            noise = noise * 1664525u + 1013904223u;
            const uint8_t values[] = {200, static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                                      static_cast<uint8_t>(x * 3 + y * 5), static_cast<uint8_t>(noise >> 24)};
            // The row shifts which pattern each channel takes: row 0 uses entries 0 to 3, row 3
            // uses 3, 4, 0 and 1. Alpha therefore takes the noise in rows 1, 6, 11 and so on.
            for (int c = 0; c < 4; ++c) p[c] = values[(y + c) % 5];
        }
    TempDir dir;
    const auto file = dir.path() / "picture.png";
    ASSERT_EQ(WritePng(file, width, height, rgba.data()), "");
    int w = 0, h = 0, channels = 0;
    uint8_t* read = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(std::vector<uint8_t>(read, read + rgba.size()), rgba);
    stbi_image_free(read);
}

TEST(Png, FailuresAreSaidNotHidden) {
    const uint8_t pixel[4] = {1, 2, 3, 4};
    TempDir dir;
    EXPECT_EQ(WritePng(dir.path() / "none.png", 0, 1, pixel), "there is no picture to write");
    EXPECT_NE(WritePng(dir.path() / "missing" / "folder.png", 1, 1, pixel), "");
    std::vector<uint8_t> big(512 * 512 * 4, 7);
    // /dev/full opens normally and then fails writes for lack of space, so this reaches the write
    // error and not the open error.
    EXPECT_EQ(WritePng("/dev/full", 512, 512, big.data()), "the disk refused part of the file");
}

// Noise hardly compresses, so the size of the written file stays close to that of the pixels,
// which the size limit below depends on.
std::vector<uint8_t> Noise(int width, int height, uint32_t seed) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (uint8_t& byte : rgba) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return rgba;
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new picture reaches its name only whole: one the disk refuses half-way leaves the earlier picture,
// and no part of itself beside it.
TEST(Png, AFailedWriteKeepsTheEarlierPictureOfThatName) {
    TempDir dir;
    const auto file = dir.path() / "ride.png";
    ASSERT_EQ(WritePng(file, 16, 16, Noise(16, 16, 1).data()), "");
    const std::string earlier = Bytes(file);

    // 256 x 256 x 4 is 262144 bytes of noise, far beyond 8192, so the write must break off
    // part-way.
    const int status = WithFileSizeLimit(8192, [&] {
        return WritePng(file, 256, 256, Noise(256, 256, 2).data()) == "the disk refused part of the file" ? 0
                                                                                                          : 1;
    });
    EXPECT_EQ(status, 0) << "the failed write is reported";
    EXPECT_TRUE(Bytes(file) == earlier) << "the earlier picture is gone: " << Bytes(file).size() << " bytes";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary is left";

    // one that succeeds replaces it; a link to the picture stays a link
    const auto link = dir.path() / "latest.png";
    std::filesystem::create_symlink(file, link);
    ASSERT_EQ(WritePng(link, 8, 8, Noise(8, 8, 3).data()), "");
    // The link survives and the file it points to has the new width, so the write went through the
    // link and did not replace it.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    int w = 0, h = 0, channels = 0;
    uint8_t* read = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, 8);
    stbi_image_free(read);
}

}  // namespace
}  // namespace ls::test
