/*
 * Checks the maths helpers in two groups. Modulo, divisibility and vector rotation need plain
 * numbers only, while bounds, fitting and camera sizes need game objects and so run on the runtime
 * fixture. Cube builds the boxes those scene tests measure.
 */
#include "utils/DMath.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/RuntimeFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace {

TEST(DMath, IntegerModIsNeverNegativeForPositiveM) {
  struct Case {
    int n, m, expected;
  };
  // The built-in % keeps the sign of n, so -6 % 5 is -1 and needs 5 added to give 4; -5 must stay
  // 0 and not become 5.
  for (const Case& c :
       {Case{-1, 5, 4}, Case{-5, 5, 0}, Case{-6, 5, 4}, Case{7, 5, 2}, Case{0, 3, 0}}) {
    EXPECT_EQ(DMath::Mod(c.n, c.m), c.expected) << c.n << " mod " << c.m;
  }
  EXPECT_THROW(DMath::Mod(3, 0), std::domain_error);
}

TEST(DMath, FloatModAndDivisibility) {
  EXPECT_FLOAT_EQ(DMath::Mod(-1.5f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(DMath::Mod(2.5f, 1.0f), 0.5f);
  EXPECT_TRUE(DMath::IsDivisible(0.9f, 0.3f, 0.001f));  // the remainder sits just below m
  EXPECT_TRUE(DMath::IsDivisible(-6.0f, 3.0f, 0.001f));
  // The remainder is about 0.1, far from both 0 and 0.3, the two places where a divisible value
  // may land.
  EXPECT_FALSE(DMath::IsDivisible(1.0f, 0.3f, 0.001f));
}

TEST(DMath, RotatesVectors) {
  engine::Vec2 turned = DMath::RotateVector(engine::Vec2(1, 0), 90);
  EXPECT_NEAR(turned.x, 0, 1e-6);
  EXPECT_NEAR(turned.y, 1, 1e-6);
  // The axis has length 2 yet the result keeps length 1, so the axis is normalised first.
  engine::Vec3 yawed = DMath::RotateVector(engine::Vec3(0, 0, 1), 45, engine::Vec3(0, 2, 0));
  EXPECT_NEAR(yawed.x, 0.70710678f, 1e-5);
  EXPECT_NEAR(yawed.y, 0, 1e-6);
  EXPECT_NEAR(yawed.z, 0.70710678f, 1e-5);
}

using DMathBounds = testing_support::RuntimeTest;

engine::GameObject* Cube(const char* name, engine::Vec3 at, engine::Vec3 scale,
                         engine::GameObject* parent = nullptr) {
  engine::GameObject* cube = engine::GameObject::Create(name);
  if (parent) cube->transform().SetParent(&parent->transform());
  // Position is set in world space after parenting, while the scale is local and multiplies with
  // the parent's.
  cube->transform().setPosition(at);
  cube->transform().setLocalScale(scale);
  cube->AddComponent<engine::MeshRenderer>()->primitive = engine::PrimitiveMesh::Box;
  return cube;
}

TEST_F(DMathBounds, BoxesGrowByActiveChildrenAndAnEmptyRootTakesTheFirstChildBox) {
  engine::GameObject* root = Cube("Root", {0, 0, 0}, {2, 2, 2});
  Cube("Child", {3, 0, 0}, {1, 1, 1}, root);
  // Were the inactive cube counted, the top of the box would be far above 1.
  Cube("Hidden", {0, 9, 0}, {1, 1, 1}, root)->SetActive(false);
  const engine::Bounds box = DMath::GetBounds(*root, true);
  EXPECT_EQ(box.min(), engine::Vec3(-1, -1, -1));
  EXPECT_EQ(box.max(), engine::Vec3(4, 1, 1));  // the child is drawn at the root's scale too

  engine::GameObject* group = engine::GameObject::Create("Group");
  group->transform().setPosition({50, 0, 0});
  Cube("Only", {4, 0, 0}, {1, 1, 1}, group);
  // Growing a box that started at the group's own position would pull the centre to 26.75, halfway
  // between 3.5 and 50.
  EXPECT_EQ(DMath::GetBounds(*group, false).center, engine::Vec3(4, 0, 0));  // not from 50

  auto* fx = engine::GameObject::Create("Fx");
  fx->AddComponent<engine::ParticleSystem>();
  EXPECT_EQ(DMath::GetRenderer(*fx), nullptr);
  EXPECT_NE(DMath::GetRenderer(*root), nullptr);
}

TEST_F(DMathBounds, FitScaleCentringAndCameraViewSizes) {
  // The edge ratios are 3/4, 6/2 and 9/1; the smallest wins, so the box fits on each axis.
  EXPECT_FLOAT_EQ(DMath::GetFitScaleMultiplier({{0, 0, 0}, {4, 2, 1}}, {{0, 0, 0}, {3, 6, 9}}),
                  0.75f);
  // Zero edges must not divide: the result is as if each were 1, the smallest of 3, 6 and 9.
  EXPECT_FLOAT_EQ(DMath::GetFitScaleMultiplier({{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {3, 6, 9}}), 3);
  engine::GameObject* small = Cube("Small", {1, 1, 1}, {1, 1, 1});
  engine::GameObject* big = Cube("Big", {0, 0, 0}, {4, 8, 4});
  EXPECT_EQ(DMath::GetFitScale(*small, *big), engine::Vec3(4, 4, 4));
  EXPECT_EQ(DMath::GetCenteredPosition(*small, {5, 0, 0}), engine::Vec3(5, 0, 0));

  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->fieldOfView = 90;
  const engine::Vec2 view = DMath::GetPerspectiveViewSize(*camera, 2);
  // The field of view is vertical: height = 2 * 2 * tan(45 degrees) = 4, and the width follows
  // from the aspect ratio.
  EXPECT_NEAR(view.y, 4, 1e-5f);
  EXPECT_NEAR(view.x, 4 * camera->aspect(), 1e-5f);
}

}  // namespace
