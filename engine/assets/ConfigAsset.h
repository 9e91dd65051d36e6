#pragma once
// Configuration assets: data objects loaded from JSON by path ("Configs/AppConfig"), shared by
// every component that refers to them, and alive as long as the asset cache.
//
//   class AppConfig : public engine::ConfigAsset {
//     ENGINE_CONFIG(AppConfig)
//    public:
//     std::string version = "0.1";
//     static void Reflect(engine::Fields<AppConfig>& f) { f.Add("version", &AppConfig::version); }
//   };
//   ENGINE_REGISTER_CONFIG(AppConfig)   // in the .cpp
#include <string>

#include "engine/core/Object.h"

namespace engine {

class ConfigAsset : public Object {
 public:
  const std::string& assetPath() const { return assetPath_; }
  void setAssetPath(std::string path) { assetPath_ = std::move(path); }

 private:
  std::string assetPath_;
};

#define ENGINE_CONFIG(Class) ENGINE_OBJECT_TYPE(Class)

#define ENGINE_REGISTER_CONFIG(Class) ENGINE_REGISTER_COMPONENT(Class)

}  // namespace engine
