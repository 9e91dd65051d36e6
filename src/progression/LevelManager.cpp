/*
 * Picks the level to load at each level initialisation and keeps the player's place in the common
 * and bonus sequences. Start subscribes to the events and queues Init, which sizes the level table
 * from the configuration before it reads the save. PreInit refreshes the bonus and challenge
 * flags, chooses a kind and a sequence number, maps that number to an asset number and raises
 * LoadLevel. Win and Fail then move the counters behind those flags and write the save. The level
 * and bonus console commands overwrite the same counters and ask for a restart.
 */
#include "progression/LevelManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/MessageManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "core/events/DataStorageEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandRegistry.h"
#include "persistence/GameSave.h"
#include "progression/ChallengesManager.h"
#include "progression/Progression.h"
#include "utils/DRandom.h"

namespace {
constexpr const char* kCommandNamespace = "progression";
}  // namespace

void LevelManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void LevelManager::Start() {
  RegisterListeners();
  ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
}

void LevelManager::OnDestroy() {
  // Cleared only by the registered object, so destroying a duplicate leaves the live instance in
  // place.
  if (instance == this) instance = nullptr;
}

void LevelManager::Init() {
  const ProgressionConfig& config = Config();
  // A negative count would turn into a huge size once cast, so it is raised to zero first.
  levels.assign(static_cast<std::size_t>(std::max(0, config.CommonLevelCount())), Level{});
  for (int unique : config.UniqueLevels()) {
    // Unique levels are 1-based while the table is 0-based; a configured number outside the table
    // is skipped because it would index past its ends.
    if (unique >= 1 && unique <= config.CommonLevelCount()) levels[unique - 1].isUnique = true;
  }
  currentLevelPerBonusCount = DrawLevelsPerBonus();
  commonLevelsPlayedInSequence = 0;
  // No level has the number -1, so the first OnPreInit sees a change and works out the asset
  // number.
  loadedLevelNumber = -1;
  loadedRetargetedLevelNumber = -1;
  hasFailedLastLevel = false;
  // Far enough below zero that the "initialisation right after the chest room" test in
  // UpdateLevelStatus cannot match before a chest room has closed.
  chestRoomLastCloseInitCount = -1000;
  initCount = 0;
  RegisterCommands();
  Load();
  // Comes after Load, so the first answers already use the saved numbers.
  RegisterQueries();
}

// Reads the fields in the order Save writes them. Without usable data the first-run values are
// set, and any result short of WHOLE is written back at once, so the file matches memory again. It
// also runs when a cloud save arrives, replacing the three saved numbers but leaving the per-run
// counters alone.
void LevelManager::Load() {
  const auto isLevel = [this](int number) { return IsLevelNumber(number); };
  const GameSave::Loaded loaded =
      !GameSave::Exists(SAVE_FILE_NAME)
          ? GameSave::Loaded::NOTHING
          : GameSave::LoadFields(SAVE_FILE_NAME, [&](GameSave& save) {
              commonLevelNumber = save.ReadInt(1, isLevel);
              currentLevelMaxProgressPercent =
                  save.ReadInt(1, [](int percent) { return percent >= 0 && percent <= 100; });
              bonusLevelNumber = save.ReadInt(1, isLevel);
              return save.GetVersion() == SAVE_FILE_VERSION;
            });
  if (loaded == GameSave::Loaded::NOTHING) {
    commonLevelNumber = 1;
    currentLevelMaxProgressPercent = 0;
    bonusLevelNumber = 1;
  }
  if (loaded != GameSave::Loaded::WHOLE) Save();
}

void LevelManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(commonLevelNumber);
  save.WriteInt(currentLevelMaxProgressPercent);
  save.WriteInt(bonusLevelNumber);
  save.Save(SAVE_FILE_NAME);
}

// The count goes up before the status update because the chest room test compares against the new
// value. Precedence is challenge, then bonus, then common; a bonus passed over for a challenge
// keeps its flag and is played later.
void LevelManager::OnPreInit() {
  ++initCount;
  UpdateLevelStatus();

  LevelType type = LevelType::COMMON;
  int number = commonLevelNumber;
  if (isChallengeActivated) {
    const ChallengesManager& challenges = *ChallengesManager::instance;
    type = LevelType::CHALLENGE;
    // Challenge indices start at 0, level numbers at 1.
    number = challenges.GetChallengeIndex(challenges.GetActiveChallenge()) + 1;
  } else if (bonusActivated && GetBonusLevelCount() > 0) {
    type = LevelType::BONUS;
    number = bonusLevelNumber;
  } else if (bonusActivated) {
    engine::Log::Error("Bonus level " + std::to_string(bonusLevelNumber) +
                           " was asked for but the configuration has no bonus levels; loading "
                           "common level 1",
                       this);
    number = 1;
  }

  // A retry of the same level keeps the asset number already worked out; only a new kind or number
  // is mapped again.
  if (type != loadedLevelType || number != loadedLevelNumber) {
    loadedLevelType = type;
    loadedLevelNumber = number;
    loadedRetargetedLevelNumber = RetargetLevelNumber(type, number);
  }
  EventManager::instance->Call(Events::Progression::LoadLevel(type, loadedRetargetedLevelNumber));
}

