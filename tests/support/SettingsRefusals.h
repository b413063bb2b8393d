#pragma once

// Malformed build settings files and the one line each must be refused with.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "data/BuildSettings.h"
#include "platform/core/FieldValues.h"
#include "platform/core/Json.h"

namespace ls::test {

/// A settings file's text and what its refusal must say: the message, read as "settings.json".
struct SettingsRefusal {
    const char* file;
    const char* message;
};

/// Each file is refused by the settings reader with one line that holds its message.
inline void ExpectEachRefused(std::span<const SettingsRefusal> cases) {
    for (const SettingsRefusal& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            BuildSettings::Read(Json::parse(c.file), "settings.json");
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

}  // namespace ls::test
