#pragma once

namespace ls {

/// The `lanesprinter` command: plays the game, runs headless rides, reads and writes player data.
/// Returns the process exit status: 0 done, 1 failed (bad content, unwritable report), 2 bad usage,
/// 3 the player's data could not be opened or saved.
int RunCommandLine(int argc, char** argv);

}  // namespace ls
