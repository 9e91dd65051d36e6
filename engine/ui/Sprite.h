#pragma once
// A sprite: a region of a texture with nine-slice borders, and the procedural sprites the UI
// uses without any image file (a rounded rectangle, a circle), made once and shared.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
  TexturePtr texture;       // null: plain white
  Vec4 uv{0, 0, 1, 1};      // u0, v0 (top), u1, v1 (bottom); texture rows run top first
  Vec4 border{0, 0, 0, 0};  // left, bottom, right, top, in texture pixels
  float pixelsPerUnit = 1;  // texture pixels per UI unit (for the borders)

  Vec2 PixelSize() const;
};

namespace sprites {
// A white rounded rectangle whose corners have the given radius in pixels (1..128), sliced.
Sprite RoundedRect(float radius);
// A white disc, smooth at the edge.
Sprite Circle();
// A texture read from a PNG under the assets root; null with an error logged when it cannot be
// read or the path leaves the assets root.
TexturePtr LoadTexture(const std::string& assetPath);
// Whether an asset path stays inside the assets root (relative, no "..").
bool IsSafeAssetPath(const std::string& path);
std::string AssetFile(const std::string& assetPath);
}  // namespace sprites

}  // namespace engine
