/*
 * Turns level events and per-frame checks into timestamped lines for whoever follows a play
 * session. A routine waits for the event bus and then subscribes. From there LoadLevel stores the
 * number, Start resets the flags and the clock, and Fail and Revive switch the watching off and
 * on. While it is on, Update looks for the fall and the first fight, and the two flags keep each
 * to one line until they are reset.
 */
#include "devtools/PlayWatch.h"

#include <cstdio>

#include "core/EventManager.h"
#include "core/events/ProgressionEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/EnemyHouseScript.h"

namespace Progression = Events::Progression;

PlayWatch* PlayWatch::Create() {
  auto* holder =
      engine::GameObject::Create("Play Watch", &engine::Runtime::current().persistentScene());
  return holder->AddComponent<PlayWatch>();
}

void PlayWatch::Start() {
  StartRoutine(Listen());
}

engine::Routine PlayWatch::Listen() {
  // The bus comes with the start-up scene.
  co_await engine::WaitUntil{[] { return EventManager::instance != nullptr; }};
  EventManager& bus = *EventManager::instance;
  bus.AddListener<Progression::LoadLevel>(
      this, [this](const Progression::LoadLevel& e) { levelNumber_ = e.levelNumber; });
  bus.AddListener<Progression::Start>(this, [this] { BeginLevel(); });
  bus.AddListener<Progression::Fail>(this, [this] {
    if (watching_) Say("the level failed");
    watching_ = false;
  });
  // A second chance gives the same leader back, standing again.
  bus.AddListener<Progression::Revive>(this, [this] {
    // A revive before a level has found its leader prints nothing.
    if (!leader_) return;
    watching_ = true;
    // Cleared so that a second fall is reported too; fought_ stays, as the first fight is already
    // told.
    fell_ = false;
    Say("the level plays on");
  });
}

void PlayWatch::BeginLevel() {
  leader_ = engine::GameObject::FindWithTag(Tags::PLAYER);
  // Without a tagged player the start is still printed, but Update then has nothing to follow.
  watching_ = leader_ != nullptr;
  levelStart_ = engine::Time::time();
  fought_ = fell_ = false;
  Say("level " + std::to_string(levelNumber_) + " started");
}

void PlayWatch::Update() {
  engine::GameObject* leader = leader_.get();
  if (!watching_ || !leader) return;
  if (!fell_ && leader->transform().position().y < -kFallDepth) {
    fell_ = true;
    Say("the leader fell into the sea");
  }
  engine::Transform* level = leader->transform().parent();
  // Once a fight is found, the search through the level's children is skipped for the rest of the
  // level.
  if (fought_ || !level) return;
  for (EnemyHouseScript* house : level->gameObject().GetComponentsInChildren<EnemyHouseScript>()) {
    if (house->isFighting) {
      fought_ = true;
      Say("a fight began");
      return;
    }
  }
}

void PlayWatch::Say(const std::string& what) {
  char at[32];
  std::snprintf(at, sizeof at, " at %.1f s", engine::Time::time() - levelStart_);
  lines_.push_back(what + at);
  std::printf("watch: %s\n", lines_.back().c_str());
  std::fflush(stdout);
}
