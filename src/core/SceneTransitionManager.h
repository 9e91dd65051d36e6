#pragma once
// Scene flow behind a full-screen fading overlay: the start-up transition (loading queue,
// loading screen, background load of the game scene, activation behind the opaque overlay,
// PreInit and Init), restarts of the game scene (End, PreInit, Init) and custom transitions.
// Memory is collected only at level initialisations, while the overlay hides the world.
#include <functional>
#include <string>

#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

// What puts the overlay on screen: its opacity group, image and UI root. A component on the
// overlay object implements it; without one the overlay's state is kept but not drawn.
class TransitionOverlayView {
 public:
  virtual ~TransitionOverlayView() = default;
  virtual void SetOverlayAlpha(float alpha) = 0;
  virtual void SetOverlayColor(const engine::Color& color) = 0;
  virtual void SetOverlayCanvasEnabled(bool enabled) = 0;
};

class SceneTransitionManager : public engine::Component {
  ENGINE_COMPONENT(SceneTransitionManager)
 public:
  enum class Scene { NONE = 0, STARTUP = 1, GAME = 2 };

  static constexpr float OVERLAY_ALPHA_CHANGE_SPEED = 4.0f;
  static constexpr float LOADING_SCREEN_LOAD_DELAY = 0.15f;
  static constexpr float LOADING_SCREEN_MIN_MAIN_DURATION = 0.1f;
  static constexpr float LOADING_SCREEN_END_DELAY = 0.05f;
  static constexpr int GAME_SCENE_GARBAGE_COLLECT_LOAD_INTERVAL = 2;
  static constexpr float GAME_SCENE_GARBAGE_COLLECTION_INTERVAL = 60.0f;

  static inline ManagerInstance<SceneTransitionManager> instance;

  static std::string GetSceneName(Scene scene);
  static Scene GetSceneByName(const std::string& name);
  static engine::Color GetOverlayStartColor();
  static engine::Color GetOverlayMainColor();

  void TransitionFromStartupSceneToGameScene();
  void RestartGameScene();
  void CustomTransition(std::function<void()> action);

  float GetSceneLoadProgress() const { return sceneLoadProgress; }
  void SetExtraSceneLoadDelay(float delay) { extraSceneLoadDelay = delay; }
  float GetTimeSinceSceneStart() const;
  Scene GetCurrentScene() const { return currentScene; }
  int GetGameSceneLoadCount() const { return gameSceneLoadCount; }
  // How many full memory collections the level initialisations have run.
  int GetGarbageCollectionCount() const { return garbageCollectionCount; }
  float GetOverlayAlpha() const { return overlayAlpha; }
  bool IsOverlayCanvasEnabled() const { return overlayCanvasEnabled; }
  const engine::Color& GetOverlayColor() const { return overlayColor; }

  void FadeOverlay(float targetAlpha, std::function<void()> onEnd = {});
  void SetOverlayColor(const engine::Color& color);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetUpOverlay();
  void UpdateSceneData();
  void CollectGarbageIfDue(float now);
  void SetOverlayAlpha(float alpha);
  void SetOverlayCanvasEnabled(bool enabled);
  engine::Routine StartupTransition();
  engine::Routine LoadGameScene();
  engine::Routine RestartRoutine();
  engine::Routine CustomTransitionRoutine(std::function<void()> action);
  engine::Routine RevealAfterInit();

  float extraSceneLoadDelay = 0;
  float sceneStartTime = 0;
  float lastGarbageCollectionTime = 0;
  float sceneLoadProgress = 0;
  int gameSceneLoadCount = 0;
  int garbageCollectionCount = 0;
  Scene currentScene = Scene::NONE;

  // The overlay starts opaque, so that the loading screen appears out of the background colour.
  float overlayAlpha = 1;
  bool overlayCanvasEnabled = true;
  engine::Color overlayColor = engine::Color::Black();
  engine::Tween overlayTween;
  engine::Ref<engine::Component> overlayView;
};
