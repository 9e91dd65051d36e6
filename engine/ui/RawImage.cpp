/*
 * Draws a texture, or the part picked by uvRect, as a single quad over the rectangle. Awake loads
 * texturePath only when code has not already supplied textureRef, which the drawing and scale
 * queries then use.
 */
#include "engine/ui/RawImage.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldCodec.h"

#include "engine/ui/Sprite.h"

namespace engine {

void RawImage::Reflect(Fields<RawImage>& f) {
  ReflectGraphic(f);
  f.Add("texturePath", &RawImage::texturePath).Add("uvRect", &RawImage::uvRect);
}
ENGINE_REGISTER_COMPONENT(RawImage)

void RawImage::Awake() {
  if (!textureRef && !texturePath.empty()) textureRef = sprites::LoadTexture(texturePath);
}

float RawImage::TexelScale(const Rect& rect, float unitsToPixels) const {
  if (!textureRef) return 0;
  // A negative uvRect size mirrors the picture, so only its magnitude counts; the floor of one
  // texel prevents division by zero. Half of a 256-texel width counts as 128.
  float texelsX = std::max(std::abs(uvRect.z) * static_cast<float>(textureRef->width()), 1.0f);
  float texelsY = std::max(std::abs(uvRect.w) * static_cast<float>(textureRef->height()), 1.0f);
  return unitsToPixels * std::max(std::abs(rect.width) / texelsX, std::abs(rect.height) / texelsY);
}

void RawImage::Populate(UiMesh& mesh, const Rect& rect) {
  Vec2 p0(rect.x, rect.y), p1(rect.x + rect.width, rect.y + rect.height);
  // The bottom of the rectangle shows the bottom of the uv rectangle.
  mesh.AddQuad(p0, p1, {uvRect.x, uvRect.y + uvRect.w}, {uvRect.x + uvRect.z, uvRect.y});
}

}  // namespace engine
