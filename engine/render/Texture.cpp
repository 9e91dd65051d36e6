/*
 * New textures start as transparent black. SetPixel ignores coordinates outside the image and
 * leaves the version alone, so edits after an upload need MarkDirty.
 */
#include "engine/render/Texture.h"

namespace engine {

Texture::Texture(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}

void Texture::SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // In a texture 32 wide, pixel (1, 2) starts at byte (2 * 32 + 1) * 4 = 260.
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)) *
                  4;
  pixels_[i] = r;
  pixels_[i + 1] = g;
  pixels_[i + 2] = b;
  pixels_[i + 3] = a;
}

}  // namespace engine
