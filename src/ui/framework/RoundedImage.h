#pragma once
// Gives a nine-sliced image corners whose radius follows the element's shorter side: the
// sprite's density multiplier is set so that a roundness of 1 makes the corners as round as
// the sprite allows at that size. Set before the first frame and again on the next one, once the
// layout has settled.
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

class RoundedImage : public engine::Component {
  ENGINE_COMPONENT(RoundedImage)
 public:
  float roundness = 1;  // 0 to 1

  static void Reflect(engine::Fields<RoundedImage>& f);

  float GetRoundness() const { return roundness; }
  // The roundness a density gives at the element's current size (the inverse of the rule).
  float GetRoundnessFromPpu(float ppu) const;

  void Start() override;
  // Sets the image's multiplier for a roundness at the size of its own rectangle.
  static void ApplyRoundness(engine::Image& image, float roundness);

 private:
  engine::Routine ApplyAgainNextFrame();
};

// The outline around a rounded image: its roundness follows the target's, scaled by how much
// larger the outline is.
class RoundedOutline : public engine::Component {
  ENGINE_COMPONENT(RoundedOutline)
 public:
  engine::Ref<RoundedImage> target;

  static void Reflect(engine::Fields<RoundedOutline>& f);
  void Start() override;

 private:
  void Apply();
  engine::Routine ApplyAgainNextFrame();
};
