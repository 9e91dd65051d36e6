/*
 * Names the three test definitions for the reflection system and registers the config type.
 */
#include "analytics/AbTestConfig.h"

#include "engine/assets/FieldCodec.h"

void AbTestConfig::Reflect(engine::Fields<AbTestConfig>& f) {
  f.Add("test1", &AbTestConfig::test1)
      .Add("test2", &AbTestConfig::test2)
      .Add("test3", &AbTestConfig::test3);
}

ENGINE_REGISTER_CONFIG(AbTestConfig)
