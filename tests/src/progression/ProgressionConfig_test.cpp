/*
 * Loads the shipped progression config through the asset system and checks that its counts, bonus
 * spacing and unique level numbers agree with one another.
 */
#include "progression/ProgressionConfig.h"

#include <gtest/gtest.h>

#include "common/RuntimeFixture.h"
#include "engine/assets/Assets.h"

using testing_support::RuntimeTest;

namespace {

using ProgressionConfigAsset = RuntimeTest;

TEST_F(ProgressionConfigAsset, ShippedFileMatchesTheLevelAssets) {
  auto* config = engine::Assets::LoadConfig<ProgressionConfig>("configs/ProgressionConfig");
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(config->CommonLevelCount(), 20);
  // Every kind of level loads its asset from the common levels' path.
  EXPECT_LE(config->BonusLevelCount(), config->CommonLevelCount());
  EXPECT_LE(config->MinLevelsPerBonus(), config->MaxLevelsPerBonus());
  // Strictly less, so at least one common level remains that is not in the unique list.
  EXPECT_LT(static_cast<int>(config->UniqueLevels().size()), config->CommonLevelCount());
  for (int unique : config->UniqueLevels()) {
    EXPECT_GE(unique, 1);
    EXPECT_LE(unique, config->CommonLevelCount());
  }
}

}  // namespace
