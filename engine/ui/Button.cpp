/*
 * Turns pointer events into a tint on a graphic and calls to the click listeners. Changes to
 * interactable_ and pressed_ end in RefreshLook, which derives the tint from both flags and the
 * opacity groups above.
 */
#include "engine/ui/Button.h"

#include "engine/assets/FieldCodec.h"

#include "engine/core/GameObject.h"
#include "engine/ui/OpacityGroup.h"

namespace engine {

void Button::Reflect(Fields<Button>& f) {
  f.Add("interactable", &Button::interactable_)
      .Add("targetGraphic", &Button::targetGraphic)
      .Add("normalColor", &Button::normalColor)
      .Add("pressedColor", &Button::pressedColor)
      .Add("disabledColor", &Button::disabledColor);
}
ENGINE_REGISTER_COMPONENT(Button)

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  // Without this the pressed tint would come back if the button became interactable again before
  // the pointer went up.
  if (!interactable) pressed_ = false;
  RefreshLook();
}

bool Button::IsInteractable() const {
  return interactable_ && OpacityGroup::AllowsInteraction(*gameObject());
}

void Button::Click() {
  // A listener may remove listeners or destroy the button: run a copy.
  std::vector<std::function<void()>> listeners = listeners_;
  for (auto& fn : listeners) fn();
}

void Button::OnPointerDown(const PointerEvent&) {
  pressed_ = IsInteractable();
  RefreshLook();
}

void Button::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  RefreshLook();
}

void Button::OnPointerClick(const PointerEvent&) {
  // Checked here because Click itself runs the listeners even when the button is not interactable.
  if (IsInteractable()) Click();
}

void Button::RefreshLook() {
  Graphic* graphic = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
  if (!graphic) return;
  graphic->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

}  // namespace engine
