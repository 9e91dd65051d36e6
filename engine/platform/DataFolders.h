#pragma once
// Where the app keeps its files: the persistent data folder (saves, stored settings, downloads,
// screenshots) and the read-only streaming assets shipped with the app.
//
// Set them once at start-up (the game's --data-dir and --assets-dir) before any file work:
// queued file writes read them from worker threads.
#include <string>

namespace engine {

class DataFolders {
 public:
  // Default: $XDG_DATA_HOME/stickman-army, or ~/.local/share/stickman-army.
  static const std::string& persistent();
  static void setPersistent(std::string folder);
  // Default: the compiled-in assets root.
  static const std::string& streamingAssets();
  static void setStreamingAssets(std::string folder);
};

}  // namespace engine
