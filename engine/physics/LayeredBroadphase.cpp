#include "engine/physics/LayeredBroadphase.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace {
// A proxy unmoved for this many steps rests.
constexpr std::uint64_t kStepsToRest = 2;
}  // namespace

struct LayeredBroadphase::Kind {
  int group;
  int mask;
  btDbvt moving;
  btDbvt resting;
  std::vector<Proxy*> movers;  // the moving tree's proxies, to find the ones come to rest
  int restingToTidy = 0;       // the resting tree is rebalanced a little each step after a change

  bool Meets(const Kind& other) const { return (group & other.mask) && (other.group & mask); }
};

struct LayeredBroadphase::Proxy : btBroadphaseProxy {
  using btBroadphaseProxy::btBroadphaseProxy;
  Kind* kind = nullptr;
  btDbvtNode* leaf = nullptr;
  bool moving = false;
  std::size_t moverIndex = 0;
  std::uint64_t lastMoved = 0;
  std::uint64_t leafChanged = 0;  // the step in which the leaf's volume was last set
};

// Every overlap of two leaves goes into the pair cache, which keeps a pair once.
//
// Two leaves whose volumes are as they were at the last search overlap as they did then, and the
// filter answers for them as it did (a proxy keeps its filter's inputs for life: a change of
// layer, trigger or body makes a new proxy), so the cache already holds their pair or rightly
// lacks it: the lookup is skipped.
class LayeredBroadphase::PairFinder : public btDbvt::ICollide {
 public:
  PairFinder(btOverlappingPairCache& pairs, std::uint64_t step) : pairs_(pairs), step_(step) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    auto* pa = static_cast<Proxy*>(a->data);
    auto* pb = static_cast<Proxy*>(b->data);
    if (!ChangedSinceLastSearch(*pa) && !ChangedSinceLastSearch(*pb)) return;
    if (pa > pb) std::swap(pa, pb);
    pairs_.addOverlappingPair(pa, pb);
  }

 private:
  // Set after the last search (in the step counted then) or in this one.
  bool ChangedSinceLastSearch(const Proxy& proxy) const { return proxy.leafChanged + 1 >= step_; }

  btOverlappingPairCache& pairs_;
  std::uint64_t step_;
};

namespace {

template <class Callback>
struct LeafVisitor : btDbvt::ICollide {
  explicit LeafVisitor(Callback& callback) : callback(callback) {}
  void Process(const btDbvtNode* leaf) override {
    callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
  }
  Callback& callback;
};

}  // namespace

LayeredBroadphase::LayeredBroadphase() : pairs_(std::make_unique<btHashedOverlappingPairCache>()) {}

LayeredBroadphase::~LayeredBroadphase() = default;

bool LayeredBroadphase::Resting(const btBroadphaseProxy& proxy) {
  return !static_cast<const Proxy&>(proxy).moving;
}

LayeredBroadphase::Kind& LayeredBroadphase::KindOf(int group, int mask) {
  for (auto& kind : kinds_) {
    if (kind->group == group && kind->mask == mask) return *kind;
  }
  kinds_.push_back(std::make_unique<Kind>());
  kinds_.back()->group = group;
  kinds_.back()->mask = mask;
  return *kinds_.back();
}

template <class Visit>
void LayeredBroadphase::ForEachTree(const Visit& visit) const {
  for (const auto& kind : kinds_) {
    visit(kind->moving);
    visit(kind->resting);
  }
}

// New and moved proxies go in as their exact box; a moving one's box grows as it moves.
void LayeredBroadphase::Insert(Proxy& proxy, bool moving) {
  Kind& kind = *proxy.kind;
  btDbvtVolume box = btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax);
  proxy.moving = moving;
  proxy.leafChanged = step_;
  if (moving) {
    proxy.leaf = kind.moving.insert(box, &proxy);
    proxy.moverIndex = kind.movers.size();
    kind.movers.push_back(&proxy);
  } else {
    proxy.leaf = kind.resting.insert(box, &proxy);
    kind.restingToTidy = kind.resting.m_leaves;
  }
}

