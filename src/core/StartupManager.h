#pragma once
// The start of a run: once the preferences are there, sets the frame rate and rendering
// defaults, queues the tweening, shader and memory-collection loading steps, and hands over to
// the scene transition.
#include <functional>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class StartupManager : public engine::Component {
  ENGINE_COMPONENT(StartupManager)
 public:
  static constexpr const char* TWEEN_STEP_NAME = "TweenSystem";
  static constexpr int MIN_TARGET_FRAME_RATE = 60;
  static constexpr int TWEEN_CAPACITY = 400;
  static constexpr int SEQUENCE_CAPACITY = 150;

  static inline bool initialized = false;
  static bool IsInitialized() { return initialized; }

  // The player's settings, which the start-up waits for: the persistence layer's Preferences
  // loads them on creation and then sets itself here.
  static inline engine::Ref<engine::Component> settings;

  // Asset path of the default shader collection; empty for none.
  std::string shaderVariantCollection;
  // Compiles one shader collection ahead of play; set by the renderer, absent in headless runs.
  static inline std::function<void(const std::string&)> warmUpShaders;

  static void Reflect(engine::Fields<StartupManager>& f);
  void Start() override;

 private:
  engine::Routine StartupSequence();
  static void ApplyRenderingDefaults();
  void QueueLoadingSteps();
  static void WarmUp(const std::string& collection);
};
