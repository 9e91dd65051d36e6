#include "game/BuyNewBuilding.h"

#include <charconv>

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
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), price);
  if (error != std::errc() || end != text.data() + text.size()) {
    engine::Log::Error("Building pad price label \"" + text + "\" is not a whole number", this);
    usable_ = false;
    return;
  }
  Labels::SetText(priceTex.get(), "X" + std::to_string(price));
}

void BuyNewBuilding::setFill(float value) {
  fill_ = std::clamp(value, 0.0f, 1.0f);
  Labels::SetFill(greenBorder.get(), fill_);
}

void BuyNewBuilding::OnTriggerEnter(engine::Collider& other) {
  GameObject* player = other.gameObject();
  if (!usable_ || bought_ || !player->CompareTag(Tags::PLAYER) || waiteToBuy.running()) return;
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

engine::Routine BuyNewBuilding::PurchaseStep(ObjectRef player) {
  for (;;) {
    if (!player || !stackStones) co_return;
    int n = stackStones->GetStonesNum();
    int c = static_cast<int>(fillAmountStep * static_cast<float>(price)) + 1;
    int take = n < c ? n : c;
    float grow =
        n < c ? fillAmountStep * static_cast<float>(take) / static_cast<float>(c) : fillAmountStep;
    setFill(fill() + grow);
    int left = price - static_cast<int>(fill() * static_cast<float>(price)) - 1;
    Labels::SetText(priceTex.get(), "X" + std::to_string(left));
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

engine::Routine BuyNewBuilding::GenerateStone(ObjectRef player) {
  while (waiteToBuy.running() && player && stoneTemplate) {
    GameObject* stone = engine::Instantiate(stoneTemplate, parent ? &parent->transform() : nullptr);
    stone->SetActive(true);
    if (auto* movement = stone->GetComponent<CoinMovement>()) {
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
