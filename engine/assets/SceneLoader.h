#pragma once
// Scenes built from scene assets ("Scenes/<name>"): a list of root objects in the template
// format. Loading a scene by name replaces the active scene; objects kept with
// DontDestroyOnLoad survive the change.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A scene loading in the background. Its progress runs from 0 to 0.9 while the scene is built
// and stays at 0.9 while activation is held back; once allowSceneActivation is true the scene
// is activated at the start of the next frame (progress 1, isDone).
class SceneLoadOperation {
 public:
  float progress() const;
  bool isDone() const { return stage_ == Stage::Done || stage_ == Stage::Failed; }
  // True when the scene asset was refused (the error is in the log); the active scene stays.
  bool failed() const { return stage_ == Stage::Failed; }
  const std::string& sceneName() const { return name_; }

  bool allowSceneActivation = true;

 private:
  friend class SceneLoader;
  friend class SceneLoadQueue;
  enum class Stage { Loading, Loaded, Done, Failed };

  std::string name_;
  Stage stage_ = Stage::Loading;
  Scene* scene_ = nullptr;
  std::vector<Ref<GameObject>> roots_;
};

class SceneLoader {
 public:
  // Builds and activates the scene now; false (with the error in the log) when it is refused.
  // The previous scene's objects are destroyed at the end of the frame.
  static bool LoadScene(const std::string& name);
  static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
  static std::string activeSceneName();

 private:
  friend class SceneLoadQueue;
  static bool Build(SceneLoadOperation& operation);
  // From a callback the previous scene's objects are destroyed at the end of the frame, since
  // the caller may be one of them; between frames the previous scene is unloaded at once.
  static void Activate(SceneLoadOperation& operation, bool fromCallback);
};

}  // namespace engine
