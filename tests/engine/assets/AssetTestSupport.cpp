/*
 * Tells the asset loader how to fill the types used by the asset tests. The text given to Add is
 * the key in the asset file, and it also appears in errors such as "AssetTestHouse.spawnDelay".
 */
#include "engine/assets/AssetTestSupport.h"

namespace asset_test {

void AssetTestConfig::Reflect(engine::Fields<AssetTestConfig>& f) {
  f.Add("speed", &AssetTestConfig::speed)
      .Add("label", &AssetTestConfig::label)
      .Add("side", &AssetTestConfig::side)
      .Add("stages", &AssetTestConfig::stages);
}

// A stage is reached through the configuration's stages list, so it needs its fields listed but no
// registration below.
void AssetTestStage::Reflect(engine::Fields<AssetTestStage>& f) {
  f.Add("name", &AssetTestStage::name)
      .Add("length", &AssetTestStage::length)
      .Add("weights", &AssetTestStage::weights);
}

void AssetTestSoldier::Reflect(engine::Fields<AssetTestSoldier>& f) {
  f.Add("health", &AssetTestSoldier::health)
      .Add("title", &AssetTestSoldier::title)
      .Add("weapon", &AssetTestSoldier::weapon);
}

void AssetTestHouse::Reflect(engine::Fields<AssetTestHouse>& f) {
  f.Add("spawnDelay", &AssetTestHouse::spawnDelay)
      .Add("exitPoint", &AssetTestHouse::exitPoint)
      .Add("guard", &AssetTestHouse::guard)
      .Add("spots", &AssetTestHouse::spots)
      .Add("soldierTemplate", &AssetTestHouse::soldierTemplate)
      .Add("config", &AssetTestHouse::config)
      .Add("side", &AssetTestHouse::side);
}

// Asset files name types as text; a component name the loader does not know is refused as an
// unknown component type.
ENGINE_REGISTER_CONFIG(AssetTestConfig)
ENGINE_REGISTER_CONFIG(AssetTestOtherConfig)
ENGINE_REGISTER_COMPONENT(AssetTestSoldier)
ENGINE_REGISTER_COMPONENT(AssetTestHouse)

}  // namespace asset_test
