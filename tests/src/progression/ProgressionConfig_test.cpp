#include "progression/ProgressionConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"

namespace {

// Configuration assets reference nothing, so no reference may be resolved while reading one.
class NoReferences : public engine::LoadContext {
 public:
  engine::GameObject* ResolveObject(const nlohmann::json&, std::string& error) override {
    error = "unexpected reference";
    return nullptr;
  }
  bool ResolveTemplate(const std::string&, engine::Template&, std::string& error) override {
    error = "unexpected template";
    return false;
  }
  engine::ConfigAsset* ResolveConfig(const std::string&, std::string& error) override {
    error = "unexpected config";
    return nullptr;
  }
};

TEST(ProgressionConfigAsset, ShippedFileMatchesTheLevelAssets) {
  std::ifstream file(std::filesystem::path(GAME_ASSETS_DIR) / "configs/ProgressionConfig.json");
  ASSERT_TRUE(file.is_open());
  const nlohmann::json asset = nlohmann::json::parse(file);
  ASSERT_EQ(asset.at("type"), ProgressionConfig::kTypeName);

  const engine::TypeInfo* type = engine::TypeRegistry::Find(ProgressionConfig::kTypeName);
  ASSERT_NE(type, nullptr);
  ProgressionConfig config;
  NoReferences context;
  for (const auto& [name, value] : asset.at("fields").items()) {
    const engine::FieldInfo* field = type->FindField(name);
    ASSERT_NE(field, nullptr) << name;
    std::string error;
    EXPECT_TRUE(field->load(&config, value, context, error)) << name << ": " << error;
  }

  EXPECT_EQ(config.CommonLevelCount(), 20);
  EXPECT_LE(config.BonusLevelCount(), config.CommonLevelCount());  // bonus levels reuse assets
  EXPECT_LE(config.MinLevelsPerBonus(), config.MaxLevelsPerBonus());
  EXPECT_LT(static_cast<int>(config.UniqueLevels().size()), config.CommonLevelCount());
  for (int unique : config.UniqueLevels()) {
    EXPECT_GE(unique, 1);
    EXPECT_LE(unique, config.CommonLevelCount());
  }
}

}  // namespace
