// The level props: the gem and key pickups in a level, the path follower, the ripple deformer.
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "game/BezierPoints.h"
#include "game/GemController.h"
#include "game/KeyController.h"
#include "game/RippleDeformer.h"
#include "src/game/GameplayFixture.h"

using engine::Vec3;

namespace {

class LevelProps : public gameplay_test::GameplayTest {
 protected:
  engine::GameObject* Place(const std::string& name, const Vec3& at) {
    return engine::Instantiate(engine::Assets::LoadTemplate("Templates/" + name), at,
                               engine::Quat(1, 0, 0, 0));
  }
  engine::TweenSystem tweens;
};

TEST_F(LevelProps, TheLeaderCollectsGemsAndKeysOnceEachAndSoldiersDoNot) {
  LoadLevel(1);
  int gems = 0, keys = 0;
  EventManager::instance->AddListener<Events::Progression::AddGems>(
      this, [&](const Events::Progression::AddGems& e) { gems += e.count; });
  EventManager::instance->AddListener<Events::Progression::AddKeys>(
      this, [&](const Events::Progression::AddKeys& e) { keys += e.count; });
  engine::GameObject* far = Place("Gem", leader->transform().position() + Vec3(40, 0, 0));
  engine::GameObject* gem = Place("Gem", leader->transform().position());
  engine::GameObject* key = Place("Key", leader->transform().position());
  Steps(5);
  EXPECT_EQ(gems, 1);
  EXPECT_EQ(keys, 1);
  EXPECT_FALSE(gem->transform().Find("Model")->gameObject().activeSelf());
  EXPECT_TRUE(gem->transform().Find("CollectEffect")->gameObject().activeSelf());
  EXPECT_TRUE(gem->GetComponent<GemController>()->destroyed);
  EXPECT_FALSE(far->GetComponent<GemController>()->destroyed);
  Seconds(1.2f);  // the pickup goes away after its burst
  EXPECT_FALSE(gem->activeSelf());
  EXPECT_FALSE(key->activeSelf());
  EXPECT_EQ(gems, 1);
}

TEST_F(LevelProps, TheKeyBobsFromWhereItsModelStands) {
  engine::GameObject* key = Place("Key", {0, 0, 0});
  engine::Transform& model = key->transform().Find("Model")->gameObject().transform();
  const float startY = model.localPosition().y;
  Steps(1);
  auto* controller = key->GetComponent<KeyController>();
  EXPECT_TRUE(controller->initialized);
  EXPECT_FLOAT_EQ(controller->initialModelPosition.y, startY);
  Seconds(1.0f);  // half way up: the bob starts at the model, not at its lowest point
  EXPECT_GT(model.localPosition().y, startY + 0.05f);
  Seconds(1.0f);
  EXPECT_NEAR(model.localPosition().y, startY + 0.25f, 0.02f);
}

using PathFollower = testing_support::RuntimeTest;

BezierPoints* StraightPath(engine::GameObject& object, int segments) {
  auto* path = object.AddComponent<BezierPoints>();
  for (int i = 0; i < segments; ++i) {
    const Vec3 a(static_cast<float>(i) * 3, 0, 0), b = a + Vec3(3, 0, 0);
    path->addBeizeCurve(a, b, a + Vec3(1, 0, 0), a + Vec3(2, 0, 0));
  }
  return path;
}

TEST_F(PathFollower, EqualSegmentsShareTheRunAndAMultiplierHalvesAShare) {
  // The speed profile's tangents scale with the screen's aspect: a portrait phone's, put back
  // afterwards for the tests that follow.
  const int width = engine::Screen::width(), height = engine::Screen::height();
  const float dpi = engine::Screen::dpi();
  engine::Screen::Set(576, 1280, 326);
  BezierPoints* path = StraightPath(*engine::GameObject::Create("Follower"), 2);
  // A flat speed profile has area 1: the segment is walked evenly.
  EXPECT_FLOAT_EQ(path->curves[0].totalCurveArea, 1);
  EXPECT_NEAR(path->getPosition(0.5f).x, 3, 1e-4f);  // the end of the first segment
  EXPECT_NEAR(path->getPosition(0.25f).x, 1.5f, 1e-4f);
  ASSERT_TRUE(path->setCurveMultiplier(1, 2));
  EXPECT_FLOAT_EQ(path->curves[1].speedCurveAverage, 2);
  // Weights 1 and 1/2: the first segment now takes two thirds of the run.
  EXPECT_NEAR(path->getPosition(2.0f / 3).x, 3, 1e-3f);

  // Bad indices change nothing and answer neutral values; so does a multiplier of 0 or less.
  EXPECT_FALSE(path->setCurveMultiplier(2, 2));
  EXPECT_FALSE(path->setCurveMultiplier(0, 0));
  EXPECT_FALSE(path->setCurveMultiplier(0, -1));
  EXPECT_EQ(path->getCurveMultiplier(-1), -1);
  EXPECT_EQ(path->getEndpoint1(7), Vec3(0, 0, 0));
  EXPECT_EQ(path->getAnimationCurve(2), nullptr);
  EXPECT_FALSE(path->removeCurve(2));
  EXPECT_TRUE(path->removeCurve(0));
  EXPECT_EQ(path->CurvesCount(), 1);
  engine::Screen::Set(width, height, dpi);
}

TEST_F(PathFollower, RunsFiveSecondsAndTurnsBackOnlyWhenLooping) {
  engine::GameObject* object = engine::GameObject::Create("Follower");
  BezierPoints* path = StraightPath(*object, 1);
  path->autoLerp = true;
  path->looping = false;
  Step(330, 1.0f / 60);  // 5.5 s
  EXPECT_FLOAT_EQ(path->lerpValue, 1);
  EXPECT_NEAR(object->transform().position().x, 3, 0.01f);
  path->looping = true;
  Step(1, 1.0f / 60);
  EXPECT_TRUE(path->lerpBackwards);
  Step(150, 1.0f / 60);
  EXPECT_NEAR(path->lerpValue, 0.5f, 0.01f);
}

TEST(BezierArea, FlatAndRisingProfilesIntegrateExactly) {
  EXPECT_FLOAT_EQ(BezierCurveUtilities::calculateCubicBezierArea(0, 1, 1, 1, 1, 1), 1);
  EXPECT_FLOAT_EQ(BezierCurveUtilities::calculateCubicBezierArea(0, 0.5f, 1, 1, 1, 1), 0.5f);
  // y(t) = t for control values 0, 1/3, 2/3, 1: the area up to b is b^2 / 2.
  EXPECT_NEAR(BezierCurveUtilities::calculateCubicBezierArea(0, 0.6f, 0, 1.0f / 3, 2.0f / 3, 1),
              0.18f, 1e-5f);
}

using Ripples = testing_support::RuntimeTest;

TEST_F(Ripples, VerticesRiseBySineOfTheirDistanceAndOnlyNearTheEffector) {
  engine::GameObject* sea = engine::GameObject::Create("Sea");
  sea->AddComponent<engine::MeshRenderer>()->primitive = engine::PrimitiveMesh::Plane;
  auto* ripple = sea->AddComponent<RippleDeformer>();
  ripple->Frequency = 0.5f;
  ripple->Phaze = 0.3f;
  ripple->PeakMultiplier = 2;
  Step(2);  // Start, then a fixed step
  ASSERT_FALSE(ripple->originalVertices.empty());
  // The shared plane stays flat: the deformer works on a copy.
  EXPECT_NE(ripple->deformingMesh, engine::Mesh::Shared(engine::PrimitiveMesh::Plane));
  for (std::size_t i = 0; i < ripple->originalVertices.size(); i += 7) {
    const Vec3 v = ripple->originalVertices[i];
    const float r = std::sqrt(v.x * v.x + v.z * v.z);
    EXPECT_NEAR(ripple->deformingMesh->vertices()[i].y, v.y + std::sin(0.5f * r + 0.3f) * 2, 1e-4f);
  }

  engine::GameObject* effector = engine::GameObject::Create("Effector");
  effector->transform().setPosition({5, 0, 5});
  ripple->UseEffector = true;
  ripple->Effector = effector;
  ripple->EffectorDistance = 2;
  ripple->RippleEffector();
  for (std::size_t i = 0; i < ripple->originalVertices.size(); ++i) {
    const Vec3 v = ripple->originalVertices[i];
    if (glm::distance(v, Vec3(5, 0, 5)) > 2) {
      EXPECT_EQ(ripple->displacedVertices[i], v);
    }
  }
}

}  // namespace
