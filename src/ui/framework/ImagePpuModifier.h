#pragma once
// Rescales an image's sprite density: before the first frame it draws the image with a copy of
// its sprite whose pixels per unit are scaled by ppuScale. The copy is made once; it goes when
// the component does.
#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

class ImagePpuModifier : public engine::Component {
  ENGINE_COMPONENT(ImagePpuModifier)
 public:
  float ppuScale = 1;
  std::optional<engine::Sprite> createdSprite;

  static void Reflect(engine::Fields<ImagePpuModifier>& f);

  // Takes effect only while no sprite has been made.
  void SetPpuScale(float scale);
  float GetPpu() const;

  void Start() override { MakeSprite(); }
  void OnDestroy() override;

 private:
  void MakeSprite();
};
