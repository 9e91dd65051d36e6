/*
 * Drives a material's colour from one linear tween over list positions, with Apply turning each
 * position into an eased blend of two neighbouring colours.
 */
#include "utils/ColorTweener.h"

#include <cmath>

#include "utils/DRandom.h"

ColorTweener::ColorTweener(const std::vector<engine::Color>& colors, engine::MeshRenderer& material,
                           float duration, engine::Ease ease, bool loop,
                           std::function<void()> onComplete, bool randomStart)
    : colors(colors),
      material(&material),
      duration(duration),
      ease(ease),
      loop(loop),
      randomStart(randomStart),
      state_(std::make_shared<State>()) {
  for (const engine::Color& c : colors) labColors.emplace_back(c);
  State& s = *state_;
  s.labColors = labColors;
  s.renderer = &material;
  s.ease = ease;
  // An empty list gets no tween, so onComplete is not called.
  if (colors.empty()) return;
  auto n = static_cast<float>(colors.size());
  s.random = randomStart ? DRandom::Range(0.0f, n) : 0;
  s.Apply();
  // The callbacks hold the state rather than this, so they stay valid when the ColorTweener is
  // moved.
  std::shared_ptr<State> shared = state_;
  tweener =
      engine::Tween::To<float>([shared] { return shared->value; },
                               [shared](float v) { shared->value = v; }, loop ? n : n - 1, duration)
          .SetEase(engine::Ease::Linear)
          .SetTarget(&material)
          .OnUpdate([shared] { shared->Apply(); });
  if (loop) {
    tweener.SetLoops(-1, engine::LoopType::Restart);
  } else if (onComplete) {
    tweener.OnComplete(std::move(onComplete));
  }
}

void ColorTweener::State::Apply() const {
  engine::MeshRenderer* r = renderer.get();
  if (!r || labColors.empty()) return;
  auto n = static_cast<float>(labColors.size());
  // With three colours, an offset of 2.5 and a value of 1, 3.5 wraps to 0.5, halfway from the
  // first colour to the second before easing.
  float x = std::fmod(random + value, n);
  auto i = static_cast<std::size_t>(x);
  const DColor::LABColor& from = labColors[i % labColors.size()];
  const DColor::LABColor& to = labColors[(i + 1) % labColors.size()];
  float t = engine::EaseValue(ease, x - static_cast<float>(i), engine::kDefaultOvershoot);
  DColor::SetMaterialColor(r->material, DColor::LABColor::Lerp(from, to, t).ToColor());
}
