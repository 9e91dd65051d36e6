#include "engine/physics/ContactSolver.h"

#include <cstring>
#include <limits>

namespace engine {

namespace {

// Four floats in one register (SSE on a desktop, NEON on a phone).
using Lanes = float __attribute__((vector_size(16)));

Lanes Load(const btVector3& v) {
  Lanes lanes;
  std::memcpy(&lanes, v.m_floats, sizeof lanes);
  return lanes;
}

// Adds `step` to x, y and z of `v`. The fourth float of a velocity is never read, and the
// library never writes it; zeroing that lane of the step keeps it so.
void AddXyz(btVector3& v, Lanes step) {
  using Bits = int __attribute__((vector_size(16)));
  constexpr Bits kXyz = {-1, -1, -1, 0};
  Lanes sum = Load(v) + reinterpret_cast<Lanes>(reinterpret_cast<Bits>(step) & kXyz);
  std::memcpy(v.m_floats, &sum, sizeof sum);
}

// The four dot products a row needs, each summed x + y, then + z, as btVector3::dot sums.
Lanes Dots(Lanes a, Lanes b, Lanes c, Lanes d) {
  Lanes ab = __builtin_shufflevector(a, b, 0, 4, 1, 5);   // ax bx ay by
  Lanes cd = __builtin_shufflevector(c, d, 0, 4, 1, 5);   // cx dx cy dy
  Lanes abz = __builtin_shufflevector(a, b, 2, 6, 3, 7);  // az bz
  Lanes cdz = __builtin_shufflevector(c, d, 2, 6, 3, 7);  // cz dz
  Lanes x = __builtin_shufflevector(ab, cd, 0, 1, 4, 5);
  Lanes y = __builtin_shufflevector(ab, cd, 2, 3, 6, 7);
  Lanes z = __builtin_shufflevector(abz, cdz, 0, 1, 4, 5);
  return (x + y) + z;
}

// A body's pair of velocities that a row works on: the motion's (linear, angular), or the split
// impulse's own (push, turn), which pushes overlapping bodies apart and is never left in the
// bodies' motion.
struct Velocities {
  btVector3 btSolverBody::*linear;
  btVector3 btSolverBody::*angular;
};
constexpr Velocities kMotion{&btSolverBody::m_deltaLinearVelocity,
                             &btSolverBody::m_deltaAngularVelocity};
constexpr Velocities kPush{&btSolverBody::m_pushVelocity, &btSolverBody::m_turnVelocity};

// How fast the two bodies close along the row: body A's share and body B's.
struct Closing {
  btScalar a;
  btScalar b;
};

Closing ClosingOf(const btSolverConstraint& c, btSolverBody& a, btSolverBody& b, Velocities v) {
  Lanes dots = Dots(Load(c.m_contactNormal1) * Load(a.*v.linear),
                    Load(c.m_relpos1CrossNormal) * Load(a.*v.angular),
                    Load(c.m_contactNormal2) * Load(b.*v.linear),
                    Load(c.m_relpos2CrossNormal) * Load(b.*v.angular));
  return {dots[0] + dots[1], dots[2] + dots[3]};
}

// The impulse that the row still owes, given what it has applied so far.
btScalar Owed(const btSolverConstraint& c, btScalar rhs, btScalar applied, Closing closing) {
  btScalar delta = rhs - applied * c.m_cfm;
  delta -= closing.a * c.m_jacDiagABInv;
  delta -= closing.b * c.m_jacDiagABInv;
  return delta;
}

// Moves the row's total impulse by `delta`, kept within its limits (the lower one tested first,
// as the library does; a contact's row has no upper one); returns the step taken.
constexpr btScalar kUnbounded = std::numeric_limits<btScalar>::infinity();
btScalar Bounded(btScalar& total, btScalar delta, btScalar lower, btScalar upper) {
  const btScalar sum = total + delta;
  if (sum < lower) {
    delta = lower - total;
    total = lower;
  } else if (sum > upper) {
    delta = upper - total;
    total = upper;
  } else {
    total = sum;
  }
  return delta;
}

// The row's impulse on one body; a fixed body takes none.
void Apply(btSolverBody& body, const btVector3& normal, const btVector3& angularComponent,
           btScalar impulse, Velocities v) {
  if (!body.m_originalBody) return;
  Lanes linearStep = Load(normal) * Load(body.m_invMass) * impulse * Load(body.m_linearFactor);
  Lanes angularStep = Load(angularComponent) * (impulse * Load(body.m_angularFactor));
  AddXyz(body.*v.linear, linearStep);
  AddXyz(body.*v.angular, angularStep);
}

// What the solver's convergence measure takes from a row, worked out as the library does.
btScalar Residual(const btSolverConstraint& c, btScalar delta) {
  return static_cast<btScalar>(delta * (1. / c.m_jacDiagABInv));
}

// One row: the impulse it still owes toward `rhs`, within its limits, on both bodies.
[[gnu::always_inline]] inline btScalar SolveRow(btSolverBody& a, btSolverBody& b,
                                                const btSolverConstraint& c, Velocities v,
                                                btScalar rhs, btScalar& total, btScalar upper) {
  btScalar delta =
      Bounded(total, Owed(c, rhs, total, ClosingOf(c, a, b, v)), c.m_lowerLimit, upper);
  Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta, v);
  Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta, v);
  return Residual(c, delta);
}

