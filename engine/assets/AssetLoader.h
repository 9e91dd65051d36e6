#pragma once
// Internal to the asset module: the loading session behind Assets and SceneLoader. Everything
// a session loads stays pending (prototypes in a staging scene, configuration assets owned by
// the session) until Commit; a session that ends without Commit takes it all away again, so a
// refused asset leaves nothing behind.
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

// A refused asset; what() is the one log message.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The committed assets of one runtime, kept beside the template scene.
struct AssetCache {
  explicit AssetCache(Scene&) {}
  std::map<std::string, Template, std::less<>> templates;                    // by file
  std::map<std::string, std::unique_ptr<ConfigAsset>, std::less<>> configs;  // by file
};

class LoadSession {
 public:
  LoadSession();
  ~LoadSession();
  LoadSession(const LoadSession&) = delete;
  LoadSession& operator=(const LoadSession&) = delete;

  // Each throws AssetError when the asset (or anything it needs) is refused.
  Template LoadTemplate(const std::string& path);
  ConfigAsset* LoadConfig(const std::string& path);
  // Builds the root objects of a scene asset into the scene, still under construction.
  std::vector<GameObject*> LoadScene(const std::string& path, Scene& scene);
  void Commit();

  // The file of the path; throws for a path that is refused or names no file.
  static std::string FileOf(const std::string& path);
  bool IsBuilding(const std::string& file) const { return building_.count(file) > 0; }
  Scene& staging();

 private:
  AssetCache& cache_;
  Scene* staging_ = nullptr;
  std::map<std::string, Template> pendingTemplates_;
  std::map<std::string, std::unique_ptr<ConfigAsset>> pendingConfigs_;
  std::set<std::string> building_;
};

}  // namespace engine
