/*
 * Passes each overlay setting on to the engine component that draws it; a setting whose component
 * or image is absent is dropped without an error.
 */
#include "core/SceneTransitionOverlay.h"

#include "engine/assets/FieldCodec.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/UiRoot.h"

void SceneTransitionOverlay::Reflect(engine::Fields<SceneTransitionOverlay>& f) {
  f.Add("image", &SceneTransitionOverlay::image);
}

void SceneTransitionOverlay::SetOverlayAlpha(float alpha) {
  if (auto* group = GetComponent<engine::OpacityGroup>()) group->alpha = alpha;
}

void SceneTransitionOverlay::SetOverlayColor(const engine::Color& color) {
  if (image) image->color = color;
}

void SceneTransitionOverlay::SetOverlayCanvasEnabled(bool enabled) {
  // Switches the root component, not the game object, so the object's active state is untouched.
  if (auto* root = GetComponent<engine::UiRoot>()) root->setEnabled(enabled);
}

ENGINE_REGISTER_COMPONENT(SceneTransitionOverlay)
