#pragma once
// The layout rectangle of a UI element: anchors in the parent's rectangle (0..1), a pivot in its
// own (0..1), a size added to the anchors' span, and the pivot's offset from the anchors. Rotation
// and scale come from the object's transform; its position is not used. Units are those of the
// UI root (reference pixels), y up; the root's scaler maps them to screen pixels.
//
// The UI system lays every element out once per frame, parents first; the results (rect(),
// localToScreen()) are those of the last pass.
#include <glm/mat3x3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Screen.h"

namespace engine {

class UiRect : public Component {
  ENGINE_COMPONENT(UiRect)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  static void Reflect(Fields<UiRect>& f);

  // Fills the parent: anchors at its corners, no extra size.
  void SetStretch();

  // Results of the last layout: the rectangle in its own units, with the pivot at the origin.
  const Rect& rect() const { return rect_; }
  Vec2 size() const { return {rect_.width, rect_.height}; }
  // Own units to screen pixels (origin bottom-left, y up).
  const glm::mat3& localToScreen() const { return matrix_; }
  Vec2 LocalToScreen(Vec2 local) const;
  Vec2 ScreenToLocal(Vec2 screen) const;
  bool Contains(Vec2 screen) const;
  // The screen-space box around the rectangle (for clipping).
  Rect ScreenBounds() const;
  // Sets anchoredPosition so that the pivot lands on a screen point.
  void MovePivotTo(Vec2 screen);

  // Lays this element out inside a parent rectangle whose units map to the screen by parentMatrix.
  void Layout(const Rect& parentRect, const glm::mat3& parentMatrix);
  void LayoutAsRoot(Vec2 canvasSize, float scale);

 private:
  Vec2 AnchorReference() const;

  Rect rect_;
  Rect parentRect_;
  glm::mat3 parentMatrix_{1.0f};
  glm::mat3 matrix_{1.0f};
  glm::mat3 inverse_{1.0f};
};

}  // namespace engine
