/*
 * Window events and scripted input are delivered first, so the Input::BeginFrame call that follows
 * can take in both for the same frame.
 */
#include "engine/platform/InputSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

namespace engine {

void InputSystem::BeginFrame() {
  if (window_) window_->PumpEvents();
  if (script_) script_->FeedDue(Time::frameCount());
  Input::BeginFrame();
}

}  // namespace engine
