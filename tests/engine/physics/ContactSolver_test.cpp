// The solver's rows and loops against the library's own: the same bits, row by row and over a
// whole pile of bodies settling on the ground.
#include "engine/physics/ContactSolver.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace engine;

namespace {

// The library's rows, as a solver of its own has them before any solve.
struct LibrarySolver : btSequentialImpulseConstraintSolver {
  // The penetration row is a protected member of the library's solver, so a derived type is needed
  // to read it; the other two rows have public getters.
  btSingleConstraintRowSolver Penetration() const { return m_resolveSplitPenetrationImpulse; }
};

// Stricter than ==: it tells 0 from -0 and accepts equal NaN patterns. It also compares padding,
// so the objects it is given must have every byte set.
bool SameBits(const void* a, const void* b, std::size_t size) {
  return std::memcmp(a, b, size) == 0;
}

class Rows : public ::testing::Test {
 protected:
  btVector3 Vector() { return btVector3(Value(), Value(), Value()); }
  float Value() { return std::uniform_real_distribution<float>(-3, 3)(random_); }

  btSolverBody Body(bool moving) {
    btSolverBody body;
    // Clears padding and unset fields as well, because the test compares whole objects byte by
    // byte.
    std::memset(static_cast<void*>(&body), 0, sizeof body);
    body.m_deltaLinearVelocity = Vector();
    body.m_deltaAngularVelocity = Vector();
    body.m_pushVelocity = Vector();
    body.m_turnVelocity = Vector();
    body.m_invMass = moving ? btVector3(0.5f, 0.5f, 0.5f) : btVector3(0, 0, 0);
    // Factors other than 0 and 1, so that rounding shows the order of every product.
    body.m_linearFactor = Vector();
    body.m_angularFactor = Vector();
    // Bullet gives a fixed body a null original body. For a moving one only a non-null pointer is
    // wanted here, so all of them share rigid_.
    body.m_originalBody = moving ? &rigid_ : nullptr;
    return body;
  }

  // Limits around the impulse already applied, so that some rows clamp at each end.
  btSolverConstraint Row() {
    btSolverConstraint row;
    std::memset(static_cast<void*>(&row), 0, sizeof row);
    row.m_contactNormal1 = Vector().normalized();
    row.m_contactNormal2 = -row.m_contactNormal1;
    row.m_relpos1CrossNormal = Vector();
    row.m_relpos2CrossNormal = Vector();
    row.m_angularComponentA = Vector();
    row.m_angularComponentB = Vector();
    // Kept between 0.1 and 3.1, so the inverse diagonal stays positive.
    row.m_jacDiagABInv = 0.1f + std::abs(Value());
    row.m_rhs = Value();
    // About one row in five gets exactly zero, the value for which the library's penetration row
    // does nothing, so that early way out is compared too.
    row.m_rhsPenetration = std::bernoulli_distribution(0.2)(random_) ? 0 : Value();
    row.m_cfm = std::abs(Value()) * 0.01f;
    row.m_appliedImpulse = Value();
    row.m_appliedPushImpulse = Value();
    // With 2 applied and draws of 0.5 and 1, the limits are 1.5 and 3: a change of -0.7 is cut to
    // -0.5, while one of 0.7 passes whole.
    row.m_lowerLimit = row.m_appliedImpulse - std::abs(Value());
    row.m_upperLimit = row.m_appliedImpulse + std::abs(Value());
    return row;
  }

