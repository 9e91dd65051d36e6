#pragma once
// Cycles a renderer's material colour through a list of colours, blending neighbours in CIELAB
// with an easing per step, on one tween of the position along the list:
//
//   ColorTweener glow({red, yellow}, renderer, /*duration*/ 2, Ease::InOutSine, /*loop*/ true);
//
// Looping, one pass runs through all n colours and back to the first; otherwise it stops on the
// last one and calls onComplete. The tween dies with the renderer, or with Kill or the tweener.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "utils/DColor.h"

class ColorTweener {
 public:
  ColorTweener(const std::vector<engine::Color>& colors, engine::MeshRenderer& material,
               float duration, engine::Ease ease, bool loop, std::function<void()> onComplete = {},
               bool randomStart = false);
  ~ColorTweener() { Kill(); }
  ColorTweener(const ColorTweener&) = delete;
  ColorTweener& operator=(const ColorTweener&) = delete;
  ColorTweener(ColorTweener&&) = default;
  ColorTweener& operator=(ColorTweener&&) = default;

  void Kill() { tweener.Kill(); }

  std::vector<engine::Color> colors;
  std::vector<DColor::LABColor> labColors;
  engine::Ref<engine::MeshRenderer> material;
  float duration;
  engine::Ease ease;
  bool loop;
  bool randomStart;
  engine::Tween tweener;

  // The tweened position along the list, and the random offset added to it.
  float value() const { return state_->value; }
  float random() const { return state_->random; }

 private:
  struct State {
    std::vector<DColor::LABColor> labColors;
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Ease ease;
    float value = 0;
    float random = 0;
    void Apply() const;
  };
  std::shared_ptr<State> state_;  // shared with the tween's callbacks
};
