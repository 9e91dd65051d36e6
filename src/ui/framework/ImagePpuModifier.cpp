/*
 * Gives the image an altered copy of its sprite as an override and takes the override away on
 * destruction. The copy is changed, not the image's own sprite. A filled createdSprite records
 * that the swap was made and prevents a second one.
 */
#include "ui/framework/ImagePpuModifier.h"

#include "engine/assets/FieldCodec.h"
#include "engine/ui/Image.h"

void ImagePpuModifier::Reflect(engine::Fields<ImagePpuModifier>& f) {
  f.Add("ppuScale", &ImagePpuModifier::ppuScale);
}

void ImagePpuModifier::SetPpuScale(float scale) {
  ppuScale = scale;
  MakeSprite();
}

float ImagePpuModifier::GetPpu() const {
  auto* image = GetComponent<engine::Image>();
  // A sprite of 100 pixels per unit with a scale of 2 gives 200; without an image the bare scale
  // is returned.
  return image ? image->sprite().pixelsPerUnit * ppuScale : ppuScale;
}

void ImagePpuModifier::MakeSprite() {
  auto* image = GetComponent<engine::Image>();
  if (createdSprite || !image) return;
  engine::Sprite sprite = image->sprite();  // same texture, rectangle and border
  sprite.pixelsPerUnit *= ppuScale;
  createdSprite = sprite;
  image->SetOverrideSprite(sprite);
}

void ImagePpuModifier::OnDestroy() {
  // If no copy was made here, an override on the image came from elsewhere and is kept.
  if (!createdSprite) return;
  if (auto* image = GetComponent<engine::Image>()) image->SetOverrideSprite(std::nullopt);
  createdSprite.reset();
}

ENGINE_REGISTER_COMPONENT(ImagePpuModifier)
