/*
 * Keeps one process-wide set of screen values that starts at the reference size. Insets and
 * refresh rate are corrected as they are set, while the safe area is worked out from size and
 * insets at each call.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace engine {
namespace {
struct ScreenState {
  int width = Screen::kReferenceWidth;
  int height = Screen::kReferenceHeight;
  float dpi = 326;
  Insets insets;
  int refreshRate = 60;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() {
  return S().width;
}
int Screen::height() {
  return S().height;
}
float Screen::dpi() {
  return S().dpi;
}
int Screen::refreshRate() {
  return S().refreshRate;
}

// At 576 x 1280 with 80 taken from the top and 40 from the bottom, this gives {0, 40, 576, 1200}:
// y is the bottom inset because the origin is bottom-left.
Rect Screen::safeArea() {
  const ScreenState& s = S();
  const Insets& i = s.insets;
  float width = std::max(0.0f, static_cast<float>(s.width) - i.left - i.right);
  float height = std::max(0.0f, static_cast<float>(s.height) - i.top - i.bottom);
  return {i.left, i.bottom, width, height};
}

Insets Screen::insets() {
  return S().insets;
}

void Screen::SetInsets(const Insets& pixels) {
  auto clamp = [](float v) { return v > 0 ? v : 0; };  // NaN reads as 0 too
  S().insets = {clamp(pixels.left), clamp(pixels.top), clamp(pixels.right), clamp(pixels.bottom)};
}

void Screen::Set(int width, int height, float dpi) {
  S().width = width;
  S().height = height;
  S().dpi = dpi;
}

void Screen::SetTopInset(float pixels) {
  Insets i = S().insets;
  i.top = pixels;
  SetInsets(i);
}
void Screen::SetRefreshRate(int hz) {
  S().refreshRate = hz > 0 ? hz : 60;
}

}  // namespace engine
