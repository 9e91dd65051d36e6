#pragma once
// The screen as the game sees it: size in pixels, dots per inch and the safe area (the part not
// covered by a notch, rounded corners or a home bar). The window back end sets it; headless runs
// use the reference resolution.
#include "engine/core/Math.h"

namespace engine {

// Distances from the screen's edges, in pixels.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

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
  // What notches, rounded corners and a home bar take from each edge; negative values read as 0.
  // The safe area is what is left, never less than nothing.
  static void SetInsets(const Insets& pixels);
  static Insets insets();
  // A simulated notch: the top inset alone, the other edges kept (0 = none).
  static void SetTopInset(float pixels);
  static void SetRefreshRate(int hz);
};

}  // namespace engine
