/*
 * Checks that analytics are written only when the desktop mode and a file are both given, by
 * comparing three sets of services.
 */
#include <gtest/gtest.h>

#include "platform/app/SystemServices.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

// Runs one frame with the services in the scene, which gives the callback time to come; -1 means
// that it did not.
int CheckOver(const SystemServices& doors) {
    TestScene scene(FixtureDir(), 1, doors.list());
    int status = -1;
    doors.analytics->CheckDependencies([&](int s) { status = s; });
    scene.Run(1);
    return status;
}

TEST(SystemServices, OnlyTheDesktopWithAnAnalyticsFileWritesAnalyticsAndOnlyThere) {
    TempDir data;
    SystemSetup setup;
    setup.analytics.file = AnalyticsFile(data.path());
    const SystemServices desktop = MakeSystemServices(SystemMode::Desktop, setup);
    EXPECT_EQ(CheckOver(desktop), kAnalyticsAvailable);
    desktop.analytics->LogAppOpen();
    EXPECT_EQ(desktop.analytics->eventsWritten(), 1);
    EXPECT_TRUE(std::filesystem::exists(setup.analytics.file));
    // The first lacks the file and the second has the file but not the mode, so each condition is
    // tested alone.
    for (const SystemServices& other :
         {MakeSystemServices(SystemMode::Desktop), MakeSystemServices(SystemMode::Null, setup)}) {
        EXPECT_EQ(CheckOver(other), kAnalyticsUnavailable);
        other.analytics->LogAppOpen();
        EXPECT_EQ(other.analytics->eventsWritten(), 0);
    }
}

}  // namespace
}  // namespace ls::test
