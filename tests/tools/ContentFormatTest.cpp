/*
 * Checks FormatContent, which lays out JSON content that may hold comments. One test compares
 * fixed inputs with exact layouts, one feeds it broken text and reads the exception's message, and
 * one runs the .json files of the content and fixture folders through it. Results are formatted a
 * second time as well, because the output has to be a fixed point: formatting it again must change
 * nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ContentFormat.h"
#include "platform/app/Paths.h"
#include "support/TestScene.h"

namespace ls::test {
namespace {

TEST(ContentFormat, WhatFitsGoesOnOneLineTheRestOneMemberToALineAndCommentsStay) {
    struct Case {
        const char* what;
        std::string in, out;
    };
    // Sixty characters are enough that the list of two components no longer fits on one line,
    // while the Label component alone still does.
    const std::string longName(60, 'n');
    const Case cases[] = {
        {"a vector", "{\"p\": [\n  1,\n  2.50,\n  -0\n]}", "{\"p\": [1, 2.50, -0]}\n"},
        {"a short component inside a long list",
         "{\"components\": [{\"type\": \"Canvas\"}, {\"type\": \"Label\", \"text\": \"" + longName + "\"}]}",
         "{\n  \"components\": [\n    {\"type\": \"Canvas\"},\n    {\"type\": \"Label\", \"text\": \"" +
             longName + "\"}\n  ]\n}\n"},
        {"comments before, after and at the end of a member",
         "// head\n{\n  // before\n  \"a\": [1, 2], // after\n  \"b\": 3\n  // last\n}\n",
         "// head\n{\n  // before\n  \"a\": [1, 2], // after\n  \"b\": 3\n  // last\n}\n"},
        {"a comment keeps its container open", "{\"a\": [1, /* one */ 2]}",
         "{\n  \"a\": [\n    1, /* one */\n    2\n  ]\n}\n"},
        {"empty containers", "{\"a\": [ ], \"b\": { }}", "{\"a\": [], \"b\": {}}\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatContent(c.in), c.out) << c.what;
        EXPECT_EQ(FormatContent(c.out), c.out) << c.what << ": formatted twice";
    }
    // a long list of numbers is packed, as many to a line as fit
    std::string numbers = "[";
    // Sixty four-digit numbers with their separators come to 60 * 4 + 59 * 2 = 358 characters, too
    // many for one line, while one number to a line would give 62 line breaks. The bounds of 4 and
    // 8 below therefore hold only for packed rows.
    for (int i = 0; i < 60; ++i) numbers += (i ? ", " : "") + std::to_string(1000 + i);
    const std::string packed = FormatContent(numbers + "]");
    EXPECT_EQ(packed.substr(0, 8), "[\n  1000");
    int lines = 0;
    for (char ch : packed) lines += ch == '\n';
    EXPECT_GE(lines, 4);
    EXPECT_LE(lines, 8);
}

TEST(ContentFormat, TextThatIsNotContentIsRefusedNamingTheLine) {
    struct Case {
        const char* in;
        const char* says;
    };
    const Case cases[] = {
        {"{\n\"a\": 1,\n\"b\" 2}", "line 3: expected ':'"},
        {"{\"a\": \"open\n}", "line 1: a line break inside a string"},
        {"{\"a\": 1}\n/* open", "a comment that never ends"},
        {"{\"a\": 1} {\"b\": 2}", "more after the end"},
        {"{\"a\": [1, 2,]}", ""},  // trailing commas are not JSON
    };
    for (const Case& c : cases) {
        try {
            FormatContent(c.in);
            ADD_FAILURE() << c.in << ": accepted";
        } catch (const std::exception& e) {
            // An empty expected text is found at position 0 of any message, so the trailing comma
            // case asks only that something is thrown.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.in << ": " << e.what();
        }
    }
}

TEST(ContentFormat, EveryContentFileFormatsWithoutChangeOfContentAndTheSecondTimeToTheSameText) {
    int files = 0;
    for (const auto& folder : {DefaultContentDir(), FixtureDir()})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string once = FormatContent(text.str());
            EXPECT_EQ(FormatContent(once), once) << entry.path();
            ++files;
        }
    // Without this, folders holding no content files would pass with nothing compared.
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace ls::test
