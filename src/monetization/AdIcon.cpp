/*
 * Chooses at Start which decoration the button shows, its image or its child text; SetIconActive
 * can switch them later.
 */
#include "monetization/AdIcon.h"

#include "core/App.h"
#include "core/ChildPaths.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void AdIcon::Start() {
  SetIconActive(App::GetTargetStore() != App::Store::GOOGLE_PLAY);
}

namespace {
constexpr const char* kTextPath = "Text";
}  // namespace

// The two are opposites; one that is missing is skipped.
void AdIcon::SetIconActive(bool active) {
  if (auto* image = GetComponent<engine::Image>()) image->setEnabled(active);
  if (engine::Transform* text = ChildPaths::Find(transform(), kTextPath))
    text->gameObject().SetActive(!active);
}

ENGINE_REGISTER_COMPONENT(AdIcon)
