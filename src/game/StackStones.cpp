/*
 * Adds to and takes from the player's stones, both the count and the visible pile. AtStart,
 * RemoveGPStone and the outside callers all go through AddStone and RemoveStone, which change the
 * number in ResourcesManager first and the stacked objects second. The number is what GetStonesNum
 * reports; the list exists for the visuals, and without a template it stays as it is while the
 * number still moves.
 */
#include "game/StackStones.h"

#include "engine/assets/Instantiate.h"
#include "game/ResourcesManager.h"

ENGINE_REGISTER_COMPONENT(StackStones)

void StackStones::Reflect(engine::Fields<StackStones>& f) {
  f.Add("stonePos", &StackStones::stonePos)
      .Add("stoneTemplate", &StackStones::stoneTemplate)
      .Add("player", &StackStones::player)
      .Add("firstStonesNum", &StackStones::firstStonesNum);
}

void StackStones::Awake() {
  resourcesManager = GetComponent<ResourcesManager>();
}

engine::Vec3 StackStones::StackPosition(int k) const {
  engine::Vec3 corner = stonePos ? stonePos->transform().localPosition() : engine::Vec3(0);
  // k % 3 gives the column, k / 6 the layer and k % 6 the row. For k = 10 that is column 1, layer
  // 1, back row: (0.35, 0.35, -0.35) from the corner.
  return corner + engine::Vec3(static_cast<float>(k % 3) * 0.35f, static_cast<float>(k / 6) * 0.35f,
                               k % 6 < 3 ? 0.0f : -0.35f);
}

void StackStones::AtStart() {
  for (int i = 0; i < firstStonesNum; ++i) AddStone();
}

void StackStones::AddStone() {
  if (resourcesManager) {
    resourcesManager->stoneNum += 1;
    resourcesManager->SetStoneText();
  }
  if (!stoneTemplate) return;
  engine::GameObject* stone = engine::Instantiate(stoneTemplate);
  stone->transform().SetParent(player ? &player->transform() : &transform(), true);
  stones.emplace_back(stone);
  // The stone is already in the list, so its own index is size - 1.
  stone->transform().setLocalPosition(StackPosition(static_cast<int>(stones.size()) - 1));
  stone->SetActive(true);
}

void StackStones::RemoveStone() {
  if (resourcesManager) {
    resourcesManager->stoneNum -= 1;
    resourcesManager->SetStoneText();
  }
  if (stones.empty()) return;
  engine::Destroy(stones.back().get());
  stones.pop_back();
}

void StackStones::RemoveGPStone(int num) {
  for (int i = 0; i < num; ++i) RemoveStone();
}

int StackStones::GetStonesNum() const {
  return resourcesManager ? resourcesManager->stoneNum : 0;
}
