#pragma once
// The army on the leader: every soldier, those following, the grid of formation slots behind the
// leader, and the pairing of fighters with defenders.
#include "game/GameplayTypes.h"

class FollowedMatrix : public engine::Component {
  ENGINE_COMPONENT(FollowedMatrix)
 public:
  ObjectRef player;
  engine::Template soldierPosTemplate;
  engine::Template posGroupTemplate;
  ObjectRef soldierPos;
  ObjectRef posGroup;
  ObjectRef posesGroup;
  ObjectList matrixPos;
  ObjectList allSoldiers;
  ObjectList soldiersInFollow;
  std::vector<int> usedIndexes;
  float distanceGroupToPlayer = 3;
  float xDistanceInGroup = 2;
  float zDistanceInGroup = 2;
  int widthNum = 3;
  int soldierNum = 0;

  static void Reflect(engine::Fields<FollowedMatrix>& f);
  void Start() override;

  void SetMatrix();
  // Lays the formation out for whoever follows now, and ends their and the leader's cheering.
  void FormUp();
  void SetPosition(const ObjectList& objs, const ObjectList& poses, bool haveEnemy);
  engine::GameObject* ClosestPosition(engine::GameObject* soldier, const ObjectList& poses,
                                      bool haveEnemy);

 private:
  void AimEnemy(engine::GameObject* enemy, engine::GameObject* fighter, const ObjectList& objs);
  // usedIndexes as a mask, so that a pose is looked up in O(1); kept in step with the list.
  bool IsUsed(std::size_t index) const { return index < used_.size() && used_[index]; }
  void MarkUsed(int index);
  void ClearUsed();
  void SyncUsed();
  // Where each of a list stands, read once for a whole pairing; a missing entry is not present.
  struct Spots {
    std::vector<engine::Vec3> at;
    std::vector<char> present;
  };
  static void Locate(const ObjectList& list, Spots& spots);
  engine::GameObject* Closest(engine::GameObject* soldier, const ObjectList& poses,
                              const Spots& spots, bool haveEnemy);
  int LastFreePosition(const engine::Vec3& from, const Spots& poses);

  Spots scratch_;
  std::vector<bool> used_;
  std::size_t usedSynced_ = 0;  // length of usedIndexes that used_ reflects
  std::size_t freeTop_ = 0;     // no free pose at or above this index, in a list of freeTopOf_
  std::size_t freeTopOf_ = 0;
};
