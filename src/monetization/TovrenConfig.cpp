/*
 * Lists each TovrenConfig field under its own member name for the engine's reflection and
 * registers the config type; a new setting needs its own Add call here to be in that list.
 */
#include "monetization/TovrenConfig.h"

#include "engine/assets/FieldCodec.h"

void TovrenConfig::Reflect(engine::Fields<TovrenConfig>& f) {
  f.Add("enable", &TovrenConfig::enable)
      .Add("online", &TovrenConfig::online)
      .Add("defaultStorePath", &TovrenConfig::defaultStorePath)
      .Add("defaultDownloadPath", &TovrenConfig::defaultDownloadPath)
      .Add("defaultAdData", &TovrenConfig::defaultAdData)
      .Add("configServerAddress", &TovrenConfig::configServerAddress)
      .Add("secondConfigServerAddress", &TovrenConfig::secondConfigServerAddress)
      .Add("developmentCaFile", &TovrenConfig::developmentCaFile);
}

ENGINE_REGISTER_CONFIG(TovrenConfig)
