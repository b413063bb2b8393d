/*
 * Runs the game as a child process with --screenshot and judges the PNG and the JSON report it
 * leaves. Screenshot puts the picture, the report and the data folder into one TempDir; ReadPng
 * and ReadJson load them, and the colour and brightness helpers turn pixels into numbers that can
 * be compared with limits. A NoDisplay guard is made before the child starts, because the child
 * inherits the environment. The remaining tests check the stored quality setting and the ways a
 * run is refused or fails.
 */
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>

#include "platform/core/Json.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

/// Runs with no display at all, as on a build machine: the variables are put back afterwards.
class NoDisplay {
  public:
    NoDisplay() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // Copied before unsetenv, which may make the pointer from getenv invalid. An entry is
            // pushed for an unset variable too, so that saved_ and kNames keep the same indexes.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~NoDisplay() {
        // A variable that was not set before has no saved value and is left unset.
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
    }

  private:
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::optional<std::string>> saved_;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Rows follow each other from the top with 4 bytes to a pixel: at width 320, pixel (5, 2)
    // starts at (2 * 320 + 5) * 4 = 2580. There is no range check, so callers keep x and y inside
    // the picture.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

std::optional<Picture> ReadPng(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    // The last argument asks for 4 channels whatever the file has, which is what the offsets in At
    // rely on; channels receives the file's own count and is not used.
    uint8_t* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return std::nullopt;
    // The pixels are copied into the vector so that stb's buffer can be freed here.
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

std::size_t DistinctColours(const Picture& p) {
    std::set<uint32_t> colours;
    // Packs red, green and blue into one number, so (255, 128, 0) becomes 0xFF8000. Alpha is left
    // out: pixels that differ only in it count as one colour.
    for (std::size_t i = 0; i < p.rgba.size(); i += 4)
        colours.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
    return colours.size();
}

Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    // The false turns exceptions off, so a missing or broken file gives a discarded value here
    // instead of a throw.
    return Json::parse(in, nullptr, false);
}

ProcessResult Screenshot(const TempDir& dir, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--screenshot", (dir.path() / "ride.png").string(),
                                     "--data-dir",   (dir.path() / "data").string(),
                                     "--report",     (dir.path() / "report.json").string()};
    // The extra options go after the fixed ones; the tests find the results under the fixed names
    // ride.png and report.json in dir.
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args);
}

