// The sea's surface: a grid of its own at the given size, whose heights move with time.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/RuntimeFixture.h"
#include "engine/render/MeshRenderer.h"
#include "game/SeaRipple.h"

namespace {

class SeaRippleTest : public testing_support::RuntimeTest {
 protected:
  SeaRipple* MakeSea() {
    engine::GameObject* sea = engine::GameObject::Create("Sea");
    renderer = sea->AddComponent<engine::MeshRenderer>();
    auto* ripple = sea->AddComponent<SeaRipple>();
    // The size is set before the test takes its first step, after which the mesh is expected to
    // exist.
    ripple->width = 30;
    ripple->depth = 12;
    return ripple;
  }
  engine::MeshRenderer* renderer = nullptr;
};

TEST_F(SeaRippleTest, SpansItsSizeAndMovesItsHeightsAndNormals) {
  SeaRipple* ripple = MakeSea();
  Step(1);
  ASSERT_TRUE(ripple->mesh());
  EXPECT_EQ(renderer->drawnMesh(), ripple->mesh());
  const auto& first = ripple->mesh()->vertices();
  auto [minX, maxX] =
      std::minmax_element(first.begin(), first.end(), [](auto& a, auto& b) { return a.x < b.x; });
  EXPECT_NEAR(maxX->x - minX->x, 30, 1e-4f);
  ripple->Ripple(0);
  // This has to be a copy: the next Ripple call changes the heights of the same mesh, and a
  // reference would then compare the new heights with themselves.
  std::vector<engine::Vec3> before = ripple->mesh()->vertices();
  ripple->Ripple(0.3f);
  const auto& after = ripple->mesh()->vertices();
  float moved = 0, highest = 0, tilt = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    moved = std::max(moved, std::abs(after[i].y - before[i].y));
    highest = std::max(highest, std::abs(after[i].y));
    // A unit normal pointing straight up has y equal to 1, so this is 0 on flat water and grows as
    // the surface leans.
    tilt = std::max(tilt, 1 - ripple->mesh()->normals()[i].y);
  }
  EXPECT_GT(moved, 0.01f);
  EXPECT_LE(highest, ripple->amplitude * 1.5f + 1e-4f);  // swell plus half-height chop
  EXPECT_GT(tilt, 0.0f);
}

}  // namespace