void LayeredBroadphase::Remove(Proxy& proxy) {
  Kind& kind = *proxy.kind;
  if (!proxy.moving) {
    kind.resting.remove(proxy.leaf);
    return;
  }
  kind.moving.remove(proxy.leaf);
  Proxy* last = kind.movers.back();
  kind.movers[proxy.moverIndex] = last;
  last->moverIndex = proxy.moverIndex;
  kind.movers.pop_back();
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin,
                                                  const btVector3& aabbMax, int /*shapeType*/,
                                                  void* userPtr, int collisionFilterGroup,
                                                  int collisionFilterMask,
                                                  btDispatcher* /*dispatcher*/) {
  auto* proxy = new Proxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->m_uniqueId = ++nextId_;
  proxy->kind = &KindOf(collisionFilterGroup, collisionFilterMask);
  proxy->lastMoved = step_;
  Insert(*proxy, true);
  return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* handle, btDispatcher* dispatcher) {
  auto* proxy = static_cast<Proxy*>(handle);
  Remove(*proxy);
  pairs_->removeOverlappingPairsContainingProxy(proxy, dispatcher);
  delete proxy;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* handle, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
  auto& proxy = *static_cast<Proxy*>(handle);
  btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (!NotEqual(box, proxy.leaf->volume)) return;
  if (!proxy.moving) {
    Remove(proxy);
    proxy.m_aabbMin = aabbMin;
    proxy.m_aabbMax = aabbMax;
    Insert(proxy, true);
  } else if (Intersect(proxy.leaf->volume, box)) {
    // The leaf is grown by a margin, so that a small move leaves the tree as it is.
    if (proxy.kind->moving.update(proxy.leaf, box, btVector3(0, 0, 0), gDbvtMargin)) {
      proxy.leafChanged = step_;
    }
  } else {
    proxy.kind->moving.update(proxy.leaf, box);  // a jump: no growth
    proxy.leafChanged = step_;
  }
  proxy.m_aabbMin = aabbMin;
  proxy.m_aabbMax = aabbMax;
  proxy.lastMoved = step_;
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                                btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                                btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                                const btVector3& aabbMax) {
  LeafVisitor<btBroadphaseRayCallback> visitor(callback);
  btAlignedObjectArray<const btDbvtNode*> stack;
  ForEachTree([&](const btDbvt& tree) {
    tree.rayTestInternal(tree.m_root, rayFrom, rayTo, callback.m_rayDirectionInverse,
                         callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, stack, visitor);
  });
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
  LeafVisitor<btBroadphaseAabbCallback> visitor(callback);
  btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  ForEachTree([&](const btDbvt& tree) { tree.collideTV(tree.m_root, bounds, visitor); });
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  btDbvtVolume bounds = btDbvtVolume::FromCR(btVector3(0, 0, 0), 0);
  bool any = false;
  ForEachTree([&](const btDbvt& tree) {
    if (!tree.m_root) return;
    if (any) {
      Merge(bounds, tree.m_root->volume, bounds);
    } else {
      bounds = tree.m_root->volume;
    }
    any = true;
  });
  aabbMin = bounds.Mins();
  aabbMax = bounds.Maxs();
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  ++step_;
  for (auto& kind : kinds_) {
    kind->moving.optimizeIncremental(1);
    if (kind->restingToTidy > 0) {
      int passes = 1 + kind->resting.m_leaves / 100;
      kind->resting.optimizeIncremental(passes);
      kind->restingToTidy = std::max(0, kind->restingToTidy - passes);
    }
  }
  SettleUnmoved();
  FindPairs();
  DropSeparatedPairs(dispatcher);
}

void LayeredBroadphase::SettleUnmoved() {
  for (auto& kind : kinds_) {
    for (std::size_t i = 0; i < kind->movers.size();) {
      Proxy& proxy = *kind->movers[i];
      if (step_ - proxy.lastMoved < kStepsToRest) {
        ++i;
        continue;
      }
      Remove(proxy);  // the last mover takes its place in the list
      Insert(proxy, false);
    }
  }
}

// Moving against moving and against resting, for every two kinds that meet; never resting
// against resting, whose pairs were found as one of them came to rest.
void LayeredBroadphase::FindPairs() {
  PairFinder finder(*pairs_, step_);
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    Kind& a = *kinds_[i];
    for (std::size_t j = i; j < kinds_.size(); ++j) {
      Kind& b = *kinds_[j];
      if (!a.Meets(b)) continue;
      a.moving.collideTTpersistentStack(a.moving.m_root, b.moving.m_root, finder);
      a.moving.collideTTpersistentStack(a.moving.m_root, b.resting.m_root, finder);
      if (i != j) a.resting.collideTTpersistentStack(a.resting.m_root, b.moving.m_root, finder);
    }
  }
}

void LayeredBroadphase::DropSeparatedPairs(btDispatcher* dispatcher) {
  btBroadphasePairArray& pairs = pairs_->getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    auto* a = static_cast<Proxy*>(pairs[i].m_pProxy0);
    auto* b = static_cast<Proxy*>(pairs[i].m_pProxy1);
    if (Intersect(a->leaf->volume, b->leaf->volume)) {
      ++i;
      continue;
    }
    pairs_->removeOverlappingPair(a, b, dispatcher);  // the last pair takes its place
  }
}

}  // namespace engine
