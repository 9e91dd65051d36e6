#pragma once
// The leader's coin and stone counters and their labels; not saved.
#include "game/GameplayTypes.h"

class ResourcesManager : public engine::Component {
  ENGINE_COMPONENT(ResourcesManager)
 public:
  ObjectRef coinText;
  ObjectRef stoneText;
  int coinNum = 0;
  int stoneNum = 0;

  static void Reflect(engine::Fields<ResourcesManager>& f);
  void Start() override;
  void SetCoinText();
  void SetStoneText();
};
