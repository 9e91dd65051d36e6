/*
 * Implements the null-tolerant lookups and small changes that screens make to their parts. Lookups
 * by path go through Child to ChildPaths, and a null result makes the setters do nothing.
 */
#include "ui/screens/ScreenParts.h"

#include "core/ChildPaths.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/UiRect.h"
#include "ui/screens/CommonUi.h"

const CommonUiConfig& ScreenParts::Config() {
  // Static, so the returned reference stays valid after the call when no CommonUi instance exists.
  static const CommonUiConfig defaults;
  return CommonUi::instance ? CommonUi::instance->Config() : defaults;
}

engine::GameObject* ScreenParts::Child(const engine::Component& owner, std::string_view path) {
  return Child(owner.gameObject(), path);
}

engine::GameObject* ScreenParts::Child(engine::GameObject* parent, std::string_view path) {
  return ChildPaths::FindObject(parent, path);
}

void ScreenParts::SetText(engine::GameObject* parent, std::string_view path,
                          const std::string& text) {
  if (auto* label = Get<engine::Text>(parent, path)) label->text = text;
}

void ScreenParts::SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

void ScreenParts::PopIn(engine::GameObject* banner, float seconds, engine::Vec3 from) {
  if (!banner) return;
  engine::Transform& t = banner->transform();
  // Ends tweens held on the banner before its rotation and scale are reset, so that a repeated
  // call starts again from `from`.
  engine::Tween::Kill(banner);
  t.setLocalEulerAngles({0, 0, 0});
  t.setLocalScale(from);
  engine::TweenScale(t, engine::Vec3(1, 1, 1), seconds)
      .SetEase(engine::Ease::InQuad)
      .SetUpdate(true);
}

void ScreenParts::SetInteractable(engine::GameObject* button, bool interactable) {
  if (auto* b = button ? button->GetComponent<engine::Button>() : nullptr) {
    b->SetInteractable(interactable);
  }
}

engine::Vec3 ScreenParts::Position(engine::GameObject* element) {
  auto* rect = element ? element->GetComponent<engine::UiRect>() : nullptr;
  // A missing element or one without a UiRect yields the origin, which a caller can't tell from a
  // real point there.
  if (!rect) return {0, 0, 0};
  engine::Vec2 p = rect->LocalToScreen({0, 0});
  return {p.x, p.y, 0};
}
