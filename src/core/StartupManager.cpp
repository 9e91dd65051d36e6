/*
 * Start launches a coroutine that looks for the settings once a frame, then sets the frame pacing,
 * queues the loading steps and asks for the game scene, in that order. The initialized flag turns
 * true only once that request has returned.
 */
#include "core/StartupManager.h"

#include <algorithm>
#include <vector>

#include "core/App.h"
#include "core/ResourceManager.h"
#include "core/SceneTransitionManager.h"
#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenSystem.h"

void StartupManager::Reflect(engine::Fields<StartupManager>& f) {
  f.Add("shaderVariantCollection", &StartupManager::shaderVariantCollection);
}

void StartupManager::Start() {
  StartRoutine(StartupSequence());
}

engine::Routine StartupManager::StartupSequence() {
  while (!settings) co_await engine::EndOfFrame{};
  ApplyRenderingDefaults();
  QueueLoadingSteps();
  SceneTransitionManager::instance->TransitionFromStartupSceneToGameScene();
  initialized = true;
}

// Flat ambient lighting is the renderer's only mode, so only the frame pacing is set here.
void StartupManager::ApplyRenderingDefaults() {
  // The refresh rate can raise the target but not take it below the minimum: 50 Hz gives max(60,
  // 50) = 60, 120 Hz gives 120.
  engine::Time::setTargetFrameRate(std::max(MIN_TARGET_FRAME_RATE, engine::Screen::refreshRate()));
  engine::Time::setVSyncCount(1);
}

void StartupManager::QueueLoadingSteps() {
  ResourceManager& resources = *ResourceManager::instance;
  resources.AddToLoadingQueue(
      [] {
        // Sized up front so that play never grows the tween pools.
        if (engine::TweenSystem::exists()) {
          engine::TweenSystem::current().SetCapacity(TWEEN_CAPACITY, SEQUENCE_CAPACITY);
        }
      },
      TWEEN_STEP_NAME);
  if (!shaderVariantCollection.empty()) {
    // Captures the path by value and calls a static method, so the step doesn't need this
    // component alive when it runs.
    resources.AddToLoadingQueue([collection = shaderVariantCollection] { WarmUp(collection); },
                                "Default Shader variants");
  }
  std::vector<std::string> additional = App::GetAdditionalShaderVariantCollections();
  if (!additional.empty()) {
    // The copy matters: the local vector is gone once this method returns.
    resources.AddToLoadingQueue(
        [additional] {
          for (const std::string& collection : additional) WarmUp(collection);
        },
        "Additional Shader variants");
  }
  resources.AddToLoadingQueue([] { engine::Assets::ReleaseUnused(); }, "Garbage collection");
}

void StartupManager::WarmUp(const std::string& collection) {
  // Calling an empty std::function throws, so without a renderer the queued step does nothing.
  if (warmUpShaders) warmUpShaders(collection);
}

ENGINE_REGISTER_COMPONENT(StartupManager)