// A friction row.
[[gnu::always_inline]] inline btScalar RowGenericLanes(btSolverBody& a, btSolverBody& b,
                                                       const btSolverConstraint& c) {
  return SolveRow(a, b, c, kMotion, c.m_rhs, c.m_appliedImpulse, c.m_upperLimit);
}

// A contact row: it pushes, never pulls.
[[gnu::always_inline]] inline btScalar RowLowerLimitLanes(btSolverBody& a, btSolverBody& b,
                                                          const btSolverConstraint& c) {
  return SolveRow(a, b, c, kMotion, c.m_rhs, c.m_appliedImpulse, kUnbounded);
}

// A contact's split impulse, for a contact that overlaps deeply enough to have one.
[[gnu::always_inline]] inline btScalar RowPenetrationLanes(btSolverBody& a, btSolverBody& b,
                                                           const btSolverConstraint& c) {
  if (!c.m_rhsPenetration) return Residual(c, 0);
  return SolveRow(a, b, c, kPush, c.m_rhsPenetration, c.m_appliedPushImpulse, kUnbounded);
}

// A pool as a plain array for the row loops: the rows write floats, which the compiler must
// otherwise take for the pools' own pointers and load again at every row.
template <class T>
T* Data(btAlignedObjectArray<T>& pool) {
  return pool.size() > 0 ? &pool[0] : nullptr;
}

}  // namespace

btSingleConstraintRowSolver ContactSolver::RowGeneric() {
  return RowGenericLanes;
}
btSingleConstraintRowSolver ContactSolver::RowLowerLimit() {
  return RowLowerLimitLanes;
}
btSingleConstraintRowSolver ContactSolver::RowPenetration() {
  return RowPenetrationLanes;
}

btScalar ContactSolver::solveSingleIteration(int iteration, btCollisionObject** bodies,
                                             int numBodies, btPersistentManifold** manifolds,
                                             int numManifolds, btTypedConstraint** constraints,
                                             int numConstraints, const btContactSolverInfo& info,
                                             btIDebugDraw* debugDrawer) {
  constexpr int kOtherOrders =
      SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS;
  if ((info.m_solverMode & kOtherOrders) || numConstraints > 0 ||
      m_tmpSolverNonContactConstraintPool.size() > 0 ||
      m_tmpSolverContactRollingFrictionConstraintPool.size() > 0) {
    return btSequentialImpulseConstraintSolver::solveSingleIteration(
        iteration, bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
        debugDrawer);
  }
  btScalar residual = 0;
  if (iteration >= info.m_numIterations) return residual;
  btSolverBody* pool = Data(m_tmpSolverBodyPool);
  btSolverConstraint* contacts = Data(m_tmpSolverContactConstraintPool);
  const int* contactOrder = Data(m_orderTmpConstraintPool);
  for (int j = 0, n = m_tmpSolverContactConstraintPool.size(); j < n; ++j) {
    const btSolverConstraint& row = contacts[contactOrder[j]];
    btScalar r = RowLowerLimitLanes(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row);
    residual = btMax(residual, r * r);
  }
  // Friction is bounded by what its contact pushes with, and off while the contact lets go.
  btSolverConstraint* frictions = Data(m_tmpSolverContactFrictionConstraintPool);
  const int* frictionOrder = Data(m_orderFrictionConstraintPool);
  for (int j = 0, n = m_tmpSolverContactFrictionConstraintPool.size(); j < n; ++j) {
    btSolverConstraint& row = frictions[frictionOrder[j]];
    btScalar push = contacts[row.m_frictionIndex].m_appliedImpulse;
    if (push > btScalar(0)) {
      row.m_lowerLimit = -(row.m_friction * push);
      row.m_upperLimit = row.m_friction * push;
      btScalar r = RowGenericLanes(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row);
      residual = btMax(residual, r * r);
    }
  }
  return residual;
}

void ContactSolver::solveGroupCacheFriendlySplitImpulseIterations(btCollisionObject**, int,
                                                                  btPersistentManifold**, int,
                                                                  btTypedConstraint**, int,
                                                                  const btContactSolverInfo& info,
                                                                  btIDebugDraw*) {
  if (!info.m_splitImpulse) return;
  for (int iteration = 0; iteration < info.m_numIterations; ++iteration) {
    btScalar residual = 0;
    btSolverBody* pool = Data(m_tmpSolverBodyPool);
    const btSolverConstraint* contacts = Data(m_tmpSolverContactConstraintPool);
    const int* order = Data(m_orderTmpConstraintPool);
    for (int j = 0, n = m_tmpSolverContactConstraintPool.size(); j < n; ++j) {
      const btSolverConstraint& row = contacts[order[j]];
      btScalar r = RowPenetrationLanes(pool[row.m_solverBodyIdA], pool[row.m_solverBodyIdB], row);
      residual = btMax(residual, r * r);
    }
    if (residual <= info.m_leastSquaresResidualThreshold) break;
  }
}

btScalar ContactSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
  btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
  m_resolveSingleConstraintRowGeneric = RowGenericLanes;
  m_resolveSingleConstraintRowLowerLimit = RowLowerLimitLanes;
  m_resolveSplitPenetrationImpulse = RowPenetrationLanes;
  return result;
}

}  // namespace engine
