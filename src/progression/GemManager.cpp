#include "progression/GemManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/EventManager.h"
#include "devtools/DebugShortcuts.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/DataStorageEvents.h"
#include "core/events/ProgressionEvents.h"
#include "core/events/UiEvents.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/platform/CommandRegistry.h"
#include "persistence/GameSave.h"

namespace {
constexpr const char* kCommandNamespace = "progression";
constexpr int kParticlesPerCommand = 20;
}  // namespace

void GemManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void GemManager::Start() {
  namespace Progression = Events::Progression;
  EventManager& events = *EventManager::instance;
  events.AddListener<Progression::AddGems>(
      this, [this](const Progression::AddGems& data) { OnAddGems(data.count); });
  events.AddListener<Progression::SpendGems>(
      this, [this](const Progression::SpendGems& data) { OnSpendGems(data.count); });
  events.AddListener<Progression::Start>(this, [this] { OnStart(); });
  events.AddListener<Progression::Win>(this, [this] { OnLevelEnd(); });
  events.AddListener<Progression::Fail>(this, [this] { OnLevelEnd(); });
  events.AddListener<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
}

void GemManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GemManager::Init() {
  RegisterCommands();
  Load();
}

void GemManager::Load() {
  if (!GameSave::Exists(SAVE_FILE_NAME)) {
    gemCount = 0;
    Save();
    return;
  }
  GameSave save(GameSave::Type::READ, -1);
  save.Load(SAVE_FILE_NAME);
  gemCount = save.ReadInt(0);
}

void GemManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(gemCount);
  save.Save(SAVE_FILE_NAME);
}

void GemManager::OnAddGems(int count) {
  gemCount += count;
  // A single gem is one picked up in the level: it is saved with the level's end.
  if (count > 1) {
    Save();
  } else {
    ++currentLevelGemsCollected;
  }
  RaiseGemCountChanged();
}

void GemManager::OnSpendGems(int count) {
  if (gemCount < count) return;
  gemCount -= count;
  Save();
  RaiseGemCountChanged();
}

void GemManager::OnLevelEnd() {
  Save();
  RaiseGemCountChanged();
}

void GemManager::RaiseGemCountChanged() const {
  EventManager::instance->Call(Events::Progression::GemCountChanged(gemCount));
}

void GemManager::SetGemsCommand(int count) {
  const int target = std::max(count, 0);
  if (target > gemCount) {
    AddGemsCommand(target - gemCount);
  } else if (target < gemCount) {
    SpendGemsCommand(gemCount - target);
  }
}

void GemManager::AddGemsCommand(int count) {
  if (count == 0) return;
  const int amount = count == INT_MIN ? INT_MAX : std::abs(count);
  EventManager::instance->Call(Events::Progression::AddGems(amount));
  if (amount >= 2) {
    EventManager::instance->Call(
        Events::UI::AddGemParticlesWorld(engine::Vec3(100, 100, 0), kParticlesPerCommand));
  }
}

void GemManager::SpendGemsCommand(int count) const {
  EventManager::instance->Call(Events::Progression::SpendGems(std::abs(std::min(count, gemCount))));
}

void GemManager::RegisterCommands() {
  using engine::CommandRegistry;
  CommandRegistry::Add(
      "setgems", "Sets the number of gems", [this](int count) { SetGemsCommand(count); },
      kCommandNamespace, this);
  CommandRegistry::Add(
      "addgems", "Adds the desired amount of gems", [](int count) { AddGemsCommand(count); },
      kCommandNamespace, this);
  CommandRegistry::Add(
      "spendgems", "Spends the desired amount of gems",
      [this](int count) { SpendGemsCommand(count); }, kCommandNamespace, this);
  if (!DebugShortcuts::ConsoleShortcutExists(engine::Key::G)) {
    DebugShortcuts::Add(engine::Key::G, "addgems 1000", "spendgems 1000");
  }
}

ENGINE_REGISTER_COMPONENT(GemManager)
