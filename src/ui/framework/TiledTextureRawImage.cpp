/*
 * Sets the width of the raw image's uv rect from the element's laid-out proportions, leaving its
 * uv height as it is.
 */
#include "ui/framework/TiledTextureRawImage.h"

#include "engine/ui/RawImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

void TiledTextureRawImage::SizeToParent(float /*unused*/) {
  auto* image = GetComponent<engine::RawImage>();
  auto* rect = GetComponent<engine::UiRect>();
  if (!image || !rect) return;
  // Layout runs first so that the size read below is the current one.
  if (engine::UiSystem::exists()) engine::UiSystem::current().Layout();
  float width = rect->rect().width, height = rect->rect().height;
  if (height <= 0) return;
  float uvHeight = image->uvRect.w;
  // A 400 by 100 element with uv height 1 gets 400 / 100 * 0.5 = 2 repetitions.
  image->uvRect.z = width / height * 0.5f * uvHeight;
}

ENGINE_REGISTER_COMPONENT(TiledTextureRawImage)
