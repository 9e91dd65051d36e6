/*
 * Records for a level's flow and its score, gem and key changes, told apart by type alone. Those
 * with a payload pass it field by field to a visitor; the others inherit the empty Visit. Visit is
 * a template and can't be virtual, so it must be called on the concrete type: through an
 * IGameEvent reference the payload would be skipped.
 */
#pragma once
// A level's course, and the score and gems it moves.
#include "core/events/IGameEvent.h"
#include "core/events/LevelType.h"

namespace Events::Progression {

// Play begins here rather than at LoadLevel: AutoplayBot starts its level clock on this event.
struct Start : IGameEvent {
  static constexpr const char* kName = "Events.Progression.Start";
};

// Nothing here ties perfect to perfectReward, so the sender keeps them consistent. The bot's
// "winwith 50 20" sends (50, true, 20), and "winwith 50 0" sends (50, false, 0).
struct Win : IGameEvent {
  static constexpr const char* kName = "Events.Progression.Win";
  int reward;
  bool perfect;
  int perfectReward;
  Win(int reward, bool perfect, int perfectReward)
      : reward(reward), perfect(perfect), perfectReward(perfectReward) {}
  template <class V>
  void Visit(V& v) const {
    // The labels are separate strings, so renaming a member leaves its label unchanged.
    v("reward", reward);
    v("perfect", perfect);
    v("perfectReward", perfectReward);
  }
};

// Can come more than once in a level, as a Revive may follow; AutoplayBot counts the fails until
// Init resets them.
struct Fail : IGameEvent {
  static constexpr const char* kName = "Events.Progression.Fail";
  int progressPercent;
  bool canRevive;
  Fail(int progressPercent, bool canRevive)
      : progressPercent(progressPercent), canRevive(canRevive) {}
  template <class V>
  void Visit(V& v) const {
    v("progressPercent", progressPercent);
    v("canRevive", canRevive);
  }
};

// A listener may run before the level has put the leader back on his feet, so AutoplayBot waits a
// frame before it plans again.
struct Revive : IGameEvent {
  static constexpr const char* kName = "Events.Progression.Revive";
};

struct Restart : IGameEvent {
  static constexpr const char* kName = "Events.Progression.Restart";
};

struct SkipLevel : IGameEvent {
  static constexpr const char* kName = "Events.Progression.SkipLevel";
};

struct LoadLevel : IGameEvent {
  static constexpr const char* kName = "Events.Progression.LoadLevel";
  LevelType levelType;
  int levelNumber;
  LoadLevel(LevelType levelType, int levelNumber)
      : levelType(levelType), levelNumber(levelNumber) {}
  template <class V>
  void Visit(V& v) const {
    // Passes the enum itself, so a visitor must accept LevelType as well as numbers and bools.
    v("levelType", levelType);
    v("levelNumber", levelNumber);
  }
};

struct LevelProgressChanged : IGameEvent {
  static constexpr const char* kName = "Events.Progression.LevelProgressChanged";
  float progress;
  // Being explicit stops a bare number from converting silently into an event.
  explicit LevelProgressChanged(float progress) : progress(progress) {}
  template <class V>
  void Visit(V& v) const {
    v("progress", progress);
  }
};

struct AddGems : IGameEvent {
  static constexpr const char* kName = "Events.Progression.AddGems";
  int count;
  explicit AddGems(int count) : count(count) {}
  template <class V>
  void Visit(V& v) const {
    v("count", count);
  }
};

// Same shape as AddGems, and the record accepts zero or a negative count unchecked.
struct SpendGems : IGameEvent {
  static constexpr const char* kName = "Events.Progression.SpendGems";
  int count;
  explicit SpendGems(int count) : count(count) {}
  template <class V>
  void Visit(V& v) const {
    v("count", count);
  }
};

// A key picked up in the level (the key prop); the key counter adds it.
struct AddKeys : IGameEvent {
  static constexpr const char* kName = "Events.Progression.AddKeys";
  int count;
  explicit AddKeys(int count) : count(count) {}
  template <class V>
  void Visit(V& v) const {
    v("count", count);
  }
};

struct GemCountChanged : IGameEvent {
  static constexpr const char* kName = "Events.Progression.GemCountChanged";
  int gemCount;
  explicit GemCountChanged(int gemCount) : gemCount(gemCount) {}
  template <class V>
  void Visit(V& v) const {
    v("gemCount", gemCount);
  }
};

struct AddScore : IGameEvent {
  static constexpr const char* kName = "Events.Progression.AddScore";
  int count;
  explicit AddScore(int count) : count(count) {}
  template <class V>
  void Visit(V& v) const {
    v("count", count);
  }
};

struct ScoreChanged : IGameEvent {
  static constexpr const char* kName = "Events.Progression.ScoreChanged";
  int score;
  explicit ScoreChanged(int score) : score(score) {}
  template <class V>
  void Visit(V& v) const {
    v("score", score);
  }
};

struct VerbalRewardGiven : IGameEvent {
  static constexpr const char* kName = "Events.Progression.VerbalRewardGiven";
  int tier;
  // In tier(tier) the outer name is the member and the inner one the parameter hiding it.
  explicit VerbalRewardGiven(int tier) : tier(tier) {}
  template <class V>
  void Visit(V& v) const {
    v("tier", tier);
  }
};

}  // namespace Events::Progression
