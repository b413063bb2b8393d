/*
 * Checks how the ads section of the settings is read: the shipped file has one, a file may leave
 * it out, and a malformed one is refused with an exact message.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/BuildSettings.h"
#include "platform/core/Json.h"
#include "support/SettingsRefusals.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

TEST(AdSettings, TheShippedFileHasAnAdNetworkThatNeedsTheNetwork) {
    TestScene scene;
    const AdSettings& ads = BuildSettings::Of(scene->content())->ads;
    EXPECT_TRUE(ads.present);
    // Compares the length alone, so a failure prints a number and not the key.
    EXPECT_EQ(ads.appKey.size(), 8u);
    EXPECT_TRUE(ads.requireNetwork);
    EXPECT_GT(ads.fillRate, 0);
}

TEST(AdSettings, AFileWithoutTheSectionHasNoAdNetwork) {
    // Leaving the section out is allowed, but an empty section is not: "ads": {} is refused below
    // for its missing key.
    EXPECT_FALSE(BuildSettings::Read(Json::parse("{}"), "settings.json").ads.present);
}

TEST(AdSettings, ABadValueIsRefusedWithOneLineThatNeverRepeatsTheKey) {
    // A wrong key is described by its length. The first bad string has 10 characters; the second
    // has the right 8 but ends in z, which is not a hexadecimal digit, so its message goes on
    // after the count.
    const SettingsRefusal cases[] = {
        {R"({"ads": []})", "settings.json: field 'ads': expected an object"},
        {R"({"ads": {}})", "settings.json: field 'ads.appKey': missing"},
        {R"({"ads": {"appKey": 5}})", "settings.json: field 'ads.appKey': expected 8 hexadecimal characters"},
        {R"({"ads": {"appKey": "5f3c9a1e77"}})",
         "settings.json: field 'ads.appKey': expected 8 hexadecimal characters, got 10 characters"},
        {R"({"ads": {"appKey": "5f3c9a1z"}})",
         "settings.json: field 'ads.appKey': expected 8 hexadecimal characters, got 8 characters that"},
        {R"({"ads": {"appKey": "5f3c9a1e", "fillRate": 1.5}})",
         "settings.json: field 'ads.fillRate': expected a number from 0.0 to 1.0, got 1.5"},
        {R"({"ads": {"appKey": "5f3c9a1e", "latency": -1}})", "settings.json: field 'ads.latency': expected"},
        {R"({"ads": {"appKey": "5f3c9a1e", "videoSeconds": "5"}})",
         "settings.json: field 'ads.videoSeconds': expected a number, got \"5\""},
        {R"({"ads": {"appKey": "5f3c9a1e", "requireNetwork": 0}})",
         "settings.json: field 'ads.requireNetwork': expected true or false"},
        {R"({"ads": {"appKey": "5f3c9a1e", "fill": 1}})", "settings.json: field 'ads.fill': unknown key"},
    };
    ExpectEachRefused(cases);
}

}  // namespace
}  // namespace ls::test
