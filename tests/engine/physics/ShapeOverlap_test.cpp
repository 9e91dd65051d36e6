/*
 * Checks the narrow overlap tests that work directly on Bullet shapes, without a physics world. A
 * table of shape pairs goes through ConvexShapesTouch in both argument orders, with most
 * placements just inside or just outside the allowed gap. A separate test feeds collision objects
 * to ForEachTouchingPart and gathers the child indices it reports for a compound. The shared slop
 * decides how far apart two surfaces may be and still count as touching, so the distances in the
 * table depend on it.
 */
#include "engine/physics/ShapeOverlap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::ConvexShapesTouch;
using engine::ForEachTouchingPart;

// Gaps up to this size still count as touching. The table uses 0.005 as a near touch and 0.013 or
// more as apart, so changing this value means checking those distances again.
constexpr float kSlop = 0.01f;

enum class Kind { Sphere, UprightCapsule, LyingCapsule, Box };

// Spheres of radius 0.5, capsules of radius 0.3 with 1.2 between the cap centres, unit cubes.
std::unique_ptr<btCollisionShape> Make(Kind kind) {
  switch (kind) {
    case Kind::Sphere:
      return std::make_unique<btSphereShape>(0.5f);
    case Kind::UprightCapsule:
      // Bullet's capsule height is the distance between the cap centres, without the caps: 1.2 + 2
      // * 0.3 makes 1.8 from end to end. The plain class stands along y, the Z variant lies along
      // z.
      return std::make_unique<btCapsuleShape>(0.3f, 1.2f);
    case Kind::LyingCapsule:
      return std::make_unique<btCapsuleShapeZ>(0.3f, 1.2f);
    case Kind::Box:
      // Bullet takes half extents, so 0.5 makes a cube of side 1.
      return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  }
  return nullptr;
}

// Shape b is moved and turned while a stays unturned at the origin. The name becomes part of the
// test's name, so it must be unique and free of spaces.
struct PairCase {
  const char* name;
  Kind a;
  Kind b;
  btVector3 bAt;     // a sits at the origin
  float bTurnY = 0;  // degrees about the vertical axis
  bool touching = false;
};
void PrintTo(const PairCase& c, std::ostream* os) {
  *os << c.name;
}

class ShapePairs : public testing::TestWithParam<PairCase> {};

TEST_P(ShapePairs, TouchExactlyWithinTheSlop) {
  const PairCase& c = GetParam();
  auto a = Make(c.a);
  auto b = Make(c.b);
  btTransform placeA = btTransform::getIdentity();
  // The turn is about b's own centre, so bAt stays the distance between the two centres.
  btTransform placeB(btQuaternion(btVector3(0, 1, 0), btRadians(c.bTurnY)), c.bAt);
  EXPECT_EQ(ConvexShapesTouch(*a, placeA, *b, placeB, kSlop), c.touching);
  // The answer must not depend on which shape comes first, which matters where the two kinds are
  // handled by different code.
  EXPECT_EQ(ConvexShapesTouch(*b, placeB, *a, placeA, kSlop), c.touching) << "swapped";
}

