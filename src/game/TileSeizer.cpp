#include "game/TileSeizer.h"

#include "engine/assets/Instantiate.h"
#include "game/BuyNewBuilding.h"
#include "game/HouseScript.h"

using engine::GameObject;

ENGINE_REGISTER_COMPONENT(TileSeizer)

void TileSeizer::Reflect(engine::Fields<TileSeizer>& f) {
  f.Add("houseTemplate", &TileSeizer::houseTemplate)
      .Add("wreckageTemplate", &TileSeizer::wreckageTemplate)
      .Add("blueTileMaterial", &TileSeizer::blueTileMaterial)
      .Add("blueBorderTileMaterial", &TileSeizer::blueBorderTileMaterial)
      .Add("parent", &TileSeizer::parent);
}

void TileSeizer::SetWreckage(engine::MeshRenderer* tileMesh,
                             const std::vector<engine::Ref<engine::MeshRenderer>>& borderTileMesh,
                             const engine::Vec3& pos, SoldierExitPos exitPos) {
  // The tile, its border entries and the wreckage template may each be absent; the seizure goes
  // ahead without them.
  if (tileMesh) tileMesh->material = blueTileMaterial;
  for (const auto& border : borderTileMesh) {
    if (border) border->material = blueBorderTileMaterial;
  }
  if (wreckageTemplate) {
    GameObject* made = engine::Instantiate(wreckageTemplate);
    made->transform().setPosition(pos);
    made->transform().SetParent(parent ? &parent->transform() : nullptr, true);
    wreckage = made;
  }
  SeizeTheTile(pos, exitPos);
}

// Every fallen house gets its own new house and its own wreckage goes, even when two fall
// within the half second of one seize.
void TileSeizer::SeizeTheTile(const engine::Vec3& pos, SoldierExitPos exitPos) {
  // A leader lying dead (his second chance pending) runs no routines, and his soldiers may still
  // take a house then: it rises all the same, and its wreckage goes half a second later.
  if (!gameObject()->activeInHierarchy()) {
    RaiseHouse(pos, exitPos);
    if (wreckage) engine::Destroy(wreckage.get(), 0.5f);
    return;
  }
  waitToSeizeTheTile = StartRoutine(Seize(pos, exitPos, wreckage));
}

engine::Routine TileSeizer::Seize(engine::Vec3 pos, SoldierExitPos exitPos, ObjectRef ownWreckage) {
  RaiseHouse(pos, exitPos);
  co_await engine::WaitForSeconds{0.5f};
  if (ownWreckage) engine::Destroy(ownWreckage.get());
  if (wreckage == ownWreckage) wreckage = nullptr;
}

void TileSeizer::RaiseHouse(const engine::Vec3& pos, SoldierExitPos exitPos) {
  if (houseTemplate) {
    GameObject* house = engine::Instantiate(houseTemplate);
    house->transform().setPosition(pos);
    PrepareRaisedHouse(*house, *gameObject(), parent.get());
    if (auto* script = house->GetComponent<HouseScript>()) {
      script->soldierExitPos = exitPos;
      script->firstTimeOffset = script->shakeTime;
      script->PlayDisappearAnim();
      script->PlayAppearAnim();
      script->Shake();
    }
  }
}
