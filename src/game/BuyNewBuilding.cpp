#include "game/BuyNewBuilding.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "audio/AudioManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "game/CoinMovement.h"
#include "game/FollowedMatrix.h"
#include "game/HouseScript.h"
#include "game/Labels.h"
#include "game/SoldierMovement.h"
#include "game/StackStones.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(BuyNewBuilding)

void BuyNewBuilding::Reflect(engine::Fields<BuyNewBuilding>& f) {
  f.Add("greenBorder", &BuyNewBuilding::greenBorder)
      .Add("fillTimeStep", &BuyNewBuilding::fillTimeStep)
      .Add("fillAmountStep", &BuyNewBuilding::fillAmountStep)
      .Add("canvas", &BuyNewBuilding::canvas)
      .Add("wreckage", &BuyNewBuilding::wreckage)
      .Add("building", &BuyNewBuilding::building)
      .Add("parent", &BuyNewBuilding::parent)
      .Add("middlePoint", &BuyNewBuilding::middlePoint)
      .Add("priceTex", &BuyNewBuilding::priceTex)
      .Add("stackStones", &BuyNewBuilding::stackStones)
      .Add("stoneTemplate", &BuyNewBuilding::stoneTemplate);
}

void BuyNewBuilding::Start() {
  setFill(0);  // a mesh bar is laid out at full width and shows an empty pad from here on
  // The price is what the label says as placed in the level.
  const std::string text = Labels::Text(priceTex.get());
  // The whole label must parse: "120" gives 120, while "120 " stops before the end and an empty
  // label gives an error. Either failure leaves the pad unusable, as each payment is worked out
  // from the price.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
  if (error != std::errc() || end != text.data() + text.size()) {
    engine::Log::Error("Building pad price label \"" + text + "\" is not a whole number", this);
    usable_ = false;
    return;
  }
  Labels::SetText(priceTex.get(), "X" + std::to_string(price));
}

// Clamping lets an overshooting last step land on exactly 1, the value PurchaseStep tests for.
void BuyNewBuilding::setFill(float value) {
  fill_ = std::clamp(value, 0.0f, 1.0f);
  Labels::SetFill(greenBorder.get(), fill_);
}

void BuyNewBuilding::OnTriggerEnter(engine::Collider& other) {
  GameObject* player = other.gameObject();
  if (!usable_ || bought_ || !player->CompareTag(Tags::PLAYER) || waiteToBuy.running()) return;
  // Assigned first, because GenerateStone keeps going only while this handle is running.
  waiteToBuy = StartRoutine(PurchaseStep(player));
  waiteToGenerateStone = StartRoutine(GenerateStone(player));
}

void BuyNewBuilding::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject()->CompareTag(Tags::PLAYER) || !waiteToBuy.running()) return;
  StopRoutine(waiteToBuy);
  StopRoutine(waiteToGenerateStone);
  waiteToBuy = {};
  waiteToGenerateStone = {};
}

// Each step moves the ring on by fillAmountStep and takes the stones that share of the price is
// still owed (none in some steps of a cheap pad, several in each of a dear one), so a whole
// purchase takes the price shown, over the same fifty steps whatever the price. With too few
// stones the step takes them all and the ring shows the share they paid.
engine::Routine BuyNewBuilding::PurchaseStep(ObjectRef player) {
  for (;;) {
    if (!player || !stackStones) co_return;
    int n = stackStones->GetStonesNum();
    float goal = fill() + fillAmountStep;
    if (goal > 1 - 1e-4f) goal = 1;  // fifty sums of 0.02f fall just short of 1
    int owed = std::min(price, StonesDueAt(goal)) - paid_;
    int take = std::min(n, owed);
    paid_ += take;
    setFill(take < owed ? static_cast<float>(paid_) / static_cast<float>(price) : goal);
    Labels::SetText(priceTex.get(), "X" + std::to_string(price - paid_));
    stackStones->RemoveGPStone(take);
    if (take > 0) AudioManager::PlayRisingGameSound("pay-tick");
    if (fill() >= 1) {
      SetNewBuilding(*player);
      co_return;
    }
    if (n <= 0) co_return;
    co_await engine::WaitForSeconds{fillTimeStep};
  }
}

// A stone is paid as its share of the ring begins to fill; a share reached within rounding of
// a whole stone counts as that stone.
int BuyNewBuilding::StonesDueAt(float share) const {
  return static_cast<int>(std::ceil(static_cast<double>(share) * price - 1e-4));
}

engine::Routine BuyNewBuilding::GenerateStone(ObjectRef player) {
  while (waiteToBuy.running() && player && stoneTemplate) {
    GameObject* stone = engine::Instantiate(stoneTemplate, parent ? &parent->transform() : nullptr);
    stone->SetActive(true);
    if (auto* movement = stone->GetComponent<CoinMovement>()) {
      // CoinMovement bursts away from enemyPos and then flies to player, so the stone springs from
      // the leader's position and heads for middlePoint.
      movement->enemyPos = player->transform().position();
      movement->player = middlePoint;
      movement->canBeCollected = false;
    }
    engine::Destroy(stone, 0.5f);
    co_await engine::WaitForSeconds{0.2f};
  }
}

void PrepareRaisedHouse(GameObject& house, GameObject& leader, GameObject* parent) {
  auto* script = house.GetComponent<HouseScript>();
  if (script) script->followedMatrix = leader.GetComponent<FollowedMatrix>();
  house.transform().SetParent(parent ? &parent->transform() : nullptr, true);
  if (script) script->parent = parent;
  // Activated last, once its script already has the leader's matrix and the parent.
  house.SetActive(true);
}

void BuyNewBuilding::NewBuildingSetting(GameObject& player) {
  GameObject* house = building.get();
  if (!house) return;
  PrepareRaisedHouse(*house, player, parent.get());
  if (auto* script = house->GetComponent<HouseScript>()) {
    script->shakeTime = 1;
    script->firstTimeOffset = 1;
    script->PlayFastAppearAnim();
    script->Shake();
  }
}

void BuyNewBuilding::SetNewBuilding(GameObject& player) {
  bought_ = true;
  AudioManager::PlayGameSound("build");
  if (canvas) canvas->SetActive(false);
  NewBuildingSetting(player);
  if (wreckage) wreckage->SetActive(false);
}
