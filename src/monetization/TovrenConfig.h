#pragma once
// The cross-promotion settings (configs/TovrenConfig): on or off, online or not, the paths and
// ad list known before the promo server was ever reached, and the promo server's two addresses.
#include <string>
#include <vector>

#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "monetization/TovrenAdData.h"

class TovrenConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(TovrenConfig)
 public:
  static constexpr const char* PATH = "configs/TovrenConfig";

  bool enable = true;
  bool online = true;
  std::string defaultStorePath;
  std::string defaultDownloadPath;
  std::vector<TovrenAdData> defaultAdData;
  // The promo server ("https://host[:port]", no path): the first for most stores, the second
  // for the Iranian stores. Empty: the game never asks and plays the videos it has.
  std::string configServerAddress;
  std::string secondConfigServerAddress;
  // Development only: a certificate authority file the promo requests trust instead of the
  // system's (a local test server). Ignored by a build made for a store.
  std::string developmentCaFile;

  bool Enable() const { return enable; }
  bool Online() const { return online; }
  const std::string& DefaultStorePath() const { return defaultStorePath; }
  const std::string& DefaultDownloadPath() const { return defaultDownloadPath; }
  const std::vector<TovrenAdData>& DefaultAdData() const { return defaultAdData; }

  static void Reflect(engine::Fields<TovrenConfig>& f);
};
