#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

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
  // The absolute values keep the size positive when a sprite is mirrored by swapping its uv ends.
  return {std::abs(uv.z - uv.x) * static_cast<float>(texture->width()),
          std::abs(uv.w - uv.y) * static_cast<float>(texture->height())};
}

namespace sprites {
namespace {

// Negative distances lie inside the shape: -0.5 and below give 255, 0 gives 128, and 0.5 and above
// give 0.
std::uint8_t Coverage(float signedDistance) {
  // Half a pixel of ramp on each side of the edge keeps the outline smooth.
  float a = std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(std::lround(a * 255));
}

TexturePtr WhiteShape(int size, float radius, float inset) {
  return std::make_shared<Texture>(
      size, size, [size, radius, inset](std::vector<std::uint8_t>& px) {
        float half = static_cast<float>(size) / 2;
        std::size_t i = 0;
        for (int y = 0; y < size; ++y) {
          for (int x = 0; x < size; ++x, i += 4) {
            // Distance to a rounded square of the given corner radius, centred in the texture.
            Vec2 p(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
            Vec2 q = glm::abs(p) - Vec2(half - inset - radius);
            float d =
                glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = Coverage(d);
          }
        }
        return true;
      });
}

}  // namespace

Sprite RoundedRect(float radius) {
  static std::map<int, TexturePtr> cache;
  // The rounded radius is the cache key, so 9.6 and 10.2 share one texture, 22 pixels wide with
  // borders of 10.
  int r = std::clamp(static_cast<int>(std::lround(radius)), 1, 128);
  TexturePtr& texture = cache[r];
  int size = 2 * r + 2;  // two pixels of flat middle to stretch
  if (!texture) texture = WhiteShape(size, static_cast<float>(r), 0);
  float b = static_cast<float>(r);
  return {texture, {0, 0, 1, 1}, {b, b, b, b}, 1};
}

Sprite Circle() {
  // Half the size, 64, less inset 1 and radius 63 leaves no straight edge, so the rounded square
  // becomes a disc. The inset leaves room for the smooth edge inside the texture.
  static TexturePtr texture = WhiteShape(128, 63, 1);
  return {texture, {0, 0, 1, 1}, {0, 0, 0, 0}, 1};
}

bool IsSafeAssetPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  std::size_t start = 0;
  // Whole path parts are compared, so "a/../b" is refused but "a..b" is not. Running up to and
  // including the size also covers an empty last part, as in "a/".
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
  // One texture per file, however many images show it, for as long as one of them lives.
  static std::map<std::string, std::weak_ptr<Texture>> loaded;
  std::string file = AssetFile(assetPath);
  std::weak_ptr<Texture>& cached = loaded[file];
  if (TexturePtr texture = cached.lock()) return texture;
  // Only the header is read now; the pixels are decoded when the texture is first uploaded.
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(file.c_str(), &w, &h, &channels)) {
    Log::Error("Texture \"" + assetPath + "\" could not be read");
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(w, h, [file, w, h](std::vector<std::uint8_t>& px) {
    int fw = 0, fh = 0, fc = 0;
    unsigned char* data = stbi_load(file.c_str(), &fw, &fh, &fc, 4);
    bool ok = data && fw == w && fh == h;
    if (ok) std::copy(data, data + px.size(), px.begin());
    stbi_image_free(data);
    if (!ok) Log::Error("Texture file " + file + " could not be decoded");
    return ok;
  });
  cached = texture;
  QueueForUpload(texture);
  return texture;
}

}  // namespace sprites
}  // namespace engine
