/*
 * Checks four image components against values worked out by hand. A test builds an element on the
 * fixture's canvas, adds the component, lets frames run where they are needed and reads the result
 * back from the engine's image: the pixels-per-unit multiplier, the override sprite or the texture
 * rectangle. The outline test links two objects, since its value derives from its target's
 * roundness.
 */
#include "ui/framework/RoundedImage.h"

#include "engine/ui/RawImage.h"
#include "src/ui/UiManagerFixture.h"
#include "ui/framework/ImagePpuModifier.h"
#include "ui/framework/TiledTextureRawImage.h"

using engine::GameObject;

namespace {

using LayoutWidgets = ui_test::UiManagerTest;

TEST_F(LayoutWidgets, RoundedCornersFollowTheShorterSideAndTheRoundness) {
  // The multiplier is 200 / (shorter side x roundness): a 200 x 100 panel gets 200 / 100 = 2 at
  // roundness 1 and 200 / 50 = 4 at 0.5.
  struct Case {
    float roundness;
    float multiplier;
  } cases[] = {{1, 2}, {0.5f, 4}};
  for (const Case& c : cases) {
    GameObject* go = Element(canvas, "Panel", {200, 100});
    auto* rounded = go->AddComponent<RoundedImage>();
    rounded->roundness = c.roundness;
    Step(2);  // once before the first frame, again when the layout has settled
    auto* image = go->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(image->pixelsPerUnitMultiplier, c.multiplier) << c.roundness;
    // The way back takes the effective value, multiplier times the sprite's own pixels per unit,
    // and must return the roundness that went in.
    EXPECT_FLOAT_EQ(rounded->GetRoundnessFromPpu(image->pixelsPerUnitMultiplier *
                                                 image->activeSprite().pixelsPerUnit),
                    c.roundness);
  }
}

TEST_F(LayoutWidgets, AnOutlineTakesTheTargetsRoundnessScaledBySize) {
  GameObject* inner = Element(canvas, "Inner", {200, 100});
  auto* rounded = inner->AddComponent<RoundedImage>();
  rounded->roundness = 0.5f;
  GameObject* outer = Element(canvas, "Outline", {240, 120});
  outer->AddComponent<RoundedOutline>()->target = rounded;
  Step(2);
  // Roundness 0.5 x 120 / 100 = 0.6 on a shorter side of 120: 200 / (120 x 0.6).
  EXPECT_NEAR(outer->GetComponent<engine::Image>()->pixelsPerUnitMultiplier, 200 / 72.0f, 1e-4f);
}

TEST_F(LayoutWidgets, APpuModifierDrawsAScaledCopyOfTheSpriteUntilItGoes) {
  GameObject* go = Element(canvas, "Icon");
  auto* modifier = go->AddComponent<ImagePpuModifier>();
  modifier->ppuScale = 2;
  Step();
  auto* image = go->GetComponent<engine::Image>();
  ASSERT_TRUE(image->overrideSprite());
  EXPECT_FLOAT_EQ(image->activeSprite().pixelsPerUnit, 2);
  modifier->SetPpuScale(3);  // made already: no effect
  EXPECT_FLOAT_EQ(image->activeSprite().pixelsPerUnit, 2);
  engine::Destroy(modifier);
  Step();
  EXPECT_FALSE(image->overrideSprite());
}

TEST_F(LayoutWidgets, ATiledTextureRepeatsOncePerTwiceTheHeight) {
  GameObject* go = GameObject::Create("Road");
  // Kept inactive until the rectangle and the raw image are in place, because the tiling is worked
  // out on activation: 400 / (2 x 100) = 2 repeats, with no frame in between.
  go->SetActive(false);
  go->transform().SetParent(&canvas->transform(), false);
  go->AddComponent<engine::UiRect>()->sizeDelta = {400, 100};
  go->AddComponent<engine::RawImage>();
  go->AddComponent<TiledTextureRawImage>();
  go->SetActive(true);
  EXPECT_FLOAT_EQ(go->GetComponent<engine::RawImage>()->uvRect.z, 2);
  go->GetComponent<engine::UiRect>()->sizeDelta = {200, 100};
  // Works the repeats out again for the new size: 200 / (2 x 100) = 1.
  go->GetComponent<TiledTextureRawImage>()->SizeToParent(0);
  EXPECT_FLOAT_EQ(go->GetComponent<engine::RawImage>()->uvRect.z, 1);
}

}  // namespace
