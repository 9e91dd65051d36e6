/*
 * Sequences scene changes as coroutines that fade an overlay in, do the disruptive work behind it
 * and fade it out again. Each public transition stops the running routines first, so two sequences
 * do not compete for the overlay. Start-up runs the resource manager's loading queue before the
 * scene load, then shares its last stage with restarts: Init is raised, the level settles and the
 * overlay is faded away. Init also comes back to this class as an event, which restarts the scene
 * clock and may release unused assets. Overlay state is stored here and passed on to a view when
 * one is found.
 */
#include "core/SceneTransitionManager.h"

#include <cmath>
#include <memory>

#include "core/App.h"
#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

using engine::EndOfFrame;
using engine::NextFrame;
using engine::Routine;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using engine::WaitWhile;

namespace {

float RealTimeNow() {
  return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// Transparency is driven separately through SetOverlayAlpha, so a see-through source colour must
// not weaken the overlay.
engine::Color Opaque(engine::Color color) {
  color.a = 1;
  return color;
}

constexpr const char* kStartupSceneName = "StartupScene";
constexpr const char* kGameSceneName = "GameScene";
// A background load reports 0.9 once the scene is built and waits for activation.
constexpr float kSceneBuiltProgress = 0.9f;
// One full fade of the overlay.
constexpr float kFullFadeSeconds = 1.0f / SceneTransitionManager::OVERLAY_ALPHA_CHANGE_SPEED;

}  // namespace

std::string SceneTransitionManager::GetSceneName(Scene scene) {
  switch (scene) {
    case Scene::NONE:
      return "None";
    case Scene::STARTUP:
      return kStartupSceneName;
    case Scene::GAME:
      return kGameSceneName;
  }
  return "undefined";
}

// Unknown names give NONE, which UpdateSceneData handles like the game scene, because it singles
// out only the start-up scene.
SceneTransitionManager::Scene SceneTransitionManager::GetSceneByName(const std::string& name) {
  if (name == kStartupSceneName) return Scene::STARTUP;
  if (name == kGameSceneName) return Scene::GAME;
  return Scene::NONE;
}

// The main camera clears to black; the render module has no camera to ask yet.
// The loading screen appears out of the camera's background, not out of black.
engine::Color SceneTransitionManager::GetOverlayStartColor() {
  const engine::Camera* camera = engine::Camera::main();
  return Opaque(camera ? camera->backgroundColor : engine::Color::Black());
}

engine::Color SceneTransitionManager::GetOverlayMainColor() {
  return Opaque(App::GetTransitionColor());
}

void SceneTransitionManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void SceneTransitionManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SceneTransitionManager::Start() {
  UpdateSceneData();
  SetUpOverlay();
  // A restart keeps the scene loaded, so Init is the signal that a new level begins and the clock
  // must start again.
  EventManager::instance->AddListener<Events::Core::Init>(gameObject(),
                                                          [this] { UpdateSceneData(); });
}

void SceneTransitionManager::SetUpOverlay() {
  engine::GameObject* other = engine::GameObject::Find("Other");
  engine::Transform* child = other ? other->transform().Find("SceneTransitionOverlay") : nullptr;
  if (!child) return;
  engine::GameObject& overlay = child->gameObject();
  for (const auto& component : overlay.components()) {
    // The view interface is not a component type, hence the cast across to it; if several
    // components implement it, the last one is kept.
    if (dynamic_cast<TransitionOverlayView*>(component.get())) overlayView = component.get();
  }
  // At the top level it is kept with the surviving managers' objects, not its old parent's.
  child->SetParent(nullptr);
  overlay.SetActive(true);
  // Values set before the view was found reached only the fields, so all three are passed to it
  // now.
  SetOverlayAlpha(overlayAlpha);
  SetOverlayColor(overlayColor);
  SetOverlayCanvasEnabled(overlayCanvasEnabled);
}

float SceneTransitionManager::GetTimeSinceSceneStart() const {
  return RealTimeNow() - sceneStartTime;
}

void SceneTransitionManager::UpdateSceneData() {
  currentScene = GetSceneByName(engine::SceneLoader::activeSceneName());
  sceneStartTime = RealTimeNow();
  if (currentScene == Scene::STARTUP) return;
  // The first level initialisation does not collect, as the count is still 0.
  if (gameSceneLoadCount > 0) CollectGarbageIfDue(sceneStartTime);
  ++gameSceneLoadCount;
}

// Every second level initialisation collects; the others only after a minute without one.
void SceneTransitionManager::CollectGarbageIfDue(float now) {
  // The count is that of earlier initialisations: at the second it is 1, so only the elapsed
  // minute can make it due; at the third it is 2, and 2 % 2 == 0 makes it due.
  bool due = gameSceneLoadCount % GAME_SCENE_GARBAGE_COLLECT_LOAD_INTERVAL == 0 ||
             now - lastGarbageCollectionTime >= GAME_SCENE_GARBAGE_COLLECTION_INTERVAL;
  if (!due) return;
  engine::Assets::ReleaseUnused();
  ++garbageCollectionCount;
  lastGarbageCollectionTime = now;
}

void SceneTransitionManager::SetOverlayAlpha(float alpha) {
  overlayAlpha = alpha;
  if (auto* view = dynamic_cast<TransitionOverlayView*>(overlayView.get())) {
    view->SetOverlayAlpha(alpha);
  }
}

void SceneTransitionManager::SetOverlayColor(const engine::Color& color) {
  overlayColor = color;
  if (auto* view = dynamic_cast<TransitionOverlayView*>(overlayView.get())) {
    view->SetOverlayColor(color);
  }
}

void SceneTransitionManager::SetOverlayCanvasEnabled(bool enabled) {
  overlayCanvasEnabled = enabled;
  if (auto* view = dynamic_cast<TransitionOverlayView*>(overlayView.get())) {
    view->SetOverlayCanvasEnabled(enabled);
  }
}

void SceneTransitionManager::FadeOverlay(float targetAlpha, std::function<void()> onEnd) {
  // The canvas is switched on before the fade, since an earlier fade to 0 may have switched it
  // off.
  if (!overlayCanvasEnabled) SetOverlayCanvasEnabled(true);
  // The old tween must go first, or two tweens would write the same alpha.
  overlayTween.Kill();
  // Speed is constant, so the time follows the distance left: from 0.5 to 0 takes 0.5 / 4 = 0.125
  // seconds, and a fade to the current alpha takes none.
  float duration = std::fabs(overlayAlpha - targetAlpha) / OVERLAY_ALPHA_CHANGE_SPEED;
  overlayTween = engine::Tween::To<float>([this] { return overlayAlpha; },
                                          [this](float alpha) { SetOverlayAlpha(alpha); },
                                          targetAlpha, duration)
                     .SetEase(engine::Ease::Linear)
                     .SetUpdate(true)
                     .SetTarget(this)
                     .OnComplete([this, targetAlpha, onEnd = std::move(onEnd)] {
                       // This compares the requested target, not the animated value, so the exact
                       // test against 0 is reliable. The canvas is off before onEnd runs, so a
                       // callback that starts a new fade can switch it on again.
                       if (targetAlpha == 0) SetOverlayCanvasEnabled(false);
                       if (onEnd) onEnd();
                     });
}

void SceneTransitionManager::TransitionFromStartupSceneToGameScene() {
  StopAllRoutines();
  StartRoutine(StartupTransition());
}

void SceneTransitionManager::RestartGameScene() {
  StopAllRoutines();
  StartRoutine(RestartRoutine());
}

void SceneTransitionManager::CustomTransition(std::function<void()> action) {
  StopAllRoutines();
  StartRoutine(CustomTransitionRoutine(std::move(action)));
}

Routine SceneTransitionManager::StartupTransition() {
  sceneLoadProgress = 0;
  SetOverlayColor(GetOverlayStartColor());
  FadeOverlay(0);
  // A full fade takes 1 / 4 = 0.25 seconds, so with the delay of 0.15 the queue starts after 0.4
  // seconds, when the loading screen is visible.
  co_await WaitForSecondsRealtime{kFullFadeSeconds + LOADING_SCREEN_LOAD_DELAY};

  float processingStart = GetTimeSinceSceneStart();
  ResourceManager& resources = *ResourceManager::instance;
  resources.ProcessLoadingQueue();
  // Named, not a temporary of the co_await: the compiler destroys such temporaries twice.
  WaitUntil loadingShown{[this, &resources, processingStart] {
    // Both conditions must hold: a quick queue still keeps the loading screen up for the minimum
    // time, and a slow one is waited for.
    return resources.IsLoadingDone() &&
           GetTimeSinceSceneStart() - processingStart >= LOADING_SCREEN_MIN_MAIN_DURATION;
  }};
  co_await loadingShown;
  co_await LoadGameScene();
}

Routine SceneTransitionManager::LoadGameScene() {
  std::shared_ptr<engine::SceneLoadOperation> load =
      engine::SceneLoader::LoadSceneAsync(kGameSceneName);
  // Activation is held back so that the new scene cannot appear before the overlay covers the
  // screen.
  load->allowSceneActivation = false;
  while (!load->failed() && load->progress() < kSceneBuiltProgress) {
    // Scaled so that the built scene means 1: a raw progress of 0.45 is reported as 0.5. The loop
    // must stop at 0.9, because the load goes no further until activation is allowed.
    sceneLoadProgress = load->progress() / kSceneBuiltProgress;
    co_await NextFrame{};
  }
  // The loader has logged why; a game without its scene cannot go on.
  if (load->failed()) {
    FailFatally("The game scene could not be loaded");
    co_return;
  }
  sceneLoadProgress = 1;
  co_await WaitForSecondsRealtime{LOADING_SCREEN_END_DELAY};

  // The colour changes while the overlay is still transparent, so the switch is not seen.
  SetOverlayColor(GetOverlayMainColor());
  FadeOverlay(1);
  co_await WaitForSecondsRealtime{kFullFadeSeconds};

  load->allowSceneActivation = true;
  WaitUntil activated{[load] { return load->isDone(); }};
  co_await activated;

  // The minute until a timed collection is counted from here, so a first restart 20 seconds later
  // does not collect.
  lastGarbageCollectionTime = RealTimeNow();
  EventManager::instance->Call<Events::Core::PreInit>();
  co_await EndOfFrame{};
  co_await RevealAfterInit();
}

Routine SceneTransitionManager::RestartRoutine() {
  FadeOverlay(1);
  // Waits for the tween itself, not a fixed time, because the fade may start from a partly visible
  // overlay and be shorter.
  co_await WaitWhile{[this] { return overlayTween.IsActive(); }};
  // End must come before PreInit: it empties the run-time queue, so actions queued from PreInit on
  // belong to the new level and are kept.
  EventManager::instance->Call<Events::Core::End>();
  EventManager::instance->Call<Events::Core::PreInit>();
  co_await EndOfFrame{};
  co_await RevealAfterInit();
}

// Raises Init, lets the level settle for a frame (or the extra delay) and fades the overlay out.
Routine SceneTransitionManager::RevealAfterInit() {
  EventManager::instance->Call<Events::Core::Init>();
  // The delay is not reset here, so it applies to every later reveal until it is set again.
  if (extraSceneLoadDelay > 0) {
    co_await WaitForSecondsRealtime{extraSceneLoadDelay};
  } else {
    co_await NextFrame{};
  }
  // The art the scene loaded is uploaded behind the overlay, a few textures a frame.
  auto* render = engine::Runtime::current().FindSystem<engine::RenderSystem>();
  // Without active rendering this wait is skipped, so the reveal does not depend on uploads.
  if (render && render->rendering()) {
    WaitUntil uploaded{[] { return engine::TexturesAwaitingUpload().empty(); }};
    co_await uploaded;
  }
  FadeOverlay(0);
}

Routine SceneTransitionManager::CustomTransitionRoutine(std::function<void()> action) {
  FadeOverlay(1);
  co_await WaitForSecondsRealtime{kFullFadeSeconds};
  // Runs after the 0.25 seconds of a full fade, so its changes are hidden, and the following frame
  // lets them take effect before the reveal. An empty action still plays both fades.
  if (action) action();
  co_await NextFrame{};
  FadeOverlay(0);
}

ENGINE_REGISTER_COMPONENT(SceneTransitionManager)
