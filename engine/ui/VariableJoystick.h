#pragma once
// The on-screen joystick. Its own rectangle is the touch area (give it a raycast-target graphic,
// transparent if need be); "Background" is the ring and its child "Handle" the knob.
//   Fixed:    the ring stays where it is laid out.
//   Floating: the ring appears where the pointer goes down and hides on release.
//   Dynamic:  as Floating, and the ring follows a pointer that pulls beyond its range.
// The deflection is the pointer's offset from the ring's centre over the ring's radius, at most 1
// in length, and 0 inside the dead zone; the handle shows it, times handleRange.
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class JoystickType : std::uint8_t { Fixed, Floating, Dynamic };
enum class AxisOptions : std::uint8_t { Both, Horizontal, Vertical };

class VariableJoystick : public Component, public PointerHandler {
  ENGINE_COMPONENT(VariableJoystick)
 public:
  JoystickType joystickType = JoystickType::Floating;
  AxisOptions axisOptions = AxisOptions::Both;
  float handleRange = 1;
  float deadZone = 0;
  float moveThreshold = 1;  // Dynamic: how far past the ring the pointer pulls it along
  Ref<UiRect> background;
  Ref<UiRect> handle;

  static void Reflect(Fields<VariableJoystick>& f);

  float Horizontal() const { return axisOptions == AxisOptions::Vertical ? 0 : input_.x; }
  float Vertical() const { return axisOptions == AxisOptions::Horizontal ? 0 : input_.y; }
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }

  void Start() override;
  std::uint32_t pointerEvents() const override { return kDown | kUp | kDrag | kBeginDrag; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override { Follow(e.position); }
  void OnPointerUp(const PointerEvent& e) override;

 private:
  void Follow(Vec2 screen);
  void ShowBackground(bool shown);
  void RelayoutBackground();
  Vec2 input_{0, 0};
};

}  // namespace engine
