#pragma once
// Small component and configuration types that the asset tests load from their fixtures, and
// a runtime fixture reading assets from tests/fixtures/assets.
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace asset_test {

enum class Side { Left, Right };

// A plain struct inside a configuration asset.
struct AssetTestStage {
  std::string name;
  int length = 10;
  std::vector<float> weights;
  static void Reflect(engine::Fields<AssetTestStage>& f);
};

class AssetTestConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(AssetTestConfig)
 public:
  float speed = 1;
  std::string label;
  Side side = Side::Right;
  std::vector<AssetTestStage> stages;
  static void Reflect(engine::Fields<AssetTestConfig>& f);
};

class AssetTestOtherConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(AssetTestOtherConfig)
};

class AssetTestSoldier : public engine::Component {
  ENGINE_COMPONENT(AssetTestSoldier)
 public:
  int health = 1;
  std::string title;
  engine::Ref<engine::GameObject> weapon;
  // What Awake saw: the whole tree must be there, fields and all.
  int awakeCount = 0;
  bool weaponAtAwake = false;
  void Awake() override {
    ++awakeCount;
    weaponAtAwake = static_cast<bool>(weapon);
  }
  static void Reflect(engine::Fields<AssetTestSoldier>& f);
};

class AssetTestHouse : public engine::Component {
  ENGINE_COMPONENT(AssetTestHouse)
 public:
  float spawnDelay = 2;
  engine::Ref<engine::GameObject> exitPoint;
  engine::Ref<AssetTestSoldier> guard;
  std::vector<engine::Ref<engine::GameObject>> spots;
  engine::Template soldierTemplate;
  AssetTestConfig* config = nullptr;
  Side side = Side::Left;
  static void Reflect(engine::Fields<AssetTestHouse>& f);
};

class AssetTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override { engine::Assets::SetRoot(GAME_TESTS_DIR "/fixtures/assets"); }
  void TearDown() override { engine::Assets::SetRoot(GAME_ASSETS_DIR); }
};

}  // namespace asset_test

ENGINE_ENUM_NAMES(asset_test::Side, {"Left", asset_test::Side::Left},
                  {"Right", asset_test::Side::Right})
