/*
 * Holds two folder paths as function-local statics, each given its default on first use and
 * replaceable through its setter. The setters trim trailing slashes. The getters return references
 * to the stored strings, so a later set changes what an earlier caller still refers to.
 */
#include "engine/platform/DataFolders.h"

#include <cstdlib>
#include <utility>

namespace engine {
namespace {

// Without a trailing separator, so that folder + "/" + path has no empty step.
std::string Normalised(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string DefaultPersistent() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // An empty variable counts as unset, here and for HOME below, where the current directory is the
  // last resort.
  if (dataHome && *dataHome) return Normalised(dataHome) + "/stickman-army";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/stickman-army";
}

std::string& Persistent() {
  static std::string folder = DefaultPersistent();
  return folder;
}

std::string& StreamingAssets() {
  static std::string folder = Normalised(GAME_ASSETS_DIR);
  return folder;
}

}  // namespace

const std::string& DataFolders::persistent() {
  return Persistent();
}

void DataFolders::setPersistent(std::string folder) {
  Persistent() = Normalised(std::move(folder));
}

const std::string& DataFolders::streamingAssets() {
  return StreamingAssets();
}

void DataFolders::setStreamingAssets(std::string folder) {
  StreamingAssets() = Normalised(std::move(folder));
}

}  // namespace engine
