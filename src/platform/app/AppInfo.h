#pragma once

namespace ls {

/// The game's version text, e.g. "0.1.0".
const char* VersionText();
/// The platform the game runs on, e.g. "Linux".
const char* PlatformName();
/// Seconds since the process started (taken when the game's code first runs), for start-up figures.
double SecondsSinceProcessStart();

}  // namespace ls
