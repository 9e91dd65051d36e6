/*
 * Holds the player's gem balance, saves it, and announces each change made through events. Other
 * code asks for changes with AddGems and SpendGems events, and the handlers here check them,
 * update the count and raise GemCountChanged. The console commands raise the same events instead
 * of touching the balance, so they obey the same rules. The balance stays between 0 and the
 * largest int, and the overflow check relies on that.
 */
#include "progression/GemManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/Singleton.h"
#include "core/events/DataStorageEvents.h"
#include "core/events/ProgressionEvents.h"
#include "core/events/UiEvents.h"
#include "devtools/DebugShortcuts.h"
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
  // Win and Fail share one handler because gems picked up singly are kept, and must be saved,
  // whichever way the level ends.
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
  const GameSave::Loaded loaded =
      !GameSave::Exists(SAVE_FILE_NAME)
          ? GameSave::Loaded::NOTHING
          : GameSave::LoadFields(SAVE_FILE_NAME, [this](GameSave& save) {
              // A negative stored count is replaced by 0, which keeps the balance in the range the
              // handlers expect.
              gemCount = save.ReadInt(0, [](int count) { return count >= 0; });
              return save.GetVersion() == SAVE_FILE_VERSION;
            });
  if (loaded == GameSave::Loaded::NOTHING) gemCount = 0;
  if (loaded != GameSave::Loaded::WHOLE) Save();
}

void GemManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(gemCount);
  save.Save(SAVE_FILE_NAME);
}

// The room left is found by subtraction, which cannot overflow while the balance is not negative.
// At 2147483640 there is room for 7, so adding 10 gives 2147483647.
void GemManager::OnAddGems(int count) {
  if (count < 0) return;  // spending goes through SpendGems, which checks the balance
  // The balance saturates: an overflow would be saved as a negative count.
  gemCount = count > std::numeric_limits<int>::max() - gemCount ? std::numeric_limits<int>::max()
                                                                : gemCount + count;
  // A single gem is one picked up in the level: it is saved with the level's end.
  if (count > 1) {
    Save();
  } else {
    ++currentLevelGemsCollected;
  }
  RaiseGemCountChanged();
}

void GemManager::OnSpendGems(int count) {
  // A spend is all or nothing: with 50 gems, a request for 60 changes nothing and raises no event.
  // Callers learn of success only through GemCountChanged.
  if (count < 0 || gemCount < count) return;
  gemCount -= count;
  Save();
  RaiseGemCountChanged();
}

void GemManager::OnLevelEnd() {
  Save();
  RaiseGemCountChanged();
}

void GemManager::RaiseGemCountChanged() const {
  // Carries the new balance, not the difference, so a listener can show it without keeping its own
  // total.
  EventManager::instance->Call(Events::Progression::GemCountChanged(gemCount));
}

namespace {
// "setgems" and "spendgems" refuse a negative amount rather than guessing what was meant.
void RequireAmount(int count) {
  if (count < 0) throw std::invalid_argument("the number of gems must not be negative");
}
}  // namespace

void GemManager::SetGemsCommand(int count) {
  RequireAmount(count);
  // Turned into a difference so that the change takes the usual event path. From 30 gems, "setgems
  // 100" adds 70, "setgems 10" spends 20 and "setgems 30" does nothing. Neither subtraction can
  // overflow, as both numbers are at least 0.
  if (count > gemCount) {
    AddGemsCommand(count - gemCount);
  } else if (count < gemCount) {
    SpendGemsCommand(gemCount - count);
  }
}

void GemManager::AddGemsCommand(int argument) {
  // A credit either way: "addgems -5" adds 5 (the lowest int, whose opposite is not one,
  // saturates like the balance).
  const int count = argument == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                                : std::abs(argument);
  if (count == 0) return;
  EventManager::instance->Call(Events::Progression::AddGems(count));
  // The burst has a fixed size, the same for 2 gems as for 1000; a single gem gets none.
  if (count >= 2) {
    EventManager::instance->Call(
        Events::UI::AddGemParticlesWorld(engine::Vec3(100, 100, 0), kParticlesPerCommand));
  }
}

void GemManager::SpendGemsCommand(int count) const {
  RequireAmount(count);
  // Capped at the balance because OnSpendGems refuses a larger amount outright: with 50 gems,
  // "spendgems 1000" spends 50 and leaves 0.
  EventManager::instance->Call(Events::Progression::SpendGems(std::min(count, gemCount)));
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
  // An existing shortcut on G is left alone, which also keeps a repeated Init from adding this one
  // twice. Its second command can empty a balance below 1000, thanks to the cap in
  // SpendGemsCommand.
  if (!DebugShortcuts::ConsoleShortcutExists(engine::Key::G)) {
    DebugShortcuts::Add(engine::Key::G, "addgems 1000", "spendgems 1000");
  }
}

ENGINE_REGISTER_COMPONENT(GemManager)
