/*
 * Turns presses and drags into a deflection vector and moves the handle to show it. Unless the
 * type is Fixed, a press first places and shows the ring; press and drag then both end in Follow,
 * which measures the pointer against the ring's rectangle and stores input_. A release zeroes it.
 * Moves of the ring are followed by a new layout, because the measuring relies on the rectangle
 * being current.
 */
#include "engine/ui/VariableJoystick.h"

#include "engine/assets/FieldCodec.h"

#include "engine/core/GameObject.h"

ENGINE_ENUM_NAMES(engine::JoystickType, {"Fixed", engine::JoystickType::Fixed},
                  {"Floating", engine::JoystickType::Floating},
                  {"Dynamic", engine::JoystickType::Dynamic})
ENGINE_ENUM_NAMES(engine::AxisOptions, {"Both", engine::AxisOptions::Both},
                  {"Horizontal", engine::AxisOptions::Horizontal},
                  {"Vertical", engine::AxisOptions::Vertical})

namespace engine {

void VariableJoystick::Reflect(Fields<VariableJoystick>& f) {
  f.Add("joystickType", &VariableJoystick::joystickType)
      .Add("axisOptions", &VariableJoystick::axisOptions)
      .Add("handleRange", &VariableJoystick::handleRange)
      .Add("deadZone", &VariableJoystick::deadZone)
      .Add("moveThreshold", &VariableJoystick::moveThreshold)
      .Add("background", &VariableJoystick::background)
      .Add("handle", &VariableJoystick::handle);
}
ENGINE_REGISTER_COMPONENT(VariableJoystick)

void VariableJoystick::Start() {
  if (joystickType != JoystickType::Fixed) ShowBackground(false);
}

void VariableJoystick::ShowBackground(bool shown) {
  if (background) background->gameObject()->SetActive(shown);
}

void VariableJoystick::OnPointerDown(const PointerEvent& e) {
  if (joystickType != JoystickType::Fixed && background) {
    RelayoutBackground();  // a hidden ring was not laid out
    background->MovePivotTo(e.position);
    ShowBackground(true);
  }
  RelayoutBackground();
  Follow(e.position);
}

// Without a parent that has a UiRect this does nothing, and the ring keeps its last rectangle.
void VariableJoystick::RelayoutBackground() {
  Transform* parent = background ? background->transform().parent() : nullptr;
  auto* parentRect = parent ? parent->gameObject().GetComponent<UiRect>() : nullptr;
  if (parentRect) background->Layout(parentRect->rect(), parentRect->localToScreen());
}

void VariableJoystick::OnPointerUp(const PointerEvent&) {
  input_ = {0, 0};
  if (handle) handle->anchoredPosition = {0, 0};
  if (joystickType != JoystickType::Fixed) ShowBackground(false);
}

void VariableJoystick::Follow(Vec2 screen) {
  if (!background) return;
  Vec2 radius = background->size() / 2.0f;
  // A ring without area would mean dividing by zero below; input_ keeps its last value.
  if (radius.x <= 0 || radius.y <= 0) return;
  // Offset from the ring's centre, in radii.
  Vec2 local = background->ScreenToLocal(screen);
  Vec2 centre(background->rect().x + radius.x, background->rect().y + radius.y);
  Vec2 offset = (local - centre) / radius;
  float length = glm::length(offset);
  // With radius 100, threshold 1 and the pointer 150 units right of centre, length is 1.5: the
  // pull is 50 units and the offset becomes 1.
  if (joystickType == JoystickType::Dynamic && length > moveThreshold) {
    // Pull the ring along so the pointer stays at the threshold.
    Vec2 pull = (offset / length) * (length - moveThreshold) * radius;
    Vec2 ringScreen = background->LocalToScreen(centre + pull);
    background->MovePivotTo(ringScreen);
    RelayoutBackground();
    offset = offset / length * moveThreshold;
    length = moveThreshold;
  }
  // The rest is not rescaled: with deadZone 0.2, a length of 0.19 gives 0 but 0.2 gives 0.2. A
  // zero length never reaches the division, which needs length above 1.
  if (length < deadZone) {
    input_ = {0, 0};
  } else {
    input_ = length > 1 ? offset / length : offset;
  }
  if (handle) handle->anchoredPosition = input_ * radius * handleRange;
}

}  // namespace engine