void LevelManager::UpdateLevelStatus() {
  // With a drawn count of 3, the initialisation after the third common win turns the bonus on. A
  // fail or a chest room closed just before only delays it: the win count stays, so the test
  // passes at a later initialisation.
  const bool bonusDue = GetBonusLevelCount() > 0 && !hasFailedLastLevel &&
                        commonLevelsPlayedInSequence >= currentLevelPerBonusCount &&
                        initCount != chestRoomLastCloseInitCount + 1;
  if (bonusDue) {
    // Stays set until the bonus is won or a console command clears it, so a failed bonus level is
    // offered again.
    bonusActivated = true;
    commonLevelsPlayedInSequence = 0;
  }
  isChallengeActivated =
      ChallengesManager::instance && ChallengesManager::instance->IsAnyChallengeActive();
}

void LevelManager::OnWin() {
  // Mirrors the precedence in OnPreInit, so a win advances only the sequence that was played. A
  // challenge win moves neither number and leaves a waiting bonus activated.
  if (isChallengeActivated) {
    isChallengeActivated = false;
  } else if (bonusActivated) {
    bonusActivated = false;
    commonLevelsPlayedInSequence = 0;
    // Stopping at the maximum keeps the number acceptable to Load, which checks it with
    // IsLevelNumber.
    bonusLevelNumber = std::min(bonusLevelNumber + 1, MAX_LEVEL_NUMBER);
    currentLevelPerBonusCount = DrawLevelsPerBonus();
  } else {
    currentLevelMaxProgressPercent = 0;
    commonLevelNumber = std::min(commonLevelNumber + 1, MAX_LEVEL_NUMBER);
    ++commonLevelsPlayedInSequence;
  }
  Save();
  hasFailedLastLevel = false;
}

void LevelManager::OnFail(int progressPercent) {
  if (!bonusActivated) {
    // Keeps the best attempt: 60 percent followed by 35 stays 60. The next common win sets it back
    // to zero.
    currentLevelMaxProgressPercent = std::max(currentLevelMaxProgressPercent, progressPercent);
  }
  Save();
  // Holds back a new bonus until a win clears it. It is not saved, so a new run starts without it.
  hasFailedLastLevel = true;
}

void LevelManager::OverrideLevelCommand(LevelType type, int level) {
  // A level outside the sequence would be saved and fail every later launch.
  if (!IsLevelNumber(level)) {
    throw std::invalid_argument("the level must be between 1 and " +
                                std::to_string(MAX_LEVEL_NUMBER));
  }
  _OverrideLevel(type, level);
}

// Saves nothing itself; the new number reaches the file with the next win or fail. The bonus flag
// is set to match the requested kind, since OnPreInit would otherwise choose by the old one.
void LevelManager::_OverrideLevel(LevelType type, int level) {
  if (!IsGameSceneLoaded()) return;
  switch (type) {
    case LevelType::COMMON:
      commonLevelNumber = level;
      bonusActivated = false;
      break;
    case LevelType::BONUS:
      bonusLevelNumber = level;
      bonusActivated = true;
      break;
    case LevelType::CHALLENGE:
      // Starting the challenge restarts the game scene itself.
      bonusActivated = false;
      ChallengesManager::instance->StartChallenge(level);
      return;
  }
  // The game state answers Restart by restarting the game scene.
  EventManager::instance->Call<Events::Progression::Restart>();
}

int LevelManager::GetCommonLevelCount() const {
  return Config().CommonLevelCount();
}

int LevelManager::GetBonusLevelCount() const {
  return Config().BonusLevelCount();
}

int LevelManager::GetRepeatableCommonLevelCount() const {
  return GetCommonLevelCount() - static_cast<int>(Config().UniqueLevels().size());
}

// Zero during the first pass. With 10 common levels, all repeatable and already shuffled, levels
// 11 to 20 give 1 and level 21 gives 2. The lower limit of 1 keeps an empty list from causing a
// division by zero.
int LevelManager::GetPlaythroughIndex() const {
  const int commonCount = GetCommonLevelCount();
  if (commonLevelNumber <= commonCount) return 0;
  const int length = std::max(1, static_cast<int>(shuffledLevelNumbers.size()));
  return 1 + (commonLevelNumber - commonCount - 1) / length;
}

// Falls back to a configuration whose level counts are zero, so callers need no null check. The
// reference is not a copy and follows the lifetime of its owner.
const ProgressionConfig& LevelManager::Config() const {
  if (Progression::instance && Progression::instance->config) {
    return *Progression::instance->config;
  }
  return emptyConfig_;
}

