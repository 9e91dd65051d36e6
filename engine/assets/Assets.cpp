/*
 * Turns asset paths into files under one root folder, loads templates and configuration assets
 * through a LoadSession, and drops cached templates no longer in use. Both loaders commit the
 * session as their last step and turn an AssetError into a log line and an empty or null result.
 * Releasing works as mark and sweep: templates reached from the loaded scenes and cached
 * configurations are collected first, then the cache is swept against that set.
 */
#include "engine/assets/Assets.h"

#include <filesystem>
#include <set>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolders.h"

namespace engine {
namespace {

std::string& Root() {
  static std::string root = GAME_ASSETS_DIR;
  return root;
}

// Adds to `used` the templates that the objects of the tree refer to, and, through their
// prototypes, the templates those refer to.
void CollectUsedTemplates(const GameObject& object, std::set<const GameObject*>& used);

void CollectFromFields(const Object& object, std::set<const GameObject*>& used) {
  const TypeInfo* type = TypeRegistry::Find(object);
  if (!type) return;
  std::vector<const Template*> referred;
  for (const FieldInfo& field : type->fields) {
    // Fields registered by an Object type cast the void pointer back to Object*, so it must be
    // made from an Object* here.
    if (field.templates) field.templates(static_cast<const Object*>(&object), referred);
  }
  for (const Template* t : referred) {
    const GameObject* prototype = t->prototype.get();
    // Only the first insertion recurses, so two templates that refer to each other, A to B and B
    // to A, end the walk instead of looping.
    if (prototype && used.insert(prototype).second) CollectUsedTemplates(*prototype, used);
  }
}

void CollectUsedTemplates(const GameObject& object, std::set<const GameObject*>& used) {
  for (auto& component : object.components()) CollectFromFields(*component, used);
  for (Transform* child : object.transform().children()) {
    CollectUsedTemplates(child->gameObject(), used);
  }
}

}  // namespace

void Assets::SetRoot(std::string dir) {
  // Passed on before the move below, which leaves dir without its value.
  DataFolders::setStreamingAssets(dir);
  Root() = std::move(dir);
}

const std::string& Assets::root() {
  return Root();
}

bool Assets::ResolvePath(std::string_view path, std::string& file, std::string& error) {
  if (path.empty()) {
    error = "the path is empty";
    return false;
  }
  std::filesystem::path relative{std::string(path)};
  if (relative.has_root_path()) {
    error = "the path must be relative to the assets folder";
    return false;
  }
  // Compared part by part: "Levels/../Level7" is refused although it stays inside the root, while
  // "Level..7" passes.
  for (const auto& part : relative) {
    if (part == "..") {
      error = "the path leaves the assets folder";
      return false;
    }
  }
  file = Root() + "/" + std::string(path) + ".json";
  return true;
}

Template Assets::LoadTemplate(const std::string& path) {
  try {
    LoadSession session;
    Template loaded = session.LoadTemplate(path);
    session.Commit();
    return loaded;
  } catch (const AssetError& e) {
    Log::Error(e.what());
    return {};
  }
}

ConfigAsset* Assets::LoadConfigAsset(const std::string& path, std::string_view typeName) {
  try {
    LoadSession session;
    ConfigAsset* config = session.LoadConfig(path);
    // Checked before the commit. The names must match exactly, as LoadConfig<T> then does an
    // unchecked static_cast to T.
    if (config->TypeName() != typeName) {
      throw AssetError("Asset \"" + path + "\": expected a configuration asset of type \"" +
                       std::string(typeName) + "\", found \"" + config->TypeName() + "\"");
    }
    session.Commit();
    return config;
  } catch (const AssetError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

int Assets::ReleaseUnused() {
  Runtime& runtime = Runtime::current();
  AssetCache& cache = runtime.templateScene().Extension<AssetCache>();
  std::set<const GameObject*> used;
  for (Scene* scene : runtime.loadedScenes()) {
    for (GameObject* root : scene->rootObjects()) CollectUsedTemplates(*root, used);
  }
  // Configurations are never released, so the templates they refer to count as used even when no
  // scene object needs them.
  for (auto& [file, config] : cache.configs) CollectFromFields(*config, used);
  int released = 0;
  for (auto it = cache.templates.begin(); it != cache.templates.end();) {
    GameObject* prototype = it->second.prototype.get();
    if (prototype && used.count(prototype)) {
      ++it;
      continue;
    }
    // An entry whose prototype is already gone is erased too, but not counted.
    if (prototype) {
      Destroy(prototype);
      ++released;
    }
    it = cache.templates.erase(it);
  }
  return released;
}

}  // namespace engine
