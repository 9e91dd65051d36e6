/*
 * Answers from a process-wide set of package names that starts empty, so a name counts as
 * installed from SetInstalled(name, true) until SetInstalled(name, false) or Reset.
 */
#include "engine/platform/InstalledApps.h"

#include <set>

namespace engine {

namespace {
std::set<std::string>& installed() {
  static std::set<std::string> apps;
  return apps;
}
}  // namespace

bool InstalledApps::IsInstalled(const std::string& packageName) {
  return installed().contains(packageName);
}

void InstalledApps::SetInstalled(const std::string& packageName, bool isInstalled) {
  if (isInstalled) {
    installed().insert(packageName);
  } else {
    installed().erase(packageName);
  }
}

void InstalledApps::Reset() {
  installed().clear();
}

}  // namespace engine
