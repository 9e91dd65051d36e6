#include "BootGame.h"

#include "DemoScene.h"

namespace game {

void BootGame(const LaunchOptions& options) {
  if (options.demo) BuildDemoScene();
}

}  // namespace game