TEST(Screenshot, WithNoDisplayARideIsRenderedToAPngOfTheAskedSize) {
    NoDisplay noDisplay;
    TempDir dir;
    ProcessResult run =
        Screenshot(dir, {"--frames", "3", "--size", "320x180", "--autopilot", "--quality", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::optional<Picture> picture = ReadPng(dir.path() / "ride.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 320);
    EXPECT_EQ(picture->height, 180);
    EXPECT_GT(DistinctColours(*picture), 10u) << "one flat colour";
    const Json report = ReadJson(dir.path() / "report.json");
    // The defaults given to value() are ones the checks reject, so a field missing from the report
    // fails the test. For quality that has to be -1, since 0 is a real level.
    EXPECT_EQ(report.value("frames", 0), 3);
    EXPECT_EQ(report.value("quality", -1), 2);
    EXPECT_EQ(report.value("video_driver", std::string()), "offscreen");
    EXPECT_GT(report.value("first_frame_seconds", 0.0), 0.0);
}

TEST(Screenshot, TheSameOptionsGiveTheSamePicture) {
    NoDisplay noDisplay;
    // Two folders, so the second run cannot pick up anything the first one stored.
    TempDir a, b;
    for (const TempDir* dir : {&a, &b})
        ASSERT_EQ(Screenshot(*dir, {"--frames", "30", "--size", "160x90", "--autopilot"}).exitCode, 0);
    EXPECT_EQ(ReadPng(a.path() / "ride.png")->rgba, ReadPng(b.path() / "ride.png")->rgba);
}

std::size_t DistinctColoursIn(const Picture& p, int x0, int y0, int x1, int y1) {
    // The right and bottom edges, x1 and y1, are not included, and the rectangle must lie within
    // the picture.
    std::set<uint32_t> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
        }
    return colours.size();
}

// What a player sees of a ride: the ride's display over the 3D picture, its speed read-out in the lower
// right, and, once the scene content draws the road, its grey in the lower middle in a picture of many
// colours.
TEST(Screenshot, ARideShowsTheSpeedLabelAndTheRoadInTheLowerMiddle) {
    NoDisplay noDisplay;
    TempDir dir;
    ASSERT_EQ(Screenshot(dir, {"--frames", "60", "--size", "640x360", "--autopilot"}).exitCode, 0);
    std::optional<Picture> picture = ReadPng(dir.path() / "ride.png");
    ASSERT_TRUE(picture);
    const int w = picture->width, h = picture->height;
    // At 640x360 this is x from 480 to 635 and y from 288 to 355. A plain patch of background
    // would have few colours; the smooth edges of drawn text add many.
    EXPECT_GT(DistinctColoursIn(*picture, w * 3 / 4, h * 4 / 5, w - 4, h - 4), 20u) << "no speed label";

    const Json report = ReadJson(dir.path() / "report.json");
    EXPECT_GT(report.value("draw_calls", 0), 0);
    EXPECT_GT(DistinctColours(*picture), 500u);
    // asphalt in the lower middle: most of it dark to middle grey, hardly any tint (lane lines, the
    // bike and traffic cover some of it)
    int grey = 0, all = 0;
    // Every second pixel both ways is enough: rows 288 to 340 and columns 192 to 446 give 27 * 128
    // = 3456 samples.
    for (int y = h * 4 / 5; y < h * 19 / 20; y += 2)
        for (int x = w * 3 / 10; x < w * 7 / 10; x += 2, ++all) {
            const uint8_t* p = picture->At(x, y);
            const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
            // A small spread between the channels means little tint. (90, 95, 100) has a spread of
            // 10 and counts; a white line at (230, 230, 230) is too bright, and a black pixel too
            // dark.
            if (high - low < 40 && high > 25 && high < 190) ++grey;
        }
    // More than half must be grey, which is at least 1729 of the 3456 samples.
    EXPECT_GT(grey * 2, all) << grey << " of " << all << " pixels are road grey";
}

/// The mean of the red, green and blue of the pixels in that rectangle, 0 to 255.
double MeanBrightness(const Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count) {
            const uint8_t* c = p.At(x, y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
        }
    // An empty rectangle gives 0 instead of a division by zero.
    return count ? sum / count : 0;
}

// The night level reads as night beside the first level's midday: a sky and city far darker above, and
// still a road to see in the lower middle, with lit windows and lamps among many colours.
TEST(Screenshot, TheNightLevelIsDarkAboveWithTheRoadStillInSight) {
    NoDisplay noDisplay;
    std::optional<Picture> pictures[2];
    const char* const levels[] = {"Level1", "Level3"};
    for (int i = 0; i < 2; ++i) {
        // Each level gets its own data folder, which lasts for one round of the loop; the picture
        // is therefore read into memory before the round ends.
        TempDir dir;
        ASSERT_EQ(
            Screenshot(dir, {"--scene", levels[i], "--frames", "60", "--size", "640x360", "--autopilot"})
                .exitCode,
            0);
        pictures[i] = ReadPng(dir.path() / "ride.png");
        ASSERT_TRUE(pictures[i]);
    }
    const Picture& day = *pictures[0];
    const Picture& night = *pictures[1];
    const int w = night.width, h = night.height;
    // Both pictures were asked for at the same size, so the night's width and height fit the day's
    // as well. The top third is rows 0 to 119.
    const double dayTop = MeanBrightness(day, 0, 0, w, h / 3),
                 nightTop = MeanBrightness(night, 0, 0, w, h / 3);
    // The same rectangle in which the test above looks for asphalt.
    const double nightRoad = MeanBrightness(night, w * 3 / 10, h * 4 / 5, w * 7 / 10, h * 19 / 20);
    std::printf("top: day %.1f, night %.1f; night road %.1f; night colours %zu\n", dayTop, nightTop,
                nightRoad, DistinctColours(night));
    // Compares the two levels with each other: the night's top must have less than half the
    // brightness of the day's.
    EXPECT_LT(nightTop * 2, dayTop) << "the night sky and city are not dark";
    EXPECT_GT(nightRoad, 8.0) << "the road is lost in the dark";
    EXPECT_GT(DistinctColours(night), 500u);
}

TEST(Screenshot, TheStoredQualityIsDrawnAtAndOneOutsideTheLevelsIsSaidAndDrawnAtTheNearest) {
    NoDisplay noDisplay;
    TempDir dir;
    const std::string data = (dir.path() / "data").string();
    struct Case {
        const char* stored;
        int drawn;
        bool warned;
    };
    // The levels run from 0 to 5: a stored 9 is drawn at 5 and -1 at 0, both with a warning, while
    // 3 is used as it is and without one.
    for (const Case& c : {Case{"3", 3, false}, Case{"9", 5, true}, Case{"-1", 0, true}}) {
        ASSERT_EQ(RunGame({"prefs", "set", "Quality", "int", c.stored, "--data-dir", data}).exitCode, 0);
        // With - as the report's name the JSON goes to standard output, so run.out can be parsed
        // as a whole, and the warning arrives separately in run.err.
        ProcessResult run = RunGame({"--screenshot", (dir.path() / "q.png").string(), "--frames", "1",
                                     "--size", "64x64", "--data-dir", data, "--report", "-"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Json::parse(run.out, nullptr, false).value("quality", -1), c.drawn) << c.stored;
        // Compares two truths, so a warning for a valid level fails as much as a missing one for 9
        // or -1.
        EXPECT_EQ(run.err.find("\"Quality\"") != std::string::npos, c.warned) << run.err;
    }
}

TEST(Screenshot, WithoutADisplayTheGameSaysHowToRideOrRenderAndFails) {
    NoDisplay noDisplay;
    TempDir dir;
    ProcessResult run = RunGame({"--data-dir", dir.path().string()});
    EXPECT_EQ(run.exitCode, 1);
    // One line break means that the advice is a single line, with no further errors behind it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const char* part : {"no display", "--headless", "--screenshot"})
        EXPECT_NE(run.err.find(part), std::string::npos) << part << " not in: " << run.err;
}

TEST(Screenshot, BadPictureOptionsAreRefusedBeforeAnythingRuns) {
    // Covers values out of range, such as quality 6 just above the highest level, options that do
    // not go together, and picture options without --screenshot. Each case has at least two words,
    // which the message below relies on when it prints args[1].
    const std::vector<std::vector<std::string>> cases = {
        {"--screenshot", "x.png", "--size", "10x10"},
        {"--screenshot", "x.png", "--size", "1280"},
        {"--screenshot", "x.png", "--size", "1280x720x3"},
        {"--screenshot", "x.png", "--quality", "6"},
        {"--screenshot", "x.png", "--frames", "0"},
        {"--screenshot", "x.png", "--fps-cap", "30"},
        {"--screenshot", "x.png", "--headless", "--seconds", "1"},
        {"--headless", "--seconds", "1", "--size", "320x200"},
        {"--frames", "10"},
        {"--fps-cap", "0"},
        {"--screenshot", ""},
    };
    for (const auto& args : cases) {
        ProcessResult run = RunGame(args);
        EXPECT_EQ(run.exitCode, 2) << args[0] << " " << args[1] << ": " << run.err;
        EXPECT_NE(run.err.find("see lanesprinter --help"), std::string::npos) << run.err;
    }
}

TEST(Screenshot, APictureThatCannotBeWrittenFailsWithOneLine) {
    NoDisplay noDisplay;
    TempDir dir;
    // The folder named missing is not created, so the options are valid and the failure comes from
    // writing the file. That is why the code is 1 and not the 2 of a bad command line.
    ProcessResult run = RunGame({"--screenshot", (dir.path() / "missing" / "ride.png").string(), "--frames",
                                 "1", "--size", "64x64", "--data-dir", (dir.path() / "data").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write the picture"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
}  // namespace ls::test
