/*
 * Works out how many screen pixels one UI unit covers, derives the canvas size in units from it,
 * and keeps the root listed in UiRoots while enabled. The factor is computed from the current
 * screen size on each call, so no stored value goes stale.
 */
#include "engine/ui/UiRoot.h"

#include "engine/assets/FieldCodec.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"

ENGINE_ENUM_NAMES(engine::ScaleMode, {"ConstantPixelSize", engine::ScaleMode::ConstantPixelSize},
                  {"ScaleWithScreen", engine::ScaleMode::ScaleWithScreen})

namespace engine {

void UiRoot::Reflect(Fields<UiRoot>& f) {
  f.Add("scaleMode", &UiRoot::scaleMode)
      .Add("referenceResolution", &UiRoot::referenceResolution)
      .Add("matchWidthOrHeight", &UiRoot::matchWidthOrHeight)
      .Add("constantScale", &UiRoot::constantScale)
      .Add("sortOrder", &UiRoot::sortOrder)
      .Add("overrideSorting", &UiRoot::overrideSorting);
}
ENGINE_REGISTER_COMPONENT(UiRoot)

float UiRoot::ScaleFactorFor(Vec2 screen) const {
  // Sizes of zero or less come here too, as their ratios and logarithms would be unusable.
  if (scaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 ||
      referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) {
    return constantScale > 0 ? constantScale : 1;
  }
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float logWidth = std::log2(screen.x / referenceResolution.x);
  float logHeight = std::log2(screen.y / referenceResolution.y);
  // Blending logarithms lets opposite ratios cancel: twice the width and half the height at match
  // 0.5 give 1, where a plain average gives 1.25.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float UiRoot::scaleFactor() const {
  return ScaleFactorFor(
      {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Vec2 UiRoot::canvasSize() const {
  return Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
         scaleFactor();
}

bool UiRoot::nested() const {
  Transform* parent = transform().parent();
  // Starting at the parent stops this root from finding itself.
  return parent && parent->gameObject().GetComponentInParent<UiRoot>() != nullptr;
}

void UiRoot::OnEnable() {
  UiRoots::Add(*this);
}
void UiRoot::OnDisable() {
  UiRoots::Remove(*this);
}

}  // namespace engine
