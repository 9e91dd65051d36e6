/*
 * Keeps an on/off state, flipped by clicks or set by code, and mirrors it in the check graphic's
 * enabled flag. Both routes use SetIsOn, which updates state and graphic before calling listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/FieldCodec.h"

#include "engine/core/GameObject.h"
#include "engine/ui/OpacityGroup.h"

namespace engine {

void Toggle::Reflect(Fields<Toggle>& f) {
  f.Add("isOn", &Toggle::isOn_)
      .Add("interactable", &Toggle::interactable)
      .Add("checkGraphic", &Toggle::checkGraphic);
}
ENGINE_REGISTER_COMPONENT(Toggle)

void Toggle::SetIsOn(bool on, bool notify) {
  bool changed = on != isOn_;
  isOn_ = on;
  RefreshCheck();
  if (!changed || !notify) return;
  // Iterating over a copy keeps the loop valid if a listener adds another.
  std::vector<std::function<void(bool)>> listeners = listeners_;
  for (auto& fn : listeners) fn(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (interactable && OpacityGroup::AllowsInteraction(*gameObject())) SetIsOn(!isOn_);
}

void Toggle::RefreshCheck() {
  if (Graphic* check = checkGraphic.get()) check->setEnabled(isOn_);
}

}  // namespace engine
