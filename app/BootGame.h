#pragma once
// The one hook between the shell and the game: builds the first scene once the runtime and
// the engine systems are up.
#include "LaunchOptions.h"

namespace game {

void BootGame(const LaunchOptions& options);

}  // namespace game
