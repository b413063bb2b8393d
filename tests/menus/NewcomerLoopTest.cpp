#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Process.h"
#include "support/TempDir.h"

namespace ls::test {
namespace {

using nlohmann::json;

// The loop a newcomer rides, played by a script against the whole game from its start screen: the
// garage, a bike bought and chosen, the time trial bought, the two-way road, a ride to its end, Exit
// back to the garage with the ride's coins, and the same ride again with the same choices.
TEST(NewcomerLoop, StartGarageBuyRideResultGarageAndTheSameRideAgain) {
    TempDir data;
    data.Write("loop.txt", R"(# the newcomer's loop
at 1 press GARAGE
at 2 press >
at 3 press BUY
at 4 press BACK
at 5 press RIDE
at 6 press TimeTrial
at 7 press BUY
at 8 press NEXT
at 9 press TwoWay
at 10 press Start
at 120 press EXIT
at 122 press RIDE
at 123 press NEXT
at 124 press Start
at 130 quit
)");
    ASSERT_EQ(
        RunGame({"prefs", "set", "Dollars", "int", "25000", "--data-dir", data.path().string()}).exitCode, 0);
    ProcessResult r = RunGame({"--headless", "--seconds", "200", "--autopilot", "--script",
                               (data.path() / "loop.txt").string(), "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json report = json::parse(r.out);
    EXPECT_TRUE(report["script_failure"].is_null()) << report["script_failure"];
    EXPECT_EQ(report["scenes"], json::array({"Start", "Garage", "Level1", "Garage", "Level1"}));
    const json& after = report["prefs_after"];
    // the second bike and the time trial are owned and chosen, the two-way road too
    EXPECT_EQ(after["Bike1"], 3);
    EXPECT_EQ(after["CurrentBike"], 1);
    EXPECT_EQ(after["DriveType2"], 3);
    EXPECT_EQ(after["SelectedDriveType"], 2);
    EXPECT_EQ(after["WayID"], 1);
    EXPECT_EQ(report["bike"]["name"], "Racer_2(Clone)") << "the same ride again, on the bike bought";
    // the first start adds its 500, the bike and the time trial cost 15000 and 10000, and the first
    // ride, which ended, paid what its result showed; the second is still going
    ASSERT_EQ(report["rides"], 2);
    const int paid = report["ride_list"][0]["coins"];
    EXPECT_TRUE(report["ride_list"][0]["ended"].get<bool>());
    EXPECT_GT(paid, 0);
    EXPECT_EQ(after["Dollars"], 25000 + 500 - 15000 - 10000 + paid);
}

}  // namespace
}  // namespace ls::test
