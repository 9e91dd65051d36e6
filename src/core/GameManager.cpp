/*
 * Tracks the level's state from bus events and raises some of those events itself. A tap, a
 * delayed failure or a skipped level goes out through the bus and comes back to the handlers here,
 * which set the state and, for a win or failure, play the feedback. Start uses the event bus and
 * the message manager directly, so both must be published before it runs.
 */
#include "core/GameManager.h"

#include "audio/AudioManager.h"
#include "audio/VibrationManager.h"
#include "core/EventManager.h"
#include "core/MessageManager.h"
#include "core/SceneTransitionManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Time.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/Input.h"

namespace Core = Events::Core;
namespace Progression = Events::Progression;

void GameManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameManager::SetUi(engine::Component* uiManager) {
  ui = uiManager;
}

void GameManager::Start() {
  RegisterListeners();
  MessageManager::instance->Listen("IsPlaying", [this] { return state == State::PLAYING; });
}

void GameManager::RegisterListeners() {
  EventManager& bus = *EventManager::instance;
  bus.AddListener<Core::PreInit>(this, [this] { state = State::LOADING; });
  bus.AddListener<Core::Init>(this, [this] { OnInit(); });
  bus.AddListener<Progression::Start>(this, [this] { state = State::PLAYING; });
  bus.AddListener<Progression::Win>(this, [this] { OnWin(); });
  bus.AddListener<Progression::Fail>(this, [this] { OnFail(); });
  bus.AddListener<Progression::Revive>(this, [this] { state = State::PLAYING; });
  bus.AddListener<Progression::Restart>(
      this, [] { SceneTransitionManager::instance->RestartGameScene(); });
  bus.AddListener<Progression::SkipLevel>(this, [this] { OnSkipLevel(); });
}

void GameManager::OnInit() {
  state = State::READY_TO_PLAY;
  StopAllRoutines();
  // A time scale left over from the previous level would otherwise carry into this one.
  engine::Time::setTimeScale(1);
}

void GameManager::OnWin() {
  state = State::WON;
  // A won level stays won: a death's wait that is still running is dropped.
  StopRoutine(pendingFail);
  pendingFail = {};
  AudioManager::PlaySound("win");
  AudioManager::PlaySound("confetti-burst");
  VibrationManager::Win();
}

void GameManager::OnFail() {
  state = State::FAILED;
  AudioManager::PlaySound("fail");
  VibrationManager::Fail();
}

void GameManager::FailAfter(float seconds) {
  // While a wait is pending further calls are ignored, so the first delay holds: FailAfter(2)
  // followed by FailAfter(1) still waits the two seconds.
  if (!pendingFail) pendingFail = StartRoutine(FailAfterDelay(seconds));
}

engine::Routine GameManager::FailAfterDelay(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  // The state is checked after the wait, as the level may have been won or lost meanwhile.
  FailUnlessFailed();
}

void GameManager::FailUnlessFailed() {
  // A won level blocks the failure too; other states let it through.
  if (state == State::FAILED || state == State::WON) return;
  EventManager::instance->Call(Progression::Fail(0, true));
}

void GameManager::OnSkipLevel() {
  // Raising Win makes a skipped level reach the same listeners as a won one, OnWin included,
  // before this call returns.
  EventManager::instance->Call(Progression::Win(0, false, 0));
}

void GameManager::Update() {
  // The UI is asked only about a press made while ready. OnInit must have set that state, and the
  // Start listener leaves it during the call, so later taps do not raise Start again.
  if (state == State::READY_TO_PLAY && engine::Input::GetMouseButtonDown(0) && CanStartGame()) {
    EventManager::instance->Call<Progression::Start>();
  }
  if (engine::Input::GetKeyDown(engine::Key::Escape) && !UiConsumesBackButton()) {
    engine::HostActivity::MoveTaskToBack();
  }
}

bool GameManager::CanStartGame() const {
  // A component that does not implement GameUiQueries casts to null and is treated like no UI at
  // all.
  auto* queries = dynamic_cast<GameUiQueries*>(ui.get());
  return !queries || queries->CanStartGame();
}

bool GameManager::UiConsumesBackButton() const {
  auto* queries = dynamic_cast<GameUiQueries*>(ui.get());
  return queries && queries->HandleBackButtonPress();
}

ENGINE_REGISTER_COMPONENT(GameManager)
