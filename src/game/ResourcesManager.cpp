#include "game/ResourcesManager.h"

ENGINE_REGISTER_COMPONENT(ResourcesManager)

void ResourcesManager::Reflect(engine::Fields<ResourcesManager>& f) {
  f.Add("coinText", &ResourcesManager::coinText).Add("stoneText", &ResourcesManager::stoneText);
}

void ResourcesManager::Start() {
  SetCoinText();
  SetStoneText();
}

void ResourcesManager::SetCoinText() {
  if (coinText) coinText->setText("X " + std::to_string(coinNum));
}

void ResourcesManager::SetStoneText() {
  if (stoneText) stoneText->setText("X " + std::to_string(stoneNum));
}