int LevelManager::DrawLevelsPerBonus() const {
  const ProgressionConfig& config = Config();
  const int min = config.MinLevelsPerBonus();
  // A maximum configured below the minimum is raised to it, so the range is never inverted: 3 and
  // 1 become Range(3, 4).
  return DRandom::Range(min, std::max(min, config.MaxLevelsPerBonus()) + 1);
}

int LevelManager::RetargetLevelNumber(LevelType type, int number) {
  switch (type) {
    case LevelType::COMMON:
      return RetargetCommon(number);
    case LevelType::BONUS: {
      const int count = GetBonusLevelCount();
      // Bonus levels wrap in their original order: with 5 of them, number 7 gives 6 % 5 + 1 = 2
      // and number 10 gives 5. The count must not be zero, which OnPreInit checks before choosing
      // BONUS.
      return number > count ? (number - 1) % count + 1 : number;
    }
    case LevelType::CHALLENGE:
      break;
  }
  return number;
}

// Numbers within the common count are asset numbers already; higher ones wrap around the shuffled
// list, which is built on first use and therefore needs Init to have filled the level table.
int LevelManager::RetargetCommon(int number) {
  if (!shuffledLevelNumbersBuilt_) InitShuffledLevelNumbers();
  const int commonCount = GetCommonLevelCount();
  if (number <= commonCount) return number;
  const int length = static_cast<int>(shuffledLevelNumbers.size());
  // Reached when every common level is unique or there are none; the modulo below would then
  // divide by zero.
  if (length == 0) {
    engine::Log::Error("Common level " + std::to_string(number) +
                           " is past the last common level and no common level is repeatable; "
                           "loading common level 1",
                       this);
    return 1;
  }
  return shuffledLevelNumbers[static_cast<std::size_t>((number - 1) % length)];
}

void LevelManager::InitShuffledLevelNumbers() {
  shuffledLevelNumbersBuilt_ = true;
  shuffledLevelNumbers.clear();
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (!levels[i].isUnique) shuffledLevelNumbers.push_back(static_cast<int>(i) + 1);
  }
  const int commonCount = GetCommonLevelCount();
  // Starting from a constant seed gives the same order at every launch. Changing the seed or the
  // set of unique levels changes which asset a player past the first pass gets for a given number.
  int seed = SHUFFLE_SEED;
  DRandom::Shuffle(shuffledLevelNumbers, seed);
  // Keep the last common level from being followed by itself. A single repeatable level cannot
  // be moved, so it is left where it is rather than reshuffled forever.
  while (shuffledLevelNumbers.size() > 1 && shuffledLevelNumbers.front() == commonCount &&
         commonCount > 2) {
    // Each retry uses the next lower seed, 1996 after 1997, so the search is repeatable too.
    DRandom::Shuffle(shuffledLevelNumbers, --seed);
  }
}

// The game state lives in the game scene, so it exists once that scene has loaded.
bool LevelManager::IsGameSceneLoaded() const {
  return GameManager::instance != nullptr;
}

void LevelManager::RegisterListeners() {
  EventManager& events = *EventManager::instance;
  events.AddListener<Events::Core::PreInit>(this, [this] { OnPreInit(); });
  events.AddListener<Events::Progression::Win>(this, [this] { OnWin(); });
  events.AddListener<Events::Progression::Fail>(
      this, [this](const Events::Progression::Fail& data) { OnFail(data.progressPercent); });
  events.AddListener<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
}

void LevelManager::RegisterQueries() {
  MessageManager& messages = *MessageManager::instance;
  messages.Listen("CommonLevel", [this] { return GetCommonLevelNumber(); });
  messages.Listen("IsBonusLevel", [this] { return IsBonusLevel(); });
}

void LevelManager::RegisterCommands() {
  using engine::CommandRegistry;
  CommandRegistry::Add(
      "level", "Loads the desired level",
      [this](int level) { OverrideLevelCommand(LevelType::COMMON, level); }, kCommandNamespace,
      this);
  CommandRegistry::Add(
      "bonus", "Loads the desired bonus level",
      [this](int level) { OverrideLevelCommand(LevelType::BONUS, level); }, kCommandNamespace,
      this);
  // Skips the range check of the other two, since a challenge index is not a number in the saved
  // sequence.
  CommandRegistry::Add(
      "challenge", "Loads the desired challenge level",
      [this](int index) { _OverrideLevel(LevelType::CHALLENGE, index); }, kCommandNamespace, this);
  CommandRegistry::Add(
      "win", "Wins the current level",
      [] { EventManager::instance->Call<Events::Progression::SkipLevel>(); }, kCommandNamespace,
      this);
  CommandRegistry::Add(
      "fail", "Fails the current level",
      [] { EventManager::instance->Call(Events::Progression::Fail(0, true)); }, kCommandNamespace,
      this);
  CommandRegistry::Add(
      "restart", "Restarts the current level",
      [] { EventManager::instance->Call<Events::Progression::Restart>(); }, kCommandNamespace,
      this);
}

ENGINE_REGISTER_COMPONENT(LevelManager)
