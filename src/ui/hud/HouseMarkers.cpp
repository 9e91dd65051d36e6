/*
 * Marks, at the sides of the screen, the enemy houses that lie wholly out of view. LateUpdate
 * projects each standing house through the main camera, takes a marker from a growing list for
 * each one off to a side, and has Place position and fill it. Markers not needed in a frame are
 * hidden and kept for later ones.
 */
#include "ui/hud/HouseMarkers.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/EnemyHouseScript.h"
#include "game/GameplayTypes.h"

ENGINE_REGISTER_COMPONENT(HouseMarkers)

namespace {

// The level is on show while it waits for the first tap and while it is played; menus over it
// (win, fail) need no markers.
bool LevelOnShow() {
  if (!GameManager::instance) return false;
  GameManager::State state = GameManager::instance->state;
  return state == GameManager::State::PLAYING || state == GameManager::State::READY_TO_PLAY;
}

std::vector<EnemyHouseScript*> StandingHouses() {
  engine::GameObject* leader = engine::GameObject::FindWithTag(Tags::PLAYER);
  engine::Transform* level = leader ? leader->transform().parent() : nullptr;
  if (!level) return {};
  return level->gameObject().GetComponentsInChildren<EnemyHouseScript>();
}

}  // namespace

void HouseMarkers::Start() {
  if (engine::Transform* prototype = transform().Find("Marker")) {
    prototype->gameObject().SetActive(false);
  }
}

engine::GameObject* HouseMarkers::Marker(std::size_t index) {
  engine::Transform* prototype = transform().Find("Marker");
  // The list grows only to the largest number needed at once, and its copies are reused on later
  // frames. Without a prototype the result can be null.
  while (markers_.size() <= index && prototype) {
    markers_.emplace_back(engine::Instantiate(&prototype->gameObject(), &transform()));
  }
  return index < markers_.size() ? markers_[index].get() : nullptr;
}

void HouseMarkers::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  int shown = 0;
  if (camera && LevelOnShow()) {
    const float width = static_cast<float>(engine::Screen::width());
    for (EnemyHouseScript* house : StandingHouses()) {
      // A house still partly in view is seen; a marker would only cover it.
      engine::Vec3 middle = house->transform().position();
      engine::Vec3 screen = camera->WorldToScreenPoint(middle);
      float rightEdge = camera->WorldToScreenPoint(middle + engine::Vec3(HALF_WIDTH, 0, 0)).x;
      float leftEdge = camera->WorldToScreenPoint(middle - engine::Vec3(HALF_WIDTH, 0, 0)).x;
      bool offTheLeft = rightEdge < 0;
      bool offTheRight = leftEdge > width;
      // A point at or behind the camera has no usable place on screen, so it gets no marker. With
      // a width of 1080, a left edge at 1100 is off the right, while one at 1070 is still partly
      // in view.
      if (screen.z <= 0 || !(offTheLeft || offTheRight)) continue;
      // Markers are handed out afresh each frame, so one may stand for another house in the next;
      // Place therefore rewrites its side, number and arrow.
      if (engine::GameObject* marker = Marker(static_cast<std::size_t>(shown))) {
        Place(*marker, {screen.x, screen.y}, offTheLeft,
              static_cast<int>(house->enemySoldiers.size()));
        ++shown;
      }
    }
  }
  // With no camera or no level on show, shown is still 0 and the whole list is hidden.
  for (std::size_t i = static_cast<std::size_t>(shown); i < markers_.size(); ++i) {
    if (markers_[i] && markers_[i]->activeSelf()) markers_[i]->SetActive(false);
  }
}

void HouseMarkers::Place(engine::GameObject& marker, engine::Vec2 screen, bool onTheLeft,
                         int defenders) {
  auto* self = GetComponent<engine::UiRect>();
  auto* rect = marker.GetComponent<engine::UiRect>();
  if (!self || !rect) return;
  const float height = static_cast<float>(engine::Screen::height());
  // The limits count from the top but screen.y from the bottom, hence the subtraction: at a height
  // of 1000, y stays between 300 and 760.
  screen.y = std::clamp(screen.y, (1 - LOWEST) * height, (1 - HIGHEST) * height);
  engine::Vec2 local = self->ScreenToLocal(screen);
  const engine::Rect& box = self->rect();
  // The house's own x is dropped, since it lies off screen; only its height survives the
  // conversion.
  local.x = onTheLeft ? box.x + SIDE_MARGIN : box.x + box.width - SIDE_MARGIN;
  rect->anchoredPosition = local;
  if (!marker.activeSelf()) marker.SetActive(true);
  if (engine::Transform* text = marker.transform().Find("Text")) {
    if (auto* label = text->gameObject().GetComponent<engine::Text>()) {
      label->text = std::to_string(defenders);
    }
  }
  if (engine::Transform* arrow = marker.transform().Find("Arrow")) {
    if (auto* arrowRect = arrow->gameObject().GetComponent<engine::UiRect>()) {
      arrowRect->anchoredPosition = {onTheLeft ? -48.0f : 48.0f, 0};
    }
    arrow->setLocalEulerAngles({0, 0, onTheLeft ? -90.0f : 90.0f});
  }
}
