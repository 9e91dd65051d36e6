#pragma once
// A bot that plays the whole loop the way a good player's finger would: it taps to start a level,
// looks at the level to make a plan (stand on a pad to buy it while stones last, go round the
// friendly houses until the army is as big as they make it, storm the nearest enemy house with
// the whole army, back to the houses, and once the enemy houses are down pick up the gems and
// keys left) and steers the leader along the ground, round the houses, to each goal in turn
// through the on-screen joystick. In a storm it lets go of the stick so that the leader swings
// his sword, steps up only to a defender out of reach (never one off the ground), and walks into
// the emptied house until he hacks at it; a house that makes no progress for stormPatience
// seconds is given up on, with a line that says what is left of it. Once every enemy
// house is down (or after skipAfter seconds) it taps the skip-level button; on the win menu it
// takes the reward (every third time through the multiplier) or taps on; on the fail menu it takes
// the second chance the first time in a level and declines the second. It prints one line per phase
// ("autoplay: ...") with the game time since Start, and the process's resident memory at each level
// start.
//
// The bot only reads the level and the screens (positions, tags, counts, what is shown) and feeds
// pointer input at the buttons' screen positions, so hit testing decides every press; it never
// calls into the gameplay or the screens.
//
// Sections of the source: the level's course; the screens; the plan; the ground; the finger.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class AutoplayBot : public engine::Component {
  ENGINE_COMPONENT(AutoplayBot)
 public:
  enum class Phase { Waiting, Collect, Buy, Storm, Pickup, Cleared };

  // Game seconds a level may last before the bot skips it; a cleared level is skipped 2 s after
  // its last enemy house has fallen.
  float skipAfter = 90;
  // Every this many wins the reward is taken through the multiplier's video.
  int claimEvery = 3;
  // With a count above 0, each level the bot leaves is followed by the next common level (1 …
  // levelCycle, then 1 again) through the console's "level" command, so that a long run visits
  // every level.
  int levelCycle = 0;
  // With a count above 0, the run quits once that many levels have ended.
  int quitAfterLevels = 0;
  // Holding, the bot plays levels but leaves the fail and win menus alone (for screenshots).
  bool hold = false;
  // Second chances the bot takes in one level before it declines.
  int revivesPerLevel = 1;
  // Soldiers to gather before storming; 0: as many as the friendly houses hold (five each).
  int wantedArmy = 0;
  float collectPatience = 24;  // longest round of the houses, game seconds
  float buyPatience = 3;       // seconds without a stone spent before leaving a pad
  float stormPatience = 30;    // seconds without a defender or a hit on the building falling
                               // before giving up on an enemy house
  float pickupPatience = 15;   // seconds before giving up on a gem or key

  // Makes the bot in the persistent scene; it waits for the event bus by itself.
  static AutoplayBot* Create();
  // Resident memory of this process in kB (from /proc/self/statm); 0 when unreadable.
  static long ResidentKilobytes();

  void Start() override;
  void Update() override;

  // Plans a level that has just started; called on Start, or directly by a test or benchmark
  // that builds a level without the scene flow.
  void BeginLevel(engine::GameObject& level);
  Phase phase() const { return phase_; }
  int levelsStarted() const { return levelsStarted_; }
  // The phase lines printed so far in this level (also written to standard output).
  const std::vector<std::string>& report() const { return report_; }

 private:
  struct Tile {
    int col;
    int row;
    bool operator==(const Tile&) const = default;
  };

  engine::Routine Listen();
  engine::Routine TapToStart();
  void EndLevel();
  void OnLoadLevel(int levelNumber);
  void OnFail();
  engine::Routine PlayOnAfterRevive();
  void StopPlaying();

  engine::Routine RunAfterStart(float seconds, std::string line);
  engine::Routine SkipLevel();
  engine::Routine AnswerFail();
  engine::Routine AnswerWin();
  // Waits up to `seconds` of real time for a UI element (a path below the UI root) to take taps.
  engine::Routine WaitTappable(std::string path, float seconds);
  engine::Routine Tap(std::string path);
  bool LeaveLevel();
  std::optional<engine::Vec2> TapPoint(const std::string& path) const;

  void NextPhase();
  bool StepCollect();
  bool StepBuy();
  bool StepStorm();
  bool StepPickup();
  void WalkIn(const engine::GameObject& house);
  engine::Vec3 DoorOf(const engine::GameObject& house) const;
  static std::vector<engine::GameObject*> UnfinishedFights(
      const std::vector<engine::GameObject*>& houses);
  int StormLeft() const;
  bool Stalled();
  std::string DefendersLeft() const;
  engine::GameObject* NearestDefender() const;
  engine::GameObject* FullestHouse() const;
  int WantedArmy() const;
  void GoTo(engine::Vec3 goal, float arriveDistance);
  void Head(engine::Vec3 goal);
  void ReadObstacles();
  engine::GameObject* Nearest(const std::vector<engine::GameObject*>& objects) const;
  std::vector<engine::GameObject*> FriendlyHouses() const;
  std::vector<engine::GameObject*> OpenPads() const;
  std::vector<engine::GameObject*> EnemyHouses() const;
  int StandingEnemyHouses() const;
  std::vector<engine::GameObject*> Pickups() const;
  bool IsGivenUp(const engine::GameObject* object) const;
  int ArmySize() const;
  int Stones() const;
  float PlayTime() const;
  void Say(const std::string& line);

  void ReadGround(engine::GameObject& level);
  Tile TileAt(engine::Vec3 position) const;
  bool OnGround(Tile tile) const;
  bool OnGround(const engine::GameObject& body) const;
  int StepCost(Tile tile) const;
  std::vector<Tile> Path(Tile from, Tile to) const;

  void Steer(engine::Vec2 direction);
  void Release();
  engine::Vec2 PressPoint() const;

  engine::Ref<engine::GameObject> level_;
  engine::Ref<engine::GameObject> leader_;
  engine::Ref<engine::GameObject> goal_;
  std::vector<engine::Ref<engine::GameObject>> givenUp_;
  // Enemy houses are only ever removed, so the level's are read once at its start.
  std::vector<engine::Ref<engine::GameObject>> enemyHouses_;
  std::vector<Tile> ground_;
  std::vector<Tile> walls_;    // enemy houses
  std::vector<Tile> detours_;  // friendly houses and pads other than the goal
  Phase phase_ = Phase::Waiting;
  double levelStart_ = 0;
  double phaseStart_ = 0;
  double lastProgress_ = 0;
  double clearedAt_ = -1;
  int progressMark_ = 0;
  bool playing_ = false;
  bool started_ = false;
  bool leaving_ = false;   // a way out of the level has been tapped
  bool skipping_ = false;  // the skip-level button has been tapped in this level
  int failsThisLevel_ = 0;
  int wins_ = 0;
  bool tapReady_ = false;  // set by WaitTappable
  bool pressed_ = false;
  bool stalled_ = false;
  double stallCheck_ = 0;
  engine::Vec3 stallPlace_{0, 0, 0};
  engine::Vec2 pointer_{0, 0};
  int levelsStarted_ = 0;
  int nextCycleLevel_ = 2;
  std::vector<std::string> report_;
  std::vector<std::pair<float, std::string>> afterStart_;  // console lines for the next level
};
