#include "engine/assets/SceneLoader.h"

#include "engine/assets/AssetLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// The background loads of one runtime, advanced at the start of every frame.
class SceneLoadQueue final : public EngineSystem {
 public:
  explicit SceneLoadQueue(Scene&) { Runtime::current().AddSystem(this); }
  ~SceneLoadQueue() override { Runtime::current().RemoveSystem(this); }

  void Add(std::shared_ptr<SceneLoadOperation> operation) {
    operations_.push_back(std::move(operation));
  }

  // A scene replaced from inside a callback: its objects are destroyed at the end of the frame
  // (the caller may be one of them), the emptied scene goes at the start of the next.
  void Retire(Scene& scene) {
    for (GameObject* root : scene.rootObjects()) Destroy(root);
    retired_.push_back(&scene);
  }

  void BeginFrame() override {
    if (!retired_.empty()) {  // most frames retire nothing: no copy of the scene list then
      Runtime& runtime = Runtime::current();
      for (Scene* scene : runtime.loadedScenes()) {
        if (std::erase(retired_, scene) > 0) runtime.UnloadScene(*scene);
      }
      retired_.clear();
    }
    // Moved out first: activation runs callbacks, which may start new loads.
    auto operations = std::move(operations_);
    operations_.clear();
    for (auto& operation : operations) {
      if (operation->stage_ == SceneLoadOperation::Stage::Loading) SceneLoader::Build(*operation);
      if (operation->stage_ == SceneLoadOperation::Stage::Loaded &&
          operation->allowSceneActivation) {
        SceneLoader::Activate(*operation, false);
      }
      if (!operation->isDone()) operations_.push_back(std::move(operation));
    }
  }

 private:
  std::vector<std::shared_ptr<SceneLoadOperation>> operations_;
  std::vector<Scene*> retired_;
};

float SceneLoadOperation::progress() const {
  switch (stage_) {
    case Stage::Loading:
      return 0.0f;
    case Stage::Loaded:
      return 0.9f;
    case Stage::Done:
    case Stage::Failed:
      break;
  }
  return 1.0f;
}

bool SceneLoader::Build(SceneLoadOperation& operation) {
  Runtime& runtime = Runtime::current();
  Scene& scene = runtime.CreateScene(operation.name_);
  try {
    LoadSession session;
    for (GameObject* root : session.LoadScene("Scenes/" + operation.name_, scene)) {
      operation.roots_.emplace_back(root);
    }
    session.Commit();
  } catch (const AssetError& e) {
    Log::Error(e.what());
    runtime.UnloadScene(scene);
    operation.roots_.clear();
    operation.stage_ = SceneLoadOperation::Stage::Failed;
    return false;
  }
  operation.scene_ = &scene;
  operation.stage_ = SceneLoadOperation::Stage::Loaded;
  return true;
}

void SceneLoader::Activate(SceneLoadOperation& operation, bool fromCallback) {
  Runtime& runtime = Runtime::current();
  Scene& previous = runtime.activeScene();
  runtime.SetActiveScene(*operation.scene_);
  if (fromCallback) {
    runtime.templateScene().Extension<SceneLoadQueue>().Retire(previous);
  } else {
    runtime.UnloadScene(previous);
  }
  for (const Ref<GameObject>& root : operation.roots_) {
    if (GameObject* object = root.get()) object->EndConstruction();
  }
  operation.roots_.clear();
  operation.stage_ = SceneLoadOperation::Stage::Done;
}

bool SceneLoader::LoadScene(const std::string& name) {
  SceneLoadOperation operation;
  operation.name_ = name;
  if (!Build(operation)) return false;
  Activate(operation, true);
  return true;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAsync(const std::string& name) {
  auto operation = std::make_shared<SceneLoadOperation>();
  operation->name_ = name;
  Runtime::current().templateScene().Extension<SceneLoadQueue>().Add(operation);
  return operation;
}

std::string SceneLoader::activeSceneName() {
  return Runtime::current().activeScene().name();
}

}  // namespace engine
