/*
 * Checks the table of quality levels and the static settings that choose from it. The table must
 * never get cheaper as the level rises, and a switch made without the expensive changes must leave
 * part of the old level in force. The settings are shared by the whole process, so the order of
 * the calls matters.
 */
#include <gtest/gtest.h>

#include "platform/render/Quality.h"

namespace ls {
namespace {

// Only the draw distance has to grow at every step; the other values may stay level but not drop.
TEST(Quality, LevelsGrowFromFastestToFinest) {
    for (int level = 1; level < kQualityLevelCount; ++level) {
        const QualityLevel& lower = QualityLevelAt(level - 1);
        const QualityLevel& higher = QualityLevelAt(level);
        EXPECT_GT(higher.drawDistance, lower.drawDistance) << level;
        EXPECT_GE(higher.pixelLightCount, lower.pixelLightCount) << level;
        EXPECT_GE(higher.msaa, lower.msaa) << level;
        EXPECT_GE(higher.resolutionScale, lower.resolutionScale) << level;
        EXPECT_GE(higher.shadows, lower.shadows) << level;
    }
    // the levels a fresh install and the settings panel use stay cheap
    for (int level : {0, 1, 2}) {
        EXPECT_EQ(QualityLevelAt(level).msaa, 0);
        EXPECT_FALSE(QualityLevelAt(level).shadows);
    }
    // Compares addresses: an index out of range is clamped to the nearest end and gives that very
    // entry.
    EXPECT_EQ(&QualityLevelAt(-3), &QualityLevelAt(0));
    EXPECT_EQ(&QualityLevelAt(9), &QualityLevelAt(kQualityLevelCount - 1));
}

TEST(Quality, CheapSwitchKeepsAntialiasingAndAFullSwitchTakesIt) {
    // Sets a known starting point, since the settings outlive a single test.
    QualitySettings::SetLevel(0);
    QualitySettings::SetLevel(5, false);
    EXPECT_EQ(QualitySettings::level(), 5);
    EXPECT_EQ(QualitySettings::current().msaa, QualityLevelAt(0).msaa);
    // the picture's size stays, and with it how it is stretched
    EXPECT_EQ(QualitySettings::current().resolutionScale, QualityLevelAt(0).resolutionScale);
    EXPECT_EQ(QualitySettings::current().sharpStretch, QualityLevelAt(0).sharpStretch);
    EXPECT_EQ(QualitySettings::current().drawDistance, QualityLevelAt(5).drawDistance);
    QualitySettings::SetLevel(5, true);
    EXPECT_EQ(QualitySettings::current().msaa, QualityLevelAt(5).msaa);
    EXPECT_EQ(QualitySettings::current().sharpStretch, QualityLevelAt(5).sharpStretch);
    QualitySettings::SetPixelLightCount(0);
    EXPECT_EQ(QualitySettings::current().pixelLightCount, 0);
    // A light count set by hand lasts only until the next SetLevel.
    QualitySettings::SetLevel(0);
    EXPECT_EQ(QualitySettings::current().pixelLightCount, QualityLevelAt(0).pixelLightCount);
}

}  // namespace
}  // namespace ls
