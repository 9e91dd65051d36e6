#pragma once
// Guidance for a newcomer, over the level and under the menus:
// - on the first level, a hand that shows press-and-drag until the leader first moves;
// - then a pointer over the nearest friendly house until its soldiers first join him;
// - on every level, once the last enemy house has fallen, "LEVEL CLEARED!" and the way on
//   (the skip button, pointed at).
// Its parts are the children "Hand", "Pointer" and "Cleared" (with "Cleared/ArrowHolder/Arrow").
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class FirstTimeGuide : public engine::Component {
  ENGINE_COMPONENT(FirstTimeGuide)
 public:
  enum class Step { None, Move, Collect, Done };

  // How far the leader walks before the hand goes, in world units.
  static constexpr float MOVED_DISTANCE = 1.0f;
  static constexpr float CHECK_INTERVAL = 0.25f;  // real seconds between looks at the houses

  void Start() override;
  void Update() override;

  Step step() const { return step_; }
  bool clearedShown() const { return clearedShown_; }

 private:
  void OnInit();
  void OnStart();
  void HideAll();
  void Show(const char* part, bool on);
  void PlayHand();
  void FollowHouse();
  void CheckCleared();
  engine::GameObject* Part(const char* path) const;
  engine::GameObject* NearestFriendlyHouse() const;

  Step step_ = Step::None;
  engine::Ref<engine::GameObject> leader_;
  engine::Vec3 leaderStart_{0, 0, 0};
  bool hadEnemyHouses_ = false;
  bool clearedShown_ = false;
  double nextCheck_ = 0;
  engine::Sequence handLoop_;
};
