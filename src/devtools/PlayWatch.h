#pragma once
// Watches a level being played, by a person or by a tool feeding real input, and prints one line
// ("watch: ...") when something a play-tester looks for happens: the level starts, the first
// fight begins, the leader falls into the sea, the level fails. Times are game seconds since
// the level's Start. It only reads the level; it never steers.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/GameplayTypes.h"

class PlayWatch : public engine::Component {
  ENGINE_COMPONENT(PlayWatch)
 public:
  // The leader's feet this far below the ground's top: he is in the sea.
  static constexpr float kFallDepth = 1.0f;

  // Makes the watcher in the persistent scene; it waits for the event bus by itself.
  static PlayWatch* Create();

  void Start() override;
  void Update() override;
  // The lines printed so far, without the "watch: " prefix.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  engine::Routine Listen();
  void BeginLevel();
  void Say(const std::string& what);

  ObjectRef leader_;
  double levelStart_ = 0;
  int levelNumber_ = 0;
  bool fought_ = false;
  bool fell_ = false;
  bool watching_ = false;  // from the start to the fail, and again after a second chance
  std::vector<std::string> lines_;
};
