#pragma once
// A texture: RGBA8 pixels kept on the CPU side, uploaded by the renderer when first drawn or
// after a change. Font atlases, procedural sprites and render targets are all textures.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture {
 public:
  Texture(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  std::vector<std::uint8_t>& pixels() { return pixels_; }  // width * height * 4, rows top first
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
  // Marks the pixels changed; the renderer uploads them again before the next draw.
  void MarkDirty() { ++version_; }
  std::uint64_t version() const { return version_; }

  bool linearFilter = true;
  bool repeat = false;

  // Renderer-side state; opaque to everyone else.
  unsigned gpuId = 0;
  std::uint64_t gpuVersion = 0;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
