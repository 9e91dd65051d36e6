#pragma once
// On the leader: when an enemy house falls, its ground takes the player's colour, a wreckage
// stands there for half a second, and a new friendly house rises in its place.
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameplayTypes.h"

class TileSeizer : public engine::Component {
  ENGINE_COMPONENT(TileSeizer)
 public:
  engine::Template houseTemplate;
  engine::Template wreckageTemplate;
  engine::Material blueTileMaterial;
  engine::Material blueBorderTileMaterial;
  float seizeTime = 1.05f;
  ObjectRef wreckage;
  ObjectRef parent;
  engine::RoutineHandle waitToSeizeTheTile;

  static void Reflect(engine::Fields<TileSeizer>& f);

  void SetWreckage(engine::MeshRenderer* tileMesh,
                   const std::vector<engine::Ref<engine::MeshRenderer>>& borderTileMesh,
                   const engine::Vec3& pos, SoldierExitPos exitPos);
  void SeizeTheTile(const engine::Vec3& pos, SoldierExitPos exitPos);

 private:
  engine::Routine Seize(engine::Vec3 pos, SoldierExitPos exitPos, ObjectRef ownWreckage);
  void RaiseHouse(const engine::Vec3& pos, SoldierExitPos exitPos);
};
