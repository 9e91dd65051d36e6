#pragma once
// Internal to engine/physics: Bullet's broadphase, with a pair of bounding-volume trees for each
// kind of collision object (the filter bits on its proxy: its layer, and the layers it meets).
// Only the trees of kinds that meet are tested against each other. A crowd's colliders mostly
// overlap colliders they never meet (a defender's trigger and the defenders around it); in one
// tree for all, every step found each of those pairs only to turn it down.
//
// Each kind keeps its moving proxies apart from the resting ones, which two resting trees never
// test against each other: the ground's tiles stay out of each other's way. A proxy rests after
// two steps unmoved and moves again with its next new box. Pairs stay in the cache while the
// proxies' boxes overlap, a moving one's grown by a margin as the library's own broadphase grows
// it, so that small moves leave its tree as it is.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class LayeredBroadphase : public btBroadphaseInterface {
 public:
  LayeredBroadphase();
  ~LayeredBroadphase() override;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  // For tests: how many kinds have been seen, and whether a proxy rests.
  std::size_t kindCount() const { return kinds_.size(); }
  static bool Resting(const btBroadphaseProxy& proxy);

 private:
  struct Proxy;
  struct Kind;
  class PairFinder;

  Kind& KindOf(int group, int mask);
  void Insert(Proxy& proxy, bool moving);
  void Remove(Proxy& proxy);
  void SettleUnmoved();
  void FindPairs();
  void DropSeparatedPairs(btDispatcher* dispatcher);
  template <class Visit>
  void ForEachTree(const Visit& visit) const;

  std::unique_ptr<btOverlappingPairCache> pairs_;
  std::vector<std::unique_ptr<Kind>> kinds_;
  std::uint64_t step_ = 0;
  int nextId_ = 0;
};

}  // namespace engine
