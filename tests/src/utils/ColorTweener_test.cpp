/*
 * Runs a ColorTweener on a real renderer and steps frames to see which colour its material holds.
 * A pass lasts 1 second, which is 60 frames here, so step counts translate directly into fractions
 * of a pass. Looping, finishing with a callback, killing and losing the renderer are covered in
 * turn.
 */
#include "utils/ColorTweener.h"

#include "common/RuntimeFixture.h"
#include "engine/tween/TweenSystem.h"

using engine::Color;

namespace {

class ColorTweenerTest : public testing_support::RuntimeTest {
 protected:
  engine::MeshRenderer& Renderer() {
    return *engine::GameObject::Create("Glow")->AddComponent<engine::MeshRenderer>();
  }
  static void ExpectNear(const Color& a, const Color& b) {
    // The tolerance absorbs rounding from the trip through CIELAB; opacity is not compared.
    EXPECT_NEAR(a.r, b.r, 2e-3f);
    EXPECT_NEAR(a.g, b.g, 2e-3f);
    EXPECT_NEAR(a.b, b.b, 2e-3f);
  }
  engine::TweenSystem tweens;
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
};

TEST_F(ColorTweenerTest, ALoopReturnsToTheFirstColourAtTheEndOfEachPass) {
  engine::MeshRenderer& r = Renderer();
  ColorTweener tweener({red, blue}, r, 1, engine::Ease::Linear, true);
  ExpectNear(r.material.color, red);
  Step(30);  // half a pass: on the second colour
  ExpectNear(r.material.color, blue);
  Step(15);  // half way back, blended in CIELAB rather than in RGB
  ExpectNear(r.material.color, DColor::LABColor::Lerp(blue, red, 0.5f));
  EXPECT_GT(r.material.color.r, 0.55f) << "an RGB blend would give 0.5";
  Step(15);
  ExpectNear(r.material.color, red);
  Step(30);
  ExpectNear(r.material.color, blue);
}

TEST_F(ColorTweenerTest, WithoutALoopItStopsOnTheLastColourAndSaysSo) {
  engine::MeshRenderer& r = Renderer();
  int completed = 0;
  ColorTweener tweener({red, blue, red}, r, 1, engine::Ease::InOutSine, false,
                       [&] { ++completed; });
  // Ten frames more than the pass needs, so a callback that fired again after the end would raise
  // the count above 1.
  Step(70);
  EXPECT_EQ(completed, 1);
  ExpectNear(r.material.color, red);
  EXPECT_FALSE(tweener.tweener.IsActive());
}

TEST_F(ColorTweenerTest, ItStopsWithTheRendererOrWhenKilled) {
  engine::MeshRenderer& r = Renderer();
  ColorTweener tweener({red, blue}, r, 1, engine::Ease::Linear, true);
  tweener.Kill();
  // Half a pass would show blue if the killed tween still ran.
  Step(30);
  ExpectNear(r.material.color, red);
  ColorTweener second({red, blue}, r, 1, engine::Ease::Linear, true, {}, true);
  // With two colours the random value must be 0 or 1.
  EXPECT_GE(second.random(), 0);
  EXPECT_LT(second.random(), 2);
  engine::Destroy(r.gameObject());
  Step(2);
  EXPECT_FALSE(second.tweener.IsActive());
}

}  // namespace
