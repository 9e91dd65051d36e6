#pragma once
// The game executable's command line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct LaunchOptions {
  bool help = false;
  bool headless = false;
  std::int64_t frames = -1;  // quit after this many frames; -1: no limit
  double seconds = -1;       // quit after this much game-loop time; -1: no limit
  float dt = 1.0f / 60.0f;   // frame time of headless runs
  std::string dataDir;       // the persistent data folder; default: the user's data directory
  std::string assetsDir;     // the folder every asset is read from; default: DefaultAssetsDir()
  bool traceEvents = false;
  std::string screenshotPath;
  std::int64_t atFrame = -1;
  bool autoplay = false;
  bool watch = false;             // print what a play-tester looks for (fights, falls)
  std::vector<std::string> exec;  // console lines, in order
  bool demo = false;              // the renderer's demo scene instead of the game
  float notch = 0;                // simulated top inset of the safe area, in window pixels
  // Simulated rounded corners and home bar: insets left, top, right, bottom, in window pixels.
  float safeArea[4] = {0, 0, 0, 0};
  int windowWidth = 0;            // the window's size; 0: the reference size fitted to the display
  int windowHeight = 0;
  bool vsync = true;         // off: frames as fast as they can be made
  std::string frameLogPath;  // a line per drawn frame: its times and what it drew
};

struct ParseResult {
  LaunchOptions options;
  std::string error;  // one line; empty when the command line is good
};

// Parses the arguments after the program name.
ParseResult ParseLaunchOptions(const std::vector<std::string_view>& args);
// The default persistent data folder: $XDG_DATA_HOME/StickmanArmy or
// ~/.local/share/StickmanArmy.
std::string DefaultDataDir();
// The assets shipped beside the executable ("assets" in its folder, as an install lays them out),
// else the source tree's assets the build was made from.
std::string DefaultAssetsDir(const std::string& executableFolder);
// The folder of the running executable; empty when it cannot be found.
std::string ExecutableFolder();
const char* UsageText();

}  // namespace game
