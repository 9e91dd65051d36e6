/*
 * Turns the launch options into a running scene: the demo alone, or the game with its traces,
 * console lines, bot and watcher set up before StartGame.
 */
#include "BootGame.h"

#include <iostream>

#include "DemoScene.h"
#include "audio/SfxManager.h"
#include "core/App.h"
#include "core/EventManager.h"
#include "core/LaunchCommands.h"
#include "devtools/AutoplayBot.h"
#include "devtools/PlayWatch.h"
#include "engine/platform/Haptics.h"
#include "game/LevelWiring.h"

namespace game {

void BootGame(const LaunchOptions& options) {
  // The demo returns first, so --trace-events, --exec, --autoplay and --watch have no effect with
  // it.
  if (options.demo) {
    BuildDemoScene();
    return;
  }
  if (options.traceEvents) {
    EventManager::SetTrace(&std::cout);
    engine::Haptics::SetTrace(&std::cout);
    SfxManager::SetTrace(&std::cout);
  }
  InstallLevelWiring();
  LaunchCommands::Schedule(options.exec);
  if (options.autoplay) AutoplayBot::Create();
  if (options.watch) PlayWatch::Create();
  StartGame();
}

}  // namespace game
