/*
 * Reads and writes text and fill through whichever component the object carries, so callers need
 * not know its kind. A null object is ignored on writing and reads as an empty string or a fill of
 * 0. An image takes precedence for bars; without one, SetFill keeps the fill in a BarWidth
 * component.
 */
#include "game/Labels.h"

#include <algorithm>

#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Labels {

void SetText(engine::GameObject* label, const std::string& text) {
  if (!label) return;
  if (auto* world = label->GetComponent<engine::TextMesh>()) world->text = text;
  if (auto* ui = label->GetComponent<engine::Text>()) ui->text = text;
}

std::string Text(const engine::GameObject* label) {
  if (!label) return {};
  if (auto* world = label->GetComponent<engine::TextMesh>()) return world->text;
  if (auto* ui = label->GetComponent<engine::Text>()) return ui->text;
  return {};
}

namespace {
// The full width of a mesh bar, remembered on first use.
class BarWidth : public engine::Component {
  ENGINE_COMPONENT(BarWidth)
 public:
  float full = 1;
  float fill = 1;
};
}  // namespace

void SetFill(engine::GameObject* bar, float fill) {
  if (!bar) return;
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (auto* image = bar->GetComponent<engine::Image>()) {
    image->fillAmount = fill;
    return;
  }
  auto* width = bar->GetComponent<BarWidth>();
  if (!width) {
    width = bar->AddComponent<BarWidth>();
    // Taken before the first scaling, so later fills don't compound: a full width of 2 becomes 0.5
    // at a fill of 0.25 and 2 again at 1.
    width->full = bar->transform().localScale().x;
  }
  width->fill = fill;
  engine::Vec3 scale = bar->transform().localScale();
  scale.x = width->full * fill;
  bar->transform().setLocalScale(scale);
}

float Fill(const engine::GameObject* bar) {
  if (!bar) return 0;
  if (auto* image = bar->GetComponent<engine::Image>()) return image->fillAmount;
  if (auto* width = bar->GetComponent<BarWidth>()) return width->fill;
  // No SetFill has reached this bar yet, so it counts as full.
  return 1;
}

}  // namespace Labels
