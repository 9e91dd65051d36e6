/*
 * Keeps the running score and the best score, and scales added points by a multiplier derived from
 * the common level number. Start subscribes to the events and queues the load. The level's Start
 * event fixes the multiplier, AddScore uses it, and Win, Fail and Revive settle the score and save
 * it. Fail sets the lost score aside in memory so that Revive can bring it back.
 */
#include "progression/ScoreManager.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/DataStorageEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "persistence/GameSave.h"
#include "progression/ChallengesManager.h"
#include "progression/LevelManager.h"

namespace {

// Both ends are inclusive; a level adds 1 for each multiple of the interval it has reached inside
// the range.
struct MultiplierRange {
  int start;
  int end;  // 0: open-ended, up to the larger of 1000 and the level
  int interval;
};

// Each range begins right after the previous one ends, so no level is counted twice.
constexpr MultiplierRange kMultiplierRanges[] = {
    {1, 10, 1}, {11, 30, 2}, {31, 60, 3}, {61, 100, 4}, {101, 200, 5}, {201, 0, 10},
};

}  // namespace

void ScoreManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void ScoreManager::Start() {
  namespace Progression = Events::Progression;
  EventManager& events = *EventManager::instance;
  events.AddListener<Progression::AddScore>(
      this, [this](const Progression::AddScore& data) { OnAddScore(data.count); });
  events.AddListener<Progression::Start>(this, [this] { OnStart(); });
  events.AddListener<Progression::Win>(this, [this] { OnWin(); });
  events.AddListener<Progression::Fail>(this, [this] { OnFail(); });
  events.AddListener<Progression::Revive>(this, [this] { OnRevive(); });
  events.AddListener<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
}

void ScoreManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ScoreManager::Load() {
  const auto notNegative = [](int value) { return value >= 0; };
  const GameSave::Loaded loaded = !GameSave::Exists(SAVE_FILE_NAME)
                                      ? GameSave::Loaded::NOTHING
                                      : GameSave::LoadFields(SAVE_FILE_NAME, [&](GameSave& save) {
                                          score = save.ReadInt(0, notNegative);
                                          highscore = save.ReadInt(0, notNegative);
                                          return save.GetVersion() == SAVE_FILE_VERSION;
                                        });
  if (loaded == GameSave::Loaded::NOTHING) {
    score = 0;
    highscore = 0;
  }
  // A missing, incomplete or wrong-version file is replaced at once with the values now in memory.
  if (loaded != GameSave::Loaded::WHOLE) Save();
}

void ScoreManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(score);
  save.WriteInt(highscore);
  save.Save(SAVE_FILE_NAME);
}

void ScoreManager::OnStart() {
  // Once a level starts, the score lost earlier can no longer be revived.
  scoreBeforeFail = 0;
  const int level = LevelManager::instance ? LevelManager::instance->commonLevelNumber : 1;
  scoreMultiplier = CalculateScoreMultiplier(level);
}

void ScoreManager::OnAddScore(int count) {
  if (IsChallengeActive()) return;
  // Only memory changes here; the points reach the file at the next win, fail or revive.
  score += count * scoreMultiplier;
  EventManager::instance->Call(Events::Progression::ScoreChanged(score));
}

void ScoreManager::OnWin() {
  if (IsChallengeActive()) return;
  UpdateHighscore();
  Save();
}

void ScoreManager::OnFail() {
  if (IsChallengeActive()) return;
  // Must come before the score is cleared. With a score of 120 and a best of 100, the best becomes
  // 120, 120 is set aside and 0 is saved; a revive restores 120.
  UpdateHighscore();
  scoreBeforeFail = score;
  score = 0;
  Save();
}

void ScoreManager::OnRevive() {
  if (IsChallengeActive()) return;
  score = scoreBeforeFail;
  scoreBeforeFail = 0;
  Save();
}

void ScoreManager::UpdateHighscore() {
  highscore = std::max(highscore, score);
}

bool ScoreManager::IsChallengeActive() {
  return ChallengesManager::instance && ChallengesManager::instance->IsAnyChallengeActive();
}

// Level 35 gives 10 from the first range, 10 from the even numbers 12 to 30, and 1 for 33, so 21
// in total.
int ScoreManager::CalculateScoreMultiplier(int levelNumber) {
  int multiplier = 0;
  for (const MultiplierRange& range : kMultiplierRanges) {
    // The open end reaches at least the level itself, so levels past 1000 keep adding: level 1500
    // gets 150 - 20 = 130 from the last range.
    const int end = range.end != 0 ? range.end : std::max(1000, levelNumber);
    multiplier += GetAddedScoreMultiplierForRange(levelNumber, range.start, end, range.interval);
  }
  return multiplier;
}

int ScoreManager::GetAddedScoreMultiplierForRange(int levelNumber, int rangeStart, int rangeEnd,
                                                  int interval) {
  if (levelNumber < rangeStart) return 0;
  const int end = std::min(rangeEnd, levelNumber);
  if (end < rangeStart) return 0;
  // Multiples of the interval in [rangeStart, end], counted without walking the range.
  const auto multiplesUpTo = [interval](int n) {
    // Rounds down for negative numbers as well, where plain integer division would round towards
    // zero.
    return n >= 0 ? n / interval : -((-n + interval - 1) / interval);
  };
  // For level 12 in the range 11 to 30 with interval 2, this is 12 / 2 - 10 / 2 = 1, the multiple
  // being 12.
  return multiplesUpTo(end) - multiplesUpTo(rangeStart - 1);
}

ENGINE_REGISTER_COMPONENT(ScoreManager)
