#pragma once
// The level loader: on LoadLevel it replaces the current level with a fresh instance of the
// level asset "Levels/Level{n}" and wires its leader to the joystick, the resource labels and
// the camera.
#include <functional>
#include <string>

#include "core/Singleton.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Events::Progression {
struct LoadLevel;
}

// What the level loader found for the gameplay to wire: the leader and the UI controls he uses.
struct LevelLinks {
  engine::GameObject* player = nullptr;
  engine::GameObject* joystick = nullptr;            // "Canvas/Variable Joystick"
  engine::GameObject* joystickBackground = nullptr;  // its "Background"
  engine::GameObject* joystickHandle = nullptr;      // "Background/Handle"
  engine::GameObject* coinText = nullptr;            // "Canvas/Resources Panel/Coin Text"
  engine::GameObject* stoneText = nullptr;           // "Canvas/Resources Panel/Stone Text"
};

class LevelGenerator : public engine::Component {
  ENGINE_COMPONENT(LevelGenerator)
 public:
  static constexpr const char* LEVEL_PATH_PREFIX = "Levels/Level";
  static inline const engine::Vec3 SPAWN_POSITION{0, 0, -20};
  // The UI manager's scene object in the game scene, used until SetUiRoot names another.
  static constexpr const char* UI_ROOT_NAME = "UiManager";

  static inline ManagerInstance<LevelGenerator> instance;

  // Set by the gameplay: give the leader his controls and labels, start his stone stack and
  // make the main camera follow him (before the level moves to the origin); then start the
  // camera (after it has).
  static inline std::function<void(const LevelLinks&)> wireLeader;
  static inline std::function<void(const LevelLinks&)> startCamera;

  static std::string LevelPath(int levelNumber);
  // The scene object whose child "Canvas" holds the game's UI; set by the UI manager.
  void SetUiRoot(engine::GameObject* uiRoot) { this->uiRoot = uiRoot; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Throws when the level or the objects to wire are missing; the event bus logs it.
  void OnLoadLevel(const Events::Progression::LoadLevel& record);

 private:
  static void DestroyLevel(engine::GameObject* level);
  LevelLinks FindLinks(engine::GameObject& level) const;

  engine::Ref<engine::GameObject> uiRoot;
};
