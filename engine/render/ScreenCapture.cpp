/*
 * Checks the image size, then lets stb_image_write encode the file.
 */
#include "engine/render/ScreenCapture.h"

#include <stb_image_write.h>

namespace engine {

bool ScreenCapture::WritePng(const std::string& path, int width, int height,
                             const std::vector<std::uint8_t>& rgba, std::string& error) {
  // stb trusts the dimensions, so a short buffer would be read past its end; a 2 by 2 image needs
  // exactly 16 bytes.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "bad image size for " + path;
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace engine
