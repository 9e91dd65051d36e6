// One physics step of a battle-sized world: 300 upright capsule bodies, each with a trigger
// sphere for its reach, on a ground of 400 box tiles; 60 of them push into each other.
// PhysicsBattle/Engine runs it through the engine (components, transforms, contact callbacks);
// PhysicsBattle/Bare builds the same world on Bullet directly, with the trigger spheres carried
// along by hand, so that the cost of the engine layer can be read off the two.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kTilesPerSide = 20;  // 400 tiles of 2 x 1 x 2
constexpr float kTileSize = 2;
constexpr int kColumns = 20;  // 300 stickmen, 20 across and 15 deep
constexpr int kRows = 15;
constexpr float kSpacing = 2;  // the army formation's slot spacing
constexpr float kRadius = 0.5f;
constexpr float kHeight = 2;
constexpr float kReach = 1;
constexpr float kPush = 0.3f;  // velocity change per step of the pushers
constexpr int kSettleSteps = 50;
// The pushers crowd the world more and more; a fresh world every this many timed steps keeps
// both cases measuring the same stretch of the battle.
constexpr int kCycleSteps = 250;

Vec3 TilePosition(int x, int z) {
  float half = kTilesPerSide * kTileSize / 2;
  return {x * kTileSize - half + 1, -0.5f, z * kTileSize - half + 1};
}

Vec3 StickmanPosition(int column, int row) {
  return {(column - (kColumns - 1) / 2.0f) * kSpacing, 0, (row - (kRows - 1) / 2.0f) * kSpacing};
}

// The two middle rows' first 30 push toward each other: 60 pushers.
float PushOf(int column, int row) {
  if (column >= 15) return 0;
  if (row == kRows / 2 - 1) return kPush;
  if (row == kRows / 2 + 1) return -kPush;
  return 0;
}

class Pusher : public Component {
  ENGINE_COMPONENT(Pusher)
 public:
  void FixedUpdate() override { body->AddForce({0, 0, push}, ForceMode::VelocityChange); }
  Rigidbody* body = nullptr;
  float push = 0;
};

// Counts contacts so that the callbacks are not free to skip.
class ReachCounter : public Component {
  ENGINE_COMPONENT(ReachCounter)
 public:
  void OnTriggerStay(Collider&) override { ++touches; }
  void OnCollisionStay(const Collision&) override { ++touches; }
  long touches = 0;
};

void BuildEngineWorld() {
  for (int x = 0; x < kTilesPerSide; ++x) {
    for (int z = 0; z < kTilesPerSide; ++z) {
      GameObject* tile = GameObject::Create("Tile");
      tile->transform().setPosition(TilePosition(x, z));
      tile->AddComponent<BoxCollider>()->setSize({kTileSize, 1, kTileSize});
    }
  }
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      GameObject* go = GameObject::Create("Stickman");
      go->transform().setPosition(StickmanPosition(column, row));
      auto* body = go->AddComponent<Rigidbody>();
      body->setConstraints(RigidbodyConstraints::FreezeRotation);
      auto* capsule = go->AddComponent<CapsuleCollider>();
      capsule->setRadius(kRadius);
      capsule->setHeight(kHeight);
      capsule->setCenter({0, kHeight / 2, 0});
      auto* reach = go->AddComponent<SphereCollider>();
      reach->setIsTrigger(true);
      reach->setRadius(kReach);
      reach->setCenter({0, kHeight / 2, 0});
      go->AddComponent<ReachCounter>();
      if (float push = PushOf(column, row); push != 0) {
        auto* pusher = go->AddComponent<Pusher>();
        pusher->body = body;
        pusher->push = push;
      }
    }
  }
}

