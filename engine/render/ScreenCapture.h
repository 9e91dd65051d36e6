#pragma once
// Writes RGBA pixels to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ScreenCapture {
 public:
  // rgba holds width * height * 4 bytes, rows top first. Returns false with the reason in error.
  static bool WritePng(const std::string& path, int width, int height,
                       const std::vector<std::uint8_t>& rgba, std::string& error);
};

}  // namespace engine
