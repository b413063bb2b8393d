#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Process.h"

namespace ls::test {
namespace {

using nlohmann::json;

TEST(TrafficReport, ARideCountsItsTrafficAndTheSpawnerStaysOffInDriveTypeThree) {
    struct Row {
        int driveType;
        bool spawnedTraffic;
    };
    for (Row row : {Row{0, true}, Row{3, false}}) {
        SCOPED_TRACE(row.driveType);
        TempDir data;
        ASSERT_EQ(RunGame({"prefs", "set", "SelectedDriveType", "int", std::to_string(row.driveType),
                           "--data-dir", data.path().string()})
                      .exitCode,
                  0);
        ProcessResult r = RunGame({"--headless", "--scene", "Level1", "--seconds", "30", "--autopilot",
                                   "--data-dir", data.path().string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json traffic = json::parse(r.out)["traffic"];
        int64_t spawned = traffic["spawned"], removed = traffic["removed"], live = traffic["live"];
        EXPECT_EQ(live, spawned - removed);
        EXPECT_GE(traffic["peak_live"].get<int64_t>(), live);
        EXPECT_GT(removed, 0) << "cars left behind are removed";
        // cars removed because they touched another car, among those removed
        const int64_t vanished = traffic["vanished"];
        EXPECT_GE(vanished, 0);
        EXPECT_LE(vanished, removed);
        // the road's own parked cars and groups come in every drive type; the spawner's copies only
        // where it runs
        EXPECT_EQ(spawned > 100, row.spawnedTraffic) << spawned;
    }
}

}  // namespace
}  // namespace ls::test
