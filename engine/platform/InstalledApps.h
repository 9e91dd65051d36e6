#pragma once
// Whether another app is installed. A desktop has none of the phone's apps, and a page may not
// look at them: false on both, unless a test says otherwise.
#include <string>

namespace engine {

class InstalledApps {
 public:
  static bool IsInstalled(const std::string& packageName);
  static void SetInstalled(const std::string& packageName, bool installed);
  static void Reset();
};

}  // namespace engine
