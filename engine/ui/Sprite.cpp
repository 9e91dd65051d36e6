#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>

// Local copy of the decoder, PNG only, so it cannot clash with another module's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {

Vec2 Sprite::PixelSize() const {
  if (!texture) return {1, 1};
  return {std::abs(uv.z - uv.x) * static_cast<float>(texture->width()),
          std::abs(uv.w - uv.y) * static_cast<float>(texture->height())};
}

namespace sprites {
namespace {

std::uint8_t Coverage(float signedDistance) {
  // Half a pixel of ramp on each side of the edge keeps the outline smooth.
  float a = std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(a * 255));
}

TexturePtr WhiteShape(int size, float radius, float inset) {
  auto texture = std::make_shared<Texture>(size, size);
  float half = static_cast<float>(size) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance to a rounded square of the given corner radius, centred in the texture.
      Vec2 p(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
      Vec2 q = glm::abs(p) - Vec2(half - inset - radius);
      float d = glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
      texture->SetPixel(x, y, 255, 255, 255, Coverage(d));
    }
  }
  return texture;
}

}  // namespace

Sprite RoundedRect(float radius) {
  static std::map<int, TexturePtr> cache;
  int r = std::clamp(static_cast<int>(std::lround(radius)), 1, 128);
  TexturePtr& texture = cache[r];
  int size = 2 * r + 2;  // two pixels of flat middle to stretch
  if (!texture) texture = WhiteShape(size, static_cast<float>(r), 0);
  float b = static_cast<float>(r);
  return {texture, {0, 0, 1, 1}, {b, b, b, b}, 1};
}

Sprite Circle() {
  static TexturePtr texture = WhiteShape(128, 63, 1);
  return {texture, {0, 0, 1, 1}, {0, 0, 0, 0}, 1};
}

bool IsSafeAssetPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return path.find(':') == std::string::npos;
}

std::string AssetFile(const std::string& assetPath) {
  return Assets::root() + "/" + assetPath;
}

TexturePtr LoadTexture(const std::string& assetPath) {
  if (!IsSafeAssetPath(assetPath)) {
    Log::Error("Texture path \"" + assetPath + "\" leaves the assets folder");
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(AssetFile(assetPath).c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("Texture \"" + assetPath + "\" could not be read");
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(w, h);
  std::copy(data, data + static_cast<std::size_t>(w) * h * 4, texture->pixels().begin());
  stbi_image_free(data);
  return texture;
}

}  // namespace sprites
}  // namespace engine
