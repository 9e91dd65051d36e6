#pragma once
// A UI root: the top of a tree of UI elements drawn over the 3D world, with its resolution scaler.
// With ScaleWithScreen the root's units are reference pixels: the scale factor blends, in log
// space, the width ratio (match 0) and the height ratio (match 1) of screen to reference. Roots
// draw in sortOrder (higher on top); a root nested inside another is laid out as an element of
// its parent and, with overrideSorting, draws and takes hits at its own sortOrder. A disabled
// root neither draws nor takes hits.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class ScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreen };

class UiRoot : public Component {
  ENGINE_COMPONENT(UiRoot)
 public:
  ScaleMode scaleMode = ScaleMode::ScaleWithScreen;
  Vec2 referenceResolution{576, 1280};
  float matchWidthOrHeight = 0;  // 0 width, 1 height
  float constantScale = 1;       // ConstantPixelSize
  int sortOrder = 0;
  bool overrideSorting = false;  // nested roots only

  static void Reflect(Fields<UiRoot>& f);

  // Screen pixels per root unit for a screen of this size.
  float ScaleFactorFor(Vec2 screenSize) const;
  float scaleFactor() const;
  // The root's size in its own units.
  Vec2 canvasSize() const;
  bool nested() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
