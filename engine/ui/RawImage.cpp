#include "engine/ui/RawImage.h"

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

void RawImage::Populate(UiMesh& mesh, const Rect& rect) {
  Vec2 p0(rect.x, rect.y), p1(rect.x + rect.width, rect.y + rect.height);
  // The bottom of the rectangle shows the bottom of the uv rectangle.
  mesh.AddQuad(p0, p1, {uvRect.x, uvRect.y + uvRect.w}, {uvRect.x + uvRect.z, uvRect.y});
}

}  // namespace engine
