#pragma once
// The screen as the game sees it: size in pixels, dots per inch and the safe area (the part not
// covered by a notch or rounded corners). The window back end sets it; headless runs use the
// reference resolution.
#include "engine/core/Math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // pixels, origin bottom-left
  bool operator==(const Rect&) const = default;
};

class Screen {
 public:
  static constexpr int kReferenceWidth = 576;
  static constexpr int kReferenceHeight = 1280;

  static int width();
  static int height();
  static float dpi();
  static Rect safeArea();
  static int refreshRate();

  static void Set(int width, int height, float dpi);
  // A simulated notch: the top inset in pixels (0 = none).
  static void SetTopInset(float pixels);
  static void SetRefreshRate(int hz);
};

}  // namespace engine
