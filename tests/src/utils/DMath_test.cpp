#include "utils/DMath.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(DMath, IntegerModIsNeverNegativeForPositiveM) {
  struct Case {
    int n, m, expected;
  };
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
  EXPECT_FALSE(DMath::IsDivisible(1.0f, 0.3f, 0.001f));
}

TEST(DMath, RotatesVectors) {
  engine::Vec2 turned = DMath::RotateVector(engine::Vec2(1, 0), 90);
  EXPECT_NEAR(turned.x, 0, 1e-6);
  EXPECT_NEAR(turned.y, 1, 1e-6);
  engine::Vec3 yawed = DMath::RotateVector(engine::Vec3(0, 0, 1), 45, engine::Vec3(0, 2, 0));
  EXPECT_NEAR(yawed.x, 0.70710678f, 1e-5);
  EXPECT_NEAR(yawed.y, 0, 1e-6);
  EXPECT_NEAR(yawed.z, 0.70710678f, 1e-5);
}

}  // namespace
