/*
 * Checks that a recording replaces an earlier file only when it succeeds, and that errors come out
 * through Close and error(). Sizes are compared exactly, as a header of 44 bytes plus 16-bit
 * stereo samples.
 */
#include "platform/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records `tenths` tenths of a second of a quiet tone at 8000 frames a second; returns what Close said
// and the writer's error.
std::pair<bool, std::string> Record(const std::filesystem::path& file, int tenths) {
    WavWriter wav;
    if (!wav.Open(file, 8000, 2)) return {false, wav.error()};
    // 1600 samples are 800 frames of two channels, a tenth of a second at 8000 frames a second.
    std::vector<float> frame(1600, 0.25f);
    for (int i = 0; i < tenths; ++i) wav.Write(frame);
    const bool closed = wav.Close();
    return {closed, wav.error()};
}

TEST(WavWriter, AFailedRecordingKeepsTheEarlierFileOfThatNameAndADeviceIsWrittenInPlace) {
    TempDir dir;
    const auto file = dir.path() / "ride.wav";
    ASSERT_TRUE(Record(file, 5).first);
    const std::string earlier = Bytes(file);
    // Half a second: 8000 frames x 2 channels x 2 bytes / 2 is 16000, so 16044 with the header.
    EXPECT_EQ(earlier.size(), 44u + 8000 * 2 * 2 / 2);

    // Three seconds need 96044 bytes, so the limit of 20000 stops the recording after some of it
    // has been written.
    const int status = WithFileSizeLimit(20000, [&] { return Record(file, 30).first ? 1 : 0; });
    EXPECT_EQ(status, 0) << "the failed recording is reported";
    EXPECT_TRUE(Bytes(file) == earlier)
        << "the earlier recording is gone: " << Bytes(file).size() << " bytes";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary is left";

    ASSERT_TRUE(Record(file, 10).first);
    EXPECT_EQ(Bytes(file).size(), 44u + 8000 * 2 * 2);

    const auto [closed, error] = Record("/dev/full", 20);
    EXPECT_FALSE(closed);
    EXPECT_EQ(error, "No space left on device");
}

}  // namespace
}  // namespace ls::test
