#pragma once
// Shows where the enemy houses are that the camera leaves out at the sides: a level is wider than
// the view, so a house across it is off screen until the leader turns that way. Each house wholly
// out of sight at a side gets a red marker there, level with it, with its defenders left and an
// arrow toward it.
// The markers are copies of the child "Marker" (with "Text" and "Arrow"), made as they are needed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class HouseMarkers : public engine::Component {
  ENGINE_COMPONENT(HouseMarkers)
 public:
  static constexpr float SIDE_MARGIN = 78;  // UI units from the screen's side to a marker's middle
  // Shares of the screen's height from its top between which the markers stay: below the top bar,
  // above the thumb's controls.
  static constexpr float HIGHEST = 0.24f;
  static constexpr float LOWEST = 0.70f;
  static constexpr float HALF_WIDTH = 2;  // a house's ground tile, each side of its middle

  void Start() override;
  void LateUpdate() override;

 private:
  engine::GameObject* Marker(std::size_t index);
  void Place(engine::GameObject& marker, engine::Vec2 screen, bool onTheLeft, int defenders);

  std::vector<engine::Ref<engine::GameObject>> markers_;
};
