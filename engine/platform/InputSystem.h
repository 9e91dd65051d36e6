#pragma once
// Starts every frame: delivers the window's events (when there is a window) and the scripted
// input due at this frame (tests, autoplay), then makes this frame's input state.
#include "engine/core/Runtime.h"

namespace engine {

class Window;
class ScriptedInput;

class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(Window* window = nullptr) : window_(window) {}
  void setScript(ScriptedInput* script) { script_ = script; }
  void BeginFrame() override;
  int order() const override { return -100; }

 private:
  Window* window_;
  ScriptedInput* script_ = nullptr;
};

}  // namespace engine
