#pragma once
// Internal to engine/physics: Bullet's sequential impulse solver with its innermost step (one
// constraint row: a contact, its friction, or its penetration push) done four lanes at a time,
// and the loops over the rows calling it inline. They are most of a crowded step, and the library
// as we get it runs the rows one float at a time, each through a pointer. Every float operation
// happens in the library's own order, so a step gives the same bits as the library's own solver.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine {

class ContactSolver : public btSequentialImpulseConstraintSolver {
 public:
  // The rows, for a test to hold against the library's own.
  static btSingleConstraintRowSolver RowGeneric();
  static btSingleConstraintRowSolver RowLowerLimit();
  static btSingleConstraintRowSolver RowPenetration();

 protected:
  // The contact rows, then the friction rows, in the library's order. Settings or constraints
  // that these loops do not cover (joints, rolling friction, a shuffled or interleaved order)
  // go to the library's own loop, which then calls our rows through its pointers.
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                btPersistentManifold** manifolds, int numManifolds,
                                btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info,
                                btIDebugDraw* debugDrawer) override;
  void solveGroupCacheFriendlySplitImpulseIterations(
      btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
      btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
      btIDebugDraw* debugDrawer) override;
  // The library sets its rows again here whenever the solver mode changes, so ours go in after.
  btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                        btPersistentManifold** manifolds, int numManifolds,
                                        btTypedConstraint** constraints, int numConstraints,
                                        const btContactSolverInfo& info,
                                        btIDebugDraw* debugDrawer) override;
};

}  // namespace engine
