#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ls {

/// The game's version text, e.g. "0.1.0".
const char* VersionText();
/// The commit the build was configured from (git's short hash), or "unknown" outside a git checkout.
const char* CommitText();
/// The libraries the game runs on with the versions it runs with, in a fixed order: SDL, Bullet,
/// OpenAL, SQLite and curl. SDL, OpenAL, SQLite and curl are asked at run time; Bullet keeps its
/// version in its headers only, so it is the one the game was built against.
std::vector<std::pair<std::string, std::string>> LibraryVersions();
/// The platform the game runs on, e.g. "Linux".
const char* PlatformName();
/// Seconds since the process started (taken when the game's code first runs), for start-up figures.
double SecondsSinceProcessStart();

}  // namespace ls
