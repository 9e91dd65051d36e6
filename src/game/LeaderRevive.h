#pragma once
// The leader's second chance. A killed or drowned leader is laid down (switched off) rather than
// destroyed: his army's formation, the camera's target and the houses' links to him all live on
// his object and would be lost with it. On Revive a laid-down leader stands again where the level
// started him, whole, with his army around him and every fight he was in called off, so the
// houses he lost can be stormed again.
#include "game/GameplayTypes.h"

class LeaderRevive : public engine::Component {
  ENGINE_COMPONENT(LeaderRevive)
 public:
  // Takes a dead leader out of play: off, and no longer anybody's target or formation goal.
  static void LayDown(engine::GameObject& leader);
  // True while the leader is laid down.
  bool IsDown() const;

  void Start() override;
  // Brings a laid-down leader back; nothing happens while he stands.
  void Revive();

 private:
  void CallOffFights();
  void Restore();
  void GatherArmy();
  void SnapCamera();

  engine::Vec3 startPosition_{0, 0, 0};
  engine::Quat startRotation_{1, 0, 0, 0};
  // The death figure goes back inside the leader, ready for another death.
  ObjectRef deathFigure_;
  engine::Vec3 figurePosition_{0, 0, 0};
  engine::Quat figureRotation_{1, 0, 0, 0};
};
