#pragma once
// Finding a screen's parts by child path, as its template lays them out, and
// the few things every screen does to them. A part that the template lacks
// reads as null and is skipped, so a layout change never crashes a screen.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"
#include "ui/screens/CommonUiConfig.h"

class ScreenParts {
 public:
  // The common screens' configuration; a new asset's defaults when the scene
  // sets none.
  static const CommonUiConfig& Config();

  static engine::GameObject* Child(const engine::Component& owner, std::string_view path);
  static engine::GameObject* Child(engine::GameObject* parent, std::string_view path);
  template <class T>
  static T* Get(engine::GameObject* parent, std::string_view path) {
    engine::GameObject* child = Child(parent, path);
    return child ? child->GetComponent<T>() : nullptr;
  }

  static void SetText(engine::GameObject* parent, std::string_view path, const std::string& text);
  static void SetActive(engine::GameObject* object, bool active);
  // Scales a banner in from nothing over `seconds`, ease-in-quad, on unscaled
  // time.
  static void PopIn(engine::GameObject* banner, float seconds, engine::Vec3 from = {0, 0, 0});
  // Binds a button's clicks to one handler, replacing what the template bound.
  template <class F>
  static void Bind(engine::GameObject* button, F handler) {
    auto* b = button ? button->GetComponent<engine::Button>() : nullptr;
    if (!b) return;
    b->RemoveAllListeners();
    b->AddListener(std::move(handler));
  }
  static void SetInteractable(engine::GameObject* button, bool interactable);
  // The screen point of an element's centre (for particles that start from it).
  static engine::Vec3 Position(engine::GameObject* element);
};
