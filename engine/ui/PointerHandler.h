#pragma once
// What a component implements to receive pointer events from the UI system. An event goes to the
// first object, from the element that was hit up through its parents, with a component that
// declares the event in pointerEvents(), and there to every such component, in component order
// (a button that also pops and clicks has several). A handler may stop the ones after it.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

struct PointerEvent {
  Vec2 position;              // screen pixels, bottom-left origin, y up
  Vec2 pressPosition;         // where the pointer went down
  Vec2 delta;                 // movement since the last frame
  GameObject* hit = nullptr;  // the element under the pointer

  // Set through StopPropagation, read by the UI system between handlers.
  mutable bool stopped = false;

  // Keeps this event from the handlers after the caller on the same object.
  void StopPropagation() const { stopped = true; }
};

class PointerHandler {
 public:
  enum Events : std::uint32_t {
    kEnter = 1 << 0,
    kExit = 1 << 1,
    kDown = 1 << 2,
    kUp = 1 << 3,
    kClick = 1 << 4,
    kBeginDrag = 1 << 5,
    kDrag = 1 << 6,
    kEndDrag = 1 << 7,
  };

  virtual ~PointerHandler() = default;
  virtual std::uint32_t pointerEvents() const = 0;

  virtual void OnPointerEnter(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace engine
