#pragma once
// Runs the game: makes the data folder, the runtime and the engine systems (a window and the
// GL renderer, or the null back ends of a headless run), boots the game and runs the frame loop
// until quit, --frames or --seconds.
#include "LaunchOptions.h"

namespace game {

// Returns the process exit status: 0, or 1 after a one-line error on stderr.
int RunGame(const LaunchOptions& options);

}  // namespace game
