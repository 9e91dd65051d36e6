#pragma once
// A building pad beside a ruin: while the leader stands on it, stones leave his stack, the ring
// fills, and when it is full a new friendly house rises. A bought pad ignores the leader.
#include "engine/physics/Collider.h"
#include "game/GameplayTypes.h"

class StackStones;

class BuyNewBuilding : public engine::Component {
  ENGINE_COMPONENT(BuyNewBuilding)
 public:
  ObjectRef greenBorder;
  engine::RoutineHandle waiteToBuy;
  engine::RoutineHandle waiteToGenerateStone;
  float fillTimeStep = 0.02f;
  float fillAmountStep = 0.02f;
  int price = 0;
  ObjectRef canvas;
  ObjectRef wreckage;
  ObjectRef building;
  ObjectRef parent;
  ObjectRef middlePoint;
  ObjectRef priceTex;
  engine::Ref<StackStones> stackStones;
  engine::Template stoneTemplate;

  static void Reflect(engine::Fields<BuyNewBuilding>& f);
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  bool bought() const { return bought_; }

 private:
  engine::Routine PurchaseStep(ObjectRef player);
  engine::Routine GenerateStone(ObjectRef player);
  void SetNewBuilding(engine::GameObject& player);
  void NewBuildingSetting(engine::GameObject& player);
  int StonesDueAt(float share) const;
  float fill() const { return fill_; }
  void setFill(float value);

  bool usable_ = true;
  bool bought_ = false;
  float fill_ = 0;
  int paid_ = 0;  // stones paid so far; the label shows what is left of the price
};

// Sets up a friendly house raised in play for the leader's army.
void PrepareRaisedHouse(engine::GameObject& house, engine::GameObject& leader,
                        engine::GameObject* parent);