  // A fixed seed repeats the same rows on each run, so the row number in a failure message can be
  // found again.
  std::mt19937 random_{20261225};
  btRigidBody rigid_{0, nullptr, nullptr};
};

TEST_F(Rows, EveryRowGivesTheLibrarysBits) {
  LibrarySolver library;
  struct Case {
    const char* name;
    btSingleConstraintRowSolver ours;
    btSingleConstraintRowSolver theirs;
  };
  const Case cases[] = {
      {"friction", ContactSolver::RowGeneric(), library.getScalarConstraintRowSolverGeneric()},
      {"contact", ContactSolver::RowLowerLimit(), library.getScalarConstraintRowSolverLowerLimit()},
      {"penetration", ContactSolver::RowPenetration(), library.Penetration()},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 2000; ++i) {
      btSolverBody a = Body(true);
      btSolverBody b = Body(i % 3 != 0);  // every third row pushes against the ground
      btSolverConstraint row = Row();
      // Copied before the first call, because a row solver writes velocities and the applied
      // impulse back into its arguments.
      btSolverBody a2 = a, b2 = b;
      btSolverConstraint row2 = row;
      btScalar ours = c.ours(a, b, row);
      btScalar theirs = c.theirs(a2, b2, row2);
      ASSERT_TRUE(SameBits(&ours, &theirs, sizeof ours)) << c.name << " row " << i;
      ASSERT_TRUE(SameBits(&row, &row2, sizeof row)) << c.name << " row " << i;
      ASSERT_TRUE(SameBits(&a, &a2, sizeof a)) << c.name << " row " << i;
      ASSERT_TRUE(SameBits(&b, &b2, sizeof b)) << c.name << " row " << i;
    }
  }
}

// A small world of its own: ground, and a crowd of capsules and boxes dropped in a heap.
class Pile {
 public:
  explicit Pile(std::unique_ptr<btSequentialImpulseConstraintSolver> solver)
      : dispatcher_(&configuration_),
        solver_(std::move(solver)),
        world_(&dispatcher_, &broadphase_, solver_.get(), &configuration_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // The box has a half height of 1, so a centre at -1 puts the ground's surface at y = 0.
    Add(ground_, 0, btVector3(0, -1, 0));
    for (int i = 0; i < 30; ++i) {
      btCollisionShape& shape = i % 2 ? static_cast<btCollisionShape&>(capsule_) : box_;
      // Spread over five columns and three rows, each body 0.4 higher than the last. Number 7, a
      // capsule, starts at (1.4, 3.8, 0.6).
      Add(shape, 1, btVector3((i % 5) * 0.7f, 1 + i * 0.4f, (i / 5 % 3) * 0.6f));
    }
  }
  ~Pile() {
    // The world holds raw pointers, and bodies_ is declared after it and so destroyed first; the
    // bodies must leave the world before that.
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
  }

  void Steps(int n) {
    // With zero substeps Bullet advances exactly once by the given time, so n calls are n solver
    // steps.
    for (int i = 0; i < n; ++i) world_.stepSimulation(0.02f, 0);
  }
  // Ten floats for each body: three for position, four for rotation and three for linear velocity.
  // The 31 bodies give 310.
  std::vector<float> State() const {
    std::vector<float> state;
    for (const auto& body : bodies_) {
      const btTransform& t = body->getWorldTransform();
      for (int k = 0; k < 3; ++k) state.push_back(t.getOrigin()[k]);
      btQuaternion q = t.getRotation();
      for (int k = 0; k < 4; ++k) state.push_back(q[k]);
      for (int k = 0; k < 3; ++k) state.push_back(body->getLinearVelocity()[k]);
    }
    return state;
  }

 private:
  void Add(btCollisionShape& shape, btScalar mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    // Bullet treats a mass of zero as static, so the ground keeps its zero inertia.
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;
    bodies_.push_back(std::make_unique<btRigidBody>(info));
    world_.addRigidBody(bodies_.back().get());
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  // Declared after the parts it points to, so it is built after them and destroyed before them.
  btDiscreteDynamicsWorld world_;
  btBoxShape ground_{btVector3(10, 1, 10)};
  btBoxShape box_{btVector3(0.3f, 0.3f, 0.3f)};
  btCapsuleShape capsule_{0.25f, 1};
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// Both piles start alike and differ only in their solver. A single differing bit feeds into later
// contacts, so comparing after every 50 of the 300 steps also shows roughly when they part.
TEST(ContactSolver, APileSettlesToTheLibrarysBitsStepForStep) {
  Pile ours(std::make_unique<ContactSolver>());
  Pile theirs(std::make_unique<btSequentialImpulseConstraintSolver>());
  for (int round = 0; round < 6; ++round) {
    ours.Steps(50);
    theirs.Steps(50);
    std::vector<float> a = ours.State(), b = theirs.State();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_TRUE(SameBits(a.data(), b.data(), a.size() * sizeof(float)))
        << "after " << (round + 1) * 50 << " steps";
  }
}

}  // namespace
