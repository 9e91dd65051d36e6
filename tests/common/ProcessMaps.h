#pragma once
// Whether a shared library is mapped into this process now, by a part of its file name
// ("libavcodec"). Loading on first use is checked with it.
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace testing_support {

inline bool LibraryMapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(name) != std::string::npos) return true;
  }
  return false;
}

// Unloading may happen on a thread of its own: waits up to a few seconds for the state.
inline bool LibraryMappedBecomes(const std::string& name, bool mapped) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (LibraryMapped(name) != mapped) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace testing_support
