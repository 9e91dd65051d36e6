#pragma once
// A raw image: a whole texture (or a part of it given by uvRect) drawn over the rectangle, such
// as a video frame or a render target.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)
 public:
  std::string texturePath;  // a PNG under the assets root; empty: set in code
  Vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in uv space; v runs down the texture
  TexturePtr textureRef;    // run time

  static void Reflect(Fields<RawImage>& f);
  void Awake() override;
  void Populate(UiMesh& mesh, const Rect& rect) override;
  TexturePtr texture() const override { return textureRef; }
  float TexelScale(const Rect& rect, float unitsToPixels) const override;
};

}  // namespace engine
