#include "devtools/GrayscaleEffectManager.h"

#include <vector>

#include "devtools/DebugShortcuts.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/GreyscaleEffect.h"
#include "engine/render/RenderRegistry.h"

ENGINE_REGISTER_COMPONENT(GrayscaleEffectManager)

void GrayscaleEffectManager::Start() {
  DebugShortcuts::Add(engine::Key::C, "Toggle grayscale", [this] { Toggle(); });
  engine::CommandRegistry::Add(
      "grayscale", "Toggles grey rendering", [this] { Toggle(); }, "debug", this);
}

void GrayscaleEffectManager::Toggle() {
  grayscale = !grayscale;
  // A copy: adding a component may enable things that touch the live list.
  const std::vector<engine::Camera*> cameras = engine::RenderRegistry::cameras().items();
  for (engine::Camera* camera : cameras) {
    engine::GameObject& object = *camera->gameObject();
    auto* effect = object.GetComponent<engine::GreyscaleEffect>();
    if (grayscale && !effect) {
      object.AddComponent<engine::GreyscaleEffect>()->factor = 1;  // fully grey
    } else if (!grayscale && effect) {
      effect->setEnabled(false);  // stops at once; the component goes at the end of the frame
      engine::Destroy(effect);
    }
  }
}