// Each limit is the sum of the two reaches along the line between the centres. Sphere beside
// capsule: 0.5 + 0.3 = 0.8, so 0.79 touches and 0.82 leaves a gap of 0.02. On the cap: 0.6 + 0.3 +
// 0.5 = 1.4. Capsules end to end: 1.8. Sphere and turned cube: 0.5 + 0.707 = 1.207, so 1.22 is
// 0.013 off. The last pair would be 0.15 apart if the cube were not turned, so it passes only if
// the rotation is used.
INSTANTIATE_TEST_SUITE_P(
    ShapeOverlap, ShapePairs,
    testing::Values(
        PairCase{"SpheresJustTouching", Kind::Sphere, Kind::Sphere, {1.005f, 0, 0}, 0, true},
        PairCase{"SpheresApart", Kind::Sphere, Kind::Sphere, {1.02f, 0, 0}, 0, false},
        PairCase{
            "SphereBesideCapsule", Kind::UprightCapsule, Kind::Sphere, {0.79f, 0.5f, 0}, 0, true},
        PairCase{"SphereBesideCapsuleApart",
                 Kind::UprightCapsule,
                 Kind::Sphere,
                 {0.82f, 0.5f, 0},
                 0,
                 false},
        PairCase{"SphereOnCapsuleCap", Kind::UprightCapsule, Kind::Sphere, {0, 1.405f, 0}, 0, true},
        PairCase{
            "SphereAboveCapsuleCap", Kind::UprightCapsule, Kind::Sphere, {0, 1.42f, 0}, 0, false},
        PairCase{"CrossedCapsules",
                 Kind::UprightCapsule,
                 Kind::LyingCapsule,
                 {0.595f, 0.2f, 0},
                 0,
                 true},
        PairCase{"CrossedCapsulesApart",
                 Kind::UprightCapsule,
                 Kind::LyingCapsule,
                 {0.62f, 0.2f, 0},
                 0,
                 false},
        PairCase{
            "CapsulesEndToEnd", Kind::LyingCapsule, Kind::LyingCapsule, {0, 0, 1.805f}, 0, true},
        PairCase{"CapsulesEndToEndApart",
                 Kind::LyingCapsule,
                 Kind::LyingCapsule,
                 {0, 0, 1.82f},
                 0,
                 false},
        // A cube turned 45 degrees points an edge 0.707 out from its centre.
        PairCase{"SphereAtTheTurnedCubesEdge", Kind::Sphere, Kind::Box, {1.2f, 0, 0}, 45, true},
        PairCase{"SphereOffTheTurnedCubesEdge", Kind::Sphere, Kind::Box, {1.22f, 0, 0}, 45, false},
        PairCase{"SphereInsideTheCube", Kind::Box, Kind::Sphere, {0.1f, 0, 0}, 0, true},
        PairCase{"CapsuleLyingOnTheCube", Kind::Box, Kind::LyingCapsule, {0, 0.795f, 0}, 0, true},
        PairCase{"CapsuleAboveTheCube", Kind::Box, Kind::LyingCapsule, {0, 0.83f, 0}, 0, false},
        PairCase{"CubesFaceToFace", Kind::Box, Kind::Box, {1.005f, 0, 0}, 0, true},
        PairCase{"CubesApart", Kind::Box, Kind::Box, {1.03f, 0, 0}, 0, false},
        PairCase{"CubeTurnedIntoTheOther", Kind::Box, Kind::Box, {1.15f, 0, 0}, 45, true}),
    [](const testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST(ShapeOverlap, CompoundReportsEachTouchingChild) {
  // Bullet keeps plain pointers to shapes, so one ball can serve as both children, and the shapes
  // are declared before the objects that use them so that they outlive them.
  btSphereShape ball(0.5f);
  btCompoundShape pair;
  pair.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-2, 0, 0)), &ball);
  pair.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(2, 0, 0)), &ball);
  btCollisionObject twins;
  twins.setCollisionShape(&pair);
  btSphereShape probeShape(0.5f);
  btCollisionObject probe;
  probe.setCollisionShape(&probeShape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(2.9f, 0, 0)));

  std::vector<std::pair<int, int>> touching;
  ForEachTouchingPart(twins, probe, kSlop, [&](int a, int b) { touching.emplace_back(a, b); });
  // The probe at 2.9 is 0.9 from child 1 at x 2, less than the radii's sum of 1, and 4.9 from
  // child 0. The -1 stands for a shape that is not a compound.
  EXPECT_EQ(touching, (std::vector<std::pair<int, int>>{{1, -1}}));

  touching.clear();
  // The children now sit at x 3 and 7, so child 0 is the one near the probe. This proves that the
  // object's own transform is applied on top of the child's, and the swapped arguments must swap
  // the index pair too.
  twins.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(5, 0, 0)));
  ForEachTouchingPart(probe, twins, kSlop, [&](int a, int b) { touching.emplace_back(a, b); });
  EXPECT_EQ(touching, (std::vector<std::pair<int, int>>{{-1, 0}}));
}

}  // namespace
