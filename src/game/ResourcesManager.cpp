/*
 * Writes the two counters into their labels at start and on request; code that changes a counter
 * must call the matching method, as nothing here watches the values.
 */
#include "game/ResourcesManager.h"

#include "game/Labels.h"

ENGINE_REGISTER_COMPONENT(ResourcesManager)

void ResourcesManager::Reflect(engine::Fields<ResourcesManager>& f) {
  f.Add("coinText", &ResourcesManager::coinText).Add("stoneText", &ResourcesManager::stoneText);
}

void ResourcesManager::Start() {
  SetCoinText();
  SetStoneText();
}

void ResourcesManager::SetCoinText() {
  // A count of 3 reads "X 3".
  Labels::SetText(coinText.get(), "X " + std::to_string(coinNum));
}

void ResourcesManager::SetStoneText() {
  Labels::SetText(stoneText.get(), "X " + std::to_string(stoneNum));
}
