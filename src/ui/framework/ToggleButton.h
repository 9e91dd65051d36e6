#pragma once
// An on/off switch: the children "On" and "Off" show the state, the knob "Toggle" jumps to the
// right (on) or left (off) edge and the label "Text" reads "ON" or "OFF". Each press flips it
// and wobbles the element. Screens that store a preference add their own click handler to the
// same button and set the state when they open.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

class ToggleButton : public engine::Component {
  ENGINE_COMPONENT(ToggleButton)
 public:
  engine::Ref<engine::Button> button;
  bool initialized = false;
  bool on = false;
  engine::Ref<engine::GameObject> onBase;
  engine::Ref<engine::GameObject> offBase;
  engine::Ref<engine::UiRect> toggle;
  engine::Ref<engine::Text> text;

  void Start() override;
  void SetState(bool isOn);
  bool IsOn() const { return on; }
  void Toggle();

 private:
  void Initialize();
};
