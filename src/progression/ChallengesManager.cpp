/*
 * Owns the challenges, remembers which are finished or unlocked, and tracks the one being played.
 * Init builds the objects and then loads their flags, an order Load depends on because it writes
 * to them by index. StartChallenge makes one active and raises Restart; when the scene ends after
 * its try is over, OnGameSceneEnd lets it go. A first win comes back through the onFinished
 * callback, which saves.
 */
#include "progression/ChallengesManager.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/MessageManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "core/events/DataStorageEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "persistence/GameSave.h"
#include "progression/LevelChallengeData.h"

void ChallengesManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void ChallengesManager::Start() {
  EventManager& events = *EventManager::instance;
  events.AddListener<Events::Core::End>(this, [this] { OnGameSceneEnd(); });
  events.AddListener<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
}

void ChallengesManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ChallengesManager::Init() {
  challenges.clear();
  for (int i = 0; i < CHALLENGE_COUNT; ++i) {
    auto challenge = std::make_unique<ChallengeWinLevel>();
    // Runs only when SetProgress reaches the target for the first time. Load uses SetFinished,
    // which just sets the flag, so reading a file does not trigger a save from here.
    challenge->onFinished = [this] { OnChallengeFinished(); };
    challenges.push_back(std::move(challenge));
  }
  // It points into the list rebuilt above, so it must not outlive the old objects.
  activeChallenge = nullptr;
  SetChallengesData(LevelChallengeData::CreateAll());
  Load();
  MessageManager::instance->Listen("IsChallengeLevel", [this] { return IsAnyChallengeActive(); });
}

void ChallengesManager::Load() {
  // A version-0 file predates this layout and counts as missing.
  const GameSave::Loaded loaded =
      !GameSave::Exists(SAVE_FILE_NAME)
          ? GameSave::Loaded::NOTHING
          : GameSave::LoadFields(SAVE_FILE_NAME, [this](GameSave& save) {
              // Leaves before any field is read, because the entries below are only meaningful in
              // the current layout.
              if (save.GetVersion() != SAVE_FILE_VERSION) return false;
              // Entries beyond the challenges that exist are read past, so that the flag
              // after them is read from its own byte; a count the file cannot hold is
              // damage.
              const int savedCount = save.ReadCount(2);
              // Covers the longer of the two lists. With 12 saved entries, challenges 12 to 14 are
              // set to false without reading; with 18, entries 15 to 17 are read and dropped.
              for (int i = 0; i < std::max(savedCount, CHALLENGE_COUNT); ++i) {
                const bool saved = i < savedCount;
                // The test of saved comes first so that an absent entry consumes nothing from the
                // file. Finished is read before unlocked, the order in which Save writes them.
                const bool finished = saved && save.ReadBool(false);
                const bool unlocked = saved && save.ReadBool(false);
                if (i < CHALLENGE_COUNT) {
                  challenges[i]->SetFinished(finished);
                  challenges[i]->SetSpecialUnlockConditionComplete(unlocked);
                }
                if (save.IsDamaged()) break;
              }
              hasPlayedAnyChallenge = save.ReadBool(false);
              return true;
            });
  if (loaded == GameSave::Loaded::NOTHING) {
    // The objects may hold flags from an earlier load, since a cloud save triggers Load again, so
    // they are cleared explicitly.
    for (auto& challenge : challenges) {
      challenge->SetFinished(false);
      challenge->SetSpecialUnlockConditionComplete(false);
    }
    hasPlayedAnyChallenge = false;
  }
  if (loaded != GameSave::Loaded::WHOLE) Save();
}

void ChallengesManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  // The count goes first so that Load can find the final flag even if the number of challenges
  // changes.
  save.WriteInt(static_cast<int>(challenges.size()));
  for (const auto& challenge : challenges) {
    save.WriteBool(challenge->IsFinishedOnce());
    save.WriteBool(challenge->IsSpecialUnlockConditionComplete());
  }
  save.WriteBool(hasPlayedAnyChallenge);
  save.Save(SAVE_FILE_NAME);
}

void ChallengesManager::StartChallenge(int index) {
  if (!IsValidIndex(index)) {
    engine::Log::Error("There is no challenge with index " + std::to_string(index), this);
    return;
  }
  // Comes before the activation: SetActive clears tryOver only when going from inactive to active,
  // so replaying the same challenge needs it switched off first.
  EndAllChallenges();
  ChallengeWinLevel& chosen = *challenges[index];
  chosen.SetActive(true);
  chosen.SetProgress(0);
  activeChallenge = &chosen;
  if (!hasPlayedAnyChallenge) {
    hasPlayedAnyChallenge = true;
    Save();
  }
  // The finished flag stays set once won, so a first win can only be recognised later by comparing
  // with its state at the start. This must be taken before Restart lets the level run.
  wasChallengeFinishedBeforeStart = chosen.IsFinishedOnce();
  EventManager::instance->Call<Events::Progression::Restart>();
}

ChallengeWinLevel* ChallengesManager::GetChallenge(int index) const {
  return IsValidIndex(index) ? challenges[index].get() : nullptr;
}

int ChallengesManager::GetActiveChallengeNumber() const {
  // Numbers start at 1, so index 0 gives 1, and 0 is left to mean that no challenge is active.
  return activeChallenge ? GetChallengeIndex(activeChallenge) + 1 : 0;
}

int ChallengesManager::GetChallengeIndex(const Challenge* challenge) const {
  for (std::size_t i = 0; i < challenges.size(); ++i) {
    // Matches by address, so null or a challenge from elsewhere gives -1.
    if (challenges[i].get() == challenge) return static_cast<int>(i);
  }
  return -1;
}

void ChallengesManager::SetTryOver() {
  if (activeChallenge) activeChallenge->SetTryOver();
}

bool ChallengesManager::WasCurrentChallengeFinishedForFirstTime() const {
  return activeChallenge && !wasChallengeFinishedBeforeStart && activeChallenge->IsFinishedOnce();
}

void ChallengesManager::SetChallengesData(std::vector<std::unique_ptr<ChallengeData>> data) {
  // A wrong size is only logged and the data is still stored, which is why GetChallengeDescription
  // checks its index against this list and not against CHALLENGE_COUNT.
  if (data.size() != CHALLENGE_COUNT) {
    engine::Log::Error("Challenge data must have 15 elements", this);
  }
  challengesData = std::move(data);
}

std::string ChallengesManager::GetChallengeDescription(int index) const {
  if (index < 0 || index >= static_cast<int>(challengesData.size()) || !challengesData[index]) {
    return {};
  }
  return challengesData[index]->GetDescription();
}

void ChallengesManager::OnGameSceneEnd() {
  // A challenge whose try is still open survives the end of the scene, which keeps one just chosen
  // by StartChallenge active through a restart.
  if (activeChallenge && activeChallenge->IsTryOver()) {
    activeChallenge = nullptr;
    EndAllChallenges();
  }
}

void ChallengesManager::EndAllChallenges() {
  for (auto& challenge : challenges) {
    challenge->SetActive(false);
    challenge->SetTryOver();
  }
}

bool ChallengesManager::IsValidIndex(int index) const {
  // Before Init the list is empty, so every index is invalid and GetChallenge returns null.
  return index >= 0 && index < static_cast<int>(challenges.size());
}

ENGINE_REGISTER_COMPONENT(ChallengesManager)
