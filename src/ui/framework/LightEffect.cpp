/*
 * Measures the light and its parent on each enable, then loops a sequence that waits, slides the
 * light across and waits again.
 */
#include "ui/framework/LightEffect.h"

#include <cmath>
#include <numbers>

#include "core/ChildPaths.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTweens.h"

namespace {
constexpr const char* kLightPath = "Light";
}  // namespace

void LightEffect::OnEnable() {
  lightSequence.Kill();
  engine::Transform* lightTransform = ChildPaths::Find(transform(), kLightPath);
  auto* light =
      lightTransform ? lightTransform->gameObject().GetComponent<engine::UiRect>() : nullptr;
  engine::Transform* parent = transform().parent();
  auto* parentRect = parent ? parent->gameObject().GetComponent<engine::UiRect>() : nullptr;
  // Without the child or either rectangle no sequence is built, and the light stays where it is.
  if (!light || !parentRect) return;
  // The sizes come from a layout; one made now sees what is on screen.
  if (engine::UiSystem::exists()) engine::UiSystem::current().Layout();
  float w = light->rect().width, h = light->rect().height;
  float theta = (360 - lightTransform->eulerAngles().z) * std::numbers::pi_v<float> / 180;
  // For z from 270 to 360 degrees the tilted light spans w * cos + h * sin horizontally; half of
  // that plus half the parent's width puts it just outside. Untilted, with w 100 and a parent 300
  // wide, startX is -200 and the sweep ends at 200.
  float startX = -(w * std::cos(theta) + h * std::sin(theta) + parentRect->rect().width) / 2;
  light->anchoredPosition.x = startX;
  lightSequence = engine::Sequence::Create();
  lightSequence.AppendInterval(1)
      .Append(engine::TweenAnchorPosX(*light, -startX, 0.75f).SetEase(engine::Ease::Linear))
      .AppendInterval(1);
  lightSequence.SetLoops(-1, engine::LoopType::Restart).SetUpdate(true).SetTarget(this);
}

ENGINE_REGISTER_COMPONENT(LightEffect)
