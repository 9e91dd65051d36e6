#pragma once
// The last common level's great battle as a player sees it, for the battle benchmark and the
// golden battle test: the level's fortress (its most crowded enemy house) stormed by an army that
// has gathered on the island in front of its door, the autoplay bot walking the leader in through
// the joystick and fighting as a player does, everything else by the game's rules (the leader's
// own health and weight, soldiers and defenders as the templates make them) until the house is
// taken or the level is lost.
//
//   BattleScene battle(2);                       // twice the army, twice the defenders
//   while (!battle.over()) battle.Frame();
//   battle.outcome();                            // Taken or Lost (Undecided past kMaxSeconds)
//
// Stepped headless with physics, the UI, tweens and the game scene's main camera, at 60 frames
// a second from one random seed, so every run is the same battle. No render system is installed:
// the frame is not drawn, yet everything that moves for a screen moves (the sea ripples as on a
// phone), so the work is the same whatever renderer a build has.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

class AutoplayBot;
class EnemyHouseScript;

class BattleScene {
 public:
  static constexpr int kLevel = 20;
  // What the level's eight houses hold when full: its own two, the two on its pads and the four
  // that rise where the first row of enemy houses fell.
  static constexpr int kSoldiers = 40;
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr float kMaxSeconds = 120;  // a battle that has not ended by then never will

  enum class Outcome { Fighting, Taken, Lost, Undecided };

  // Builds the battle with `scale` times the army and the fortress's defenders.
  explicit BattleScene(int scale = 1);
  ~BattleScene();
  BattleScene(const BattleScene&) = delete;
  BattleScene& operator=(const BattleScene&) = delete;

  void Frame();
  bool over() const { return outcome() != Outcome::Fighting; }
  Outcome outcome() const;
  float seconds() const { return static_cast<float>(frames_) * kFrame; }

  engine::GameObject& level() const { return *level_; }
  int soldiers() const;   // the leader's army left
  int defenders() const;  // the fortress's defenders left (0 once it has fallen)
  int leaderHealth() const;

 private:
  void RaiseArmy(int count);

  engine::Runtime runtime_;
  engine::TweenSystem tweens_;
  engine::UiSystem ui_;
  engine::GameObject* level_ = nullptr;
  engine::Ref<engine::GameObject> leader_;
  engine::Ref<EnemyHouseScript> fortress_;
  AutoplayBot* bot_ = nullptr;
  bool failed_ = false;
  int frames_ = 0;
};

const char* ToString(BattleScene::Outcome outcome);
