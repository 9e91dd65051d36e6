/*
 * Binds the data fields to string keys for reflection and registers the type. The keys are
 * literals of their own, so renaming a member leaves its key as it was.
 */
#include "progression/ProgressionConfig.h"

#include "engine/assets/FieldCodec.h"

void ProgressionConfig::Reflect(engine::Fields<ProgressionConfig>& f) {
  f.Add("commonLevelCount", &ProgressionConfig::commonLevelCount)
      .Add("bonusLevelCount", &ProgressionConfig::bonusLevelCount)
      .Add("uniqueLevels", &ProgressionConfig::uniqueLevels)
      .Add("minLevelsPerBonus", &ProgressionConfig::minLevelsPerBonus)
      .Add("maxLevelsPerBonus", &ProgressionConfig::maxLevelsPerBonus)
      .Add("rateOfferLevel", &ProgressionConfig::rateOfferLevel);
}

ENGINE_REGISTER_CONFIG(ProgressionConfig)
