#include "engine/platform/Screen.h"

namespace engine {
namespace {
struct ScreenState {
  int width = Screen::kReferenceWidth;
  int height = Screen::kReferenceHeight;
  float dpi = 326;
  float topInset = 0;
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

Rect Screen::safeArea() {
  const ScreenState& s = S();
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height) - s.topInset};
}

void Screen::Set(int width, int height, float dpi) {
  S().width = width;
  S().height = height;
  S().dpi = dpi;
}

void Screen::SetTopInset(float pixels) {
  S().topInset = pixels < 0 ? 0 : pixels;
}
void Screen::SetRefreshRate(int hz) {
  S().refreshRate = hz > 0 ? hz : 60;
}

}  // namespace engine
