/*
 * Swaps levels when a LoadLevel event arrives: the old level goes, a new instance is created away
 * from the origin, its objects are looked up, and the two gameplay hooks run before and after its
 * move to the origin. GameManager holds the reference to the current level, so its instance must
 * exist when the event is handled. A missing asset or object ends the load with an exception.
 */
#include "core/LevelGenerator.h"

#include <stdexcept>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeRegistry.h"

using engine::GameObject;

namespace {

GameObject& FindChild(const GameObject& root, const std::string& path) {
  engine::Transform* found = root.transform().Find(path);
  // Throwing here means that a LevelLinks is either complete or not returned at all, so the hooks
  // get no null pointers.
  if (!found) {
    throw std::runtime_error("\"" + root.name() + "\" has no child \"" + path + "\"");
  }
  return found->gameObject();
}

}  // namespace

std::string LevelGenerator::LevelPath(int levelNumber) {
  return LEVEL_PATH_PREFIX + std::to_string(levelNumber);
}

void LevelGenerator::Awake() {
  Singleton::SetInstance(this, instance);
}

void LevelGenerator::OnDestroy() {
  // Only the published instance withdraws itself; destroying a duplicate leaves the pointer alone.
  if (instance == this) instance = nullptr;
}

void LevelGenerator::Start() {
  EventManager::instance->AddListener<Events::Progression::LoadLevel>(
      this, [this](const Events::Progression::LoadLevel& record) { OnLoadLevel(record); });
}

void LevelGenerator::OnLoadLevel(const Events::Progression::LoadLevel& record) {
  GameManager& game = *GameManager::instance;
  DestroyLevel(game.level.get());
  // Cleared before loading, so a missing asset leaves no reference to the level being destroyed.
  game.level = nullptr;

  std::string path = LevelPath(record.levelNumber);
  engine::Template levelTemplate = engine::Assets::LoadTemplate(path);
  if (!levelTemplate) throw std::runtime_error("No level asset \"" + path + "\"");
  GameObject* level = engine::Instantiate(levelTemplate, SPAWN_POSITION, engine::Quat(1, 0, 0, 0));
  // Stored before the lookups, which can throw: the next LoadLevel can then still remove this
  // instance.
  game.level = level;

  LevelLinks links = FindLinks(*level);
  if (wireLeader) wireLeader(links);
  level->transform().setPosition(engine::Vec3(0));
  if (startCamera) startCamera(links);
}

// Detached first, so the old level is gone from the hierarchy at once although its destruction
// waits for the end of the frame.
void LevelGenerator::DestroyLevel(GameObject* level) {
  if (!level) return;
  level->transform().SetParent(nullptr);
  engine::Destroy(level);
}

LevelLinks LevelGenerator::FindLinks(GameObject& level) const {
  GameObject* ui = uiRoot ? uiRoot.get() : GameObject::Find(UI_ROOT_NAME);
  if (!ui) throw std::runtime_error("No UI hierarchy \"" + std::string(UI_ROOT_NAME) + "\"");
  return {
      .player = &FindChild(level, "Player"),
      .joystick = &FindChild(*ui, "Canvas/Variable Joystick"),
      .joystickBackground = &FindChild(*ui, "Canvas/Variable Joystick/Background"),
      .joystickHandle = &FindChild(*ui, "Canvas/Variable Joystick/Background/Handle"),
      .coinText = &FindChild(*ui, "Canvas/Resources Panel/Coin Text"),
      .stoneText = &FindChild(*ui, "Canvas/Resources Panel/Stone Text"),
  };
}

ENGINE_REGISTER_COMPONENT(LevelGenerator)
