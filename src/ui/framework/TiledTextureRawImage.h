#pragma once
// Tiles a raw image's texture along an element of any width: each repetition covers a length of
// twice the element's height (for a uv height of 1).
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class TiledTextureRawImage : public engine::Component {
  ENGINE_COMPONENT(TiledTextureRawImage)
 public:
  void OnEnable() override { SizeToParent(0); }
  // Fits the tiling to the element's current size; the argument is not used.
  void SizeToParent(float unused);
};