void BM_Engine(benchmark::State& state) {
  Log::SetConsoleOutput(false);
  std::unique_ptr<Runtime> runtime;
  int steps = kCycleSteps;
  for (auto _ : state) {
    if (steps++ == kCycleSteps) {
      state.PauseTiming();
      runtime.reset();
      runtime = std::make_unique<Runtime>();
      BuildEngineWorld();
      runtime->StepFrames(kSettleSteps, kStep);
      steps = 1;
      state.ResumeTiming();
    }
    runtime->Step(kStep);  // one frame of exactly one fixed step
  }
  runtime.reset();
  Log::SetConsoleOutput(true);
}

// The same world on Bullet alone.
class BareWorld {
 public:
  BareWorld()
      : dispatcher_(&configuration_),
        world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
        tileShape_(btVector3(kTileSize / 2, 0.5f, kTileSize / 2)),
        capsuleShape_(kRadius, kHeight - 2 * kRadius),
        reachShape_(kReach) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.setForceUpdateAllAabbs(false);
    for (int x = 0; x < kTilesPerSide; ++x) {
      for (int z = 0; z < kTilesPerSide; ++z) AddTile(TilePosition(x, z));
    }
    for (int column = 0; column < kColumns; ++column) {
      for (int row = 0; row < kRows; ++row) AddStickman(column, row);
    }
  }
  ~BareWorld() {
    for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
      world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }
  }

  void Step() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
      if (pushes_[i] != 0) {
        btRigidBody& b = *bodies_[i];
        b.setLinearVelocity(b.getLinearVelocity() + btVector3(0, 0, pushes_[i]));
      }
      reaches_[i]->setWorldTransform(bodies_[i]->getWorldTransform());
    }
    world_.stepSimulation(kStep, 0);
  }

 private:
  void AddTile(const Vec3& at) {
    auto tile = std::make_unique<btCollisionObject>();
    tile->setCollisionShape(&tileShape_);
    tile->setWorldTransform(btTransform(btQuaternion::getIdentity(), {at.x, at.y, at.z}));
    tile->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    tile->forceActivationState(ISLAND_SLEEPING);
    world_.addCollisionObject(tile.get());
    statics_.push_back(std::move(tile));
  }

  void AddStickman(int column, int row) {
    Vec3 at = StickmanPosition(column, row) + Vec3(0, kHeight / 2, 0);
    btTransform placed(btQuaternion::getIdentity(), {at.x, at.y, at.z});
    btVector3 inertia;
    capsuleShape_.calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &capsuleShape_, inertia);
    info.m_startWorldTransform = placed;
    info.m_angularDamping = 0.05f;
    auto body = std::make_unique<btRigidBody>(info);
    body->setAngularFactor(btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(body.get());

    auto reach = std::make_unique<btCollisionObject>();
    reach->setCollisionShape(&reachShape_);
    reach->setWorldTransform(placed);
    reach->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    reach->forceActivationState(DISABLE_DEACTIVATION);
    reach->setIgnoreCollisionCheck(body.get(), true);
    // Reach triggers meet everything, tiles and other triggers included, as in the engine.
    world_.addCollisionObject(reach.get(), btBroadphaseProxy::DefaultFilter,
                              btBroadphaseProxy::AllFilter);

    pushes_.push_back(PushOf(column, row));
    bodies_.push_back(std::move(body));
    reaches_.push_back(std::move(reach));
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btBoxShape tileShape_;
  btCapsuleShape capsuleShape_;
  btSphereShape reachShape_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btCollisionObject>> reaches_;
  std::vector<float> pushes_;
};

void BM_Bare(benchmark::State& state) {
  std::unique_ptr<BareWorld> world;
  int steps = kCycleSteps;
  for (auto _ : state) {
    if (steps++ == kCycleSteps) {
      state.PauseTiming();
      world.reset();
      world = std::make_unique<BareWorld>();
      for (int i = 0; i < kSettleSteps; ++i) world->Step();
      steps = 1;
      state.ResumeTiming();
    }
    world->Step();
  }
}

BENCHMARK(BM_Engine)->Name("PhysicsBattle/Engine")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare)->Name("PhysicsBattle/Bare")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
