#pragma once
// The stones stacked on the leader's back: layers of six (three across, two deep), the
// player's currency for new houses.
#include "game/GameplayTypes.h"

class ResourcesManager;

class StackStones : public engine::Component {
  ENGINE_COMPONENT(StackStones)
 public:
  ObjectRef stonePos;
  engine::Template stoneTemplate;
  ObjectRef player;
  ObjectList stones;
  engine::Ref<ResourcesManager> resourcesManager;
  int firstStonesNum = 100;

  static void Reflect(engine::Fields<StackStones>& f);
  void Awake() override;

  void AtStart();
  void AddStone();
  void RemoveStone();
  void RemoveGPStone(int num);
  int GetStonesNum() const;
  // The local position of stack index k (0 for the bottom stone).
  engine::Vec3 StackPosition(int k) const;
};
