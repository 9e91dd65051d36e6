/*
 * Turns a roundness into a pixel density multiplier for the image, using the shorter side of its
 * rectangle. RoundedImage applies its own roundness, while RoundedOutline first derives one from
 * its target's roundness and the two sizes. Both apply it at start and once more a frame later, so
 * a size changed after that has no effect until ApplyRoundness is called again.
 */
#include "ui/framework/RoundedImage.h"

#include <algorithm>

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiRect.h"

namespace {

// The shorter side of the object's rectangle, never 0.
float ShorterSide(const engine::Component& c) {
  auto* rect = c.GetComponent<engine::UiRect>();
  float side = rect ? std::min(rect->rect().width, rect->rect().height) : 0;
  // The result is used as a divisor, so a missing or empty rectangle must not yield 0.
  return std::max(0.001f, side);
}

}  // namespace

void RoundedImage::Reflect(engine::Fields<RoundedImage>& f) {
  f.Add("roundness", &RoundedImage::roundness);
}

void RoundedImage::ApplyRoundness(engine::Image& image, float roundness) {
  float p = image.activeSprite().pixelsPerUnit;
  // The sprite's density cancels out, leaving a multiplier of 200 / (side * roundness): a side of
  // 50 gives 4 at roundness 1 and 8 at roundness 0.5. A higher multiplier draws smaller corners.
  // The lower limits keep a roundness of 0 from dividing by zero.
  float wanted = std::max(0.0001f, p / ShorterSide(image) * 200 / std::max(0.001f, roundness));
  float multiplier = wanted / p;
  if (image.pixelsPerUnitMultiplier != multiplier) image.pixelsPerUnitMultiplier = multiplier;
}

float RoundedImage::GetRoundnessFromPpu(float ppu) const {
  if (ppu < 0.0001f) return 1;
  auto* image = GetComponent<engine::Image>();
  float p = image ? image->activeSprite().pixelsPerUnit : 1;
  // Expects the full density, not the multiplier. With a sprite density of 100 and a side of 50,
  // roundness 1 needs 400, so a ppu of 800 gives 400 / 800 = 0.5.
  float r = 1 / std::max(0.001f, ppu / (p / ShorterSide(*this) * 200));
  return std::clamp(r, 0.0f, 1.0f);
}

void RoundedImage::Start() {
  if (auto* image = GetComponent<engine::Image>()) ApplyRoundness(*image, roundness);
  StartRoutine(ApplyAgainNextFrame());
}

engine::Routine RoundedImage::ApplyAgainNextFrame() {
  co_await engine::NextFrame{};
  if (auto* image = GetComponent<engine::Image>()) ApplyRoundness(*image, roundness);
}

void RoundedOutline::Reflect(engine::Fields<RoundedOutline>& f) {
  f.Add("target", &RoundedOutline::target);
}

void RoundedOutline::Start() {
  // Reads the target's roundness and rectangle but not its image's multiplier, so it does not
  // matter which of the two starts first.
  Apply();
  StartRoutine(ApplyAgainNextFrame());
}

engine::Routine RoundedOutline::ApplyAgainNextFrame() {
  co_await engine::NextFrame{};
  Apply();
}

void RoundedOutline::Apply() {
  auto* image = GetComponent<engine::Image>();
  RoundedImage* inner = target.get();
  if (!image || !inner) return;
  // An outline with a shorter side of 120 around an image of 100 with roundness 0.5 gets 0.6. The
  // limit of 1 holds when the outline is much larger.
  float roundness =
      std::clamp(ShorterSide(*this) / ShorterSide(*inner) * inner->roundness, 0.0f, 1.0f);
  RoundedImage::ApplyRoundness(*image, roundness);
}

ENGINE_REGISTER_COMPONENT(RoundedImage)
ENGINE_REGISTER_COMPONENT(RoundedOutline)
