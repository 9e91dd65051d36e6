/*
 * Fills the slider list and the value list once at start. The callbacks look up the camera and the
 * gem manager each time they run, so they hold no pointer that could outlive a scene.
 */
#include "devtools/DevToolsDefaults.h"

#include <cstdio>

#include "devtools/DDebug.h"
#include "devtools/TunableManager.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "progression/GemManager.h"

ENGINE_REGISTER_COMPONENT(DevToolsDefaults)

void DevToolsDefaults::Start() {
  // Without a tunable manager the sliders are left out, but the live values are still added.
  if (TunableManager* tunables = TunableManager::instance) {
    tunables->AddTunable(
        "Time scale", [](float v) { engine::Time::setTimeScale(v); }, engine::Time::timeScale(), 0,
        3);
    tunables->AddTunable(
        "Camera field of view",
        [](float v) {
          if (engine::Camera* camera = engine::Camera::main()) camera->fieldOfView = v;
        },
        60, 30, 90);
  }
  DDebug::AddDynamicLog([] {
    return "Gems " + std::to_string(GemManager::instance ? GemManager::instance->GetGemCount() : 0);
  });
  DDebug::AddDynamicLog(
      [] {
        char text[32];
        // snprintf cuts the text to the 32-byte buffer, so a huge time can't overrun it.
        std::snprintf(text, sizeof text, "Time %.1f s", engine::Time::time());
        return std::string(text);
      },
      {0.6f, 0.9f, 1, 1});
}
