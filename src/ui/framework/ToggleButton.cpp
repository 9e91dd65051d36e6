/*
 * Keeps the on flag and the child objects that display it in step: SetState updates both, and a
 * press reaches it through Toggle. Setup happens once, in Start or in the first SetState,
 * whichever comes first.
 */
#include "ui/framework/ToggleButton.h"

#include "core/ChildPaths.h"
#include "engine/core/GameObject.h"
#include "ui/framework/AnimatedUiElement.h"

namespace {

// Child paths of the two faces, as the templates lay them out.
constexpr const char* kOn = "On";
constexpr const char* kOff = "Off";

engine::GameObject* Child(const engine::Component& c, const char* name) {
  engine::Transform* t = ChildPaths::Find(c.transform(), name);
  return t ? &t->gameObject() : nullptr;
}

template <class T>
T* ChildComponent(const engine::Component& c, const char* name) {
  engine::GameObject* child = Child(c, name);
  return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace

void ToggleButton::Start() {
  if (!initialized) Initialize();
}

void ToggleButton::Initialize() {
  // Set before anything else, because the SetState call below would otherwise enter Initialize
  // again without end.
  initialized = true;
  button = GetComponent<engine::Button>();
  onBase = Child(*this, kOn);
  offBase = Child(*this, kOff);
  toggle = ChildComponent<engine::UiRect>(*this, "Toggle");
  text = ChildComponent<engine::Text>(*this, "Text");
  SetState(true);
  if (button) button->AddListener([this] { Toggle(); });
}

void ToggleButton::SetState(bool isOn) {
  // A caller may set the state before Start has run; initializing here first keeps the later Start
  // from resetting it to on.
  if (!initialized) Initialize();
  on = isOn;
  if (onBase) onBase->SetActive(on);
  if (offBase) offBase->SetActive(!on);
  if (engine::UiRect* knob = toggle.get()) {
    // Equal anchors pin the knob to one edge; the offset then brings it 20 units inward, x = -20
    // from the right or 20 from the left.
    knob->anchorMin = knob->anchorMax = {on ? 1.0f : 0.0f, 0.5f};
    knob->anchoredPosition.x = on ? -20.0f : 20.0f;
  }
  if (engine::Text* label = text.get()) {
    if (auto* rect = label->GetComponent<engine::UiRect>()) {
      rect->anchorMin.x = rect->anchorMax.x = on ? 0.0f : 1.0f;
      rect->anchoredPosition.x = on ? 32.0f : -37.5f;
    }
    label->text = on ? "ON" : "OFF";
  }
}

void ToggleButton::Toggle() {
  SetState(!on);
  if (auto* animated = GetComponent<AnimatedUiElement>()) animated->OnToggle();
}

ENGINE_REGISTER_COMPONENT(ToggleButton)
