#pragma once
// The registry of ad zone ids the manager knows.
#include <functional>
#include <string>
#include <vector>

class AdZone {
 public:
  std::string Id;
  std::function<bool()> ShouldAutoLoad;  // may be empty

  // Defined out of the class: the class is incomplete inside it, which clang refuses.
  static std::vector<AdZone> zones;

  // An id already registered is left as it is.
  static void Add(const std::string& id, std::function<bool()> shouldAutoLoad = {});
  static const AdZone* Get(const std::string& id);
  static bool Exists(const std::string& id) { return Get(id) != nullptr; }
};
