/*
 * Chooses once, at start, between a button's image and its "Text" child according to the target
 * store; enabling one disables the other, and either may be missing.
 */
#include "monetization/AdIcon.h"

#include "core/App.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void AdIcon::Start() {
  SetIconActive(App::GetTargetStore() != App::Store::GOOGLE_PLAY);
}

void AdIcon::SetIconActive(bool active) {
  if (auto* image = GetComponent<engine::Image>()) image->setEnabled(active);
  if (engine::Transform* text = transform().Find("Text")) text->gameObject().SetActive(!active);
}

ENGINE_REGISTER_COMPONENT(AdIcon)
