#pragma once
// The asset root and the cached assets: templates (reusable object trees kept as inactive
// prototypes in the runtime's template scene) and configuration assets, addressed by path
// without extension ("Levels/Level7" is "<root>/Levels/Level7.json"). The format is described
// in docs/assets.md.
//
// A malformed asset is refused whole: one error in the log naming the file, the object and the
// field, a neutral result, and nothing of it left loaded.
#include <string>
#include <string_view>

#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

class Assets {
 public:
  // The one folder every shipped asset is read from: templates, scenes, configurations, sounds,
  // textures, fonts, shaders and the streaming assets (DataFolders::streamingAssets, the shipped
  // videos). GAME_ASSETS_DIR, the build's source tree, until set.
  static void SetRoot(std::string dir);
  static const std::string& root();

  // The file of an asset path; false with the reason for a path that is empty, absolute or
  // leaves the root.
  static bool ResolvePath(std::string_view path, std::string& file, std::string& error);

  // The template at the path, loaded once; an empty template when it can't be loaded.
  static Template LoadTemplate(const std::string& path);

  // The configuration asset at the path, loaded once and shared; null when it can't be loaded
  // or is not a T.
  template <class T>
  static T* LoadConfig(const std::string& path);
  static ConfigAsset* LoadConfigAsset(const std::string& path, std::string_view typeName);

  // Drops the cached templates that no object refers to (through a Template field, directly or
  // through another kept template); returns how many were dropped. A dropped template that is
  // instantiated again is read again. Configuration assets stay: code may hold them by pointer.
  static int ReleaseUnused();
};

template <class T>
T* Assets::LoadConfig(const std::string& path) {
  return static_cast<T*>(LoadConfigAsset(path, T::kTypeName));
}

}  // namespace engine
