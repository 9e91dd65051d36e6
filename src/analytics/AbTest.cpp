/*
 * Draws one variant per active A/B test for a player, stores it and reports it. Awake copies the
 * three configured tests and validates them, so it has to run before Initialize, which works
 * through the registered instance: it loads the saved assignments, fills the gaps, saves if
 * something changed, then sets the custom dimensions. The design events wait for the core Init
 * event and go out only if this run found no save file. The assignments live in a map with a
 * separate key order, and both are filled through Assign and cleared together.
 */
#include "analytics/AbTest.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "analytics/AbTestConfig.h"
#include "analytics/Analytics.h"
#include "core/EventManager.h"
#include "core/Singleton.h"
#include "core/events/CoreEvents.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsService.h"
#include "persistence/GameSave.h"
#include "utils/DRandom.h"

namespace {

constexpr int kMinValueId = 1;
constexpr int kMaxValueId = 20;

// Pads to at least two digits: 7 gives "07", 20 gives "20", and 123 stays "123".
std::string TwoDigits(int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return digits;
}

// The tests' messages are for whoever edits the configuration.
void ConfigError(const char* message) {
  engine::Log::Error(message);
}

}  // namespace

// --- a test ---------------------------------------------------------------------------------

void AbTest::Test::Value::Reflect(engine::Fields<Value>& f) {
  f.Add("variant", &Value::variant).Add("probability", &Value::probability).Add("id", &Value::id);
}

void AbTest::Test::Reflect(engine::Fields<Test>& f) {
  f.Add("key", &Test::key)
      .Add("values", &Test::values)
      .Add("defaultIndexForNonParticipants", &Test::defaultIndexForNonParticipants)
      .Add("overrideIndex", &Test::overrideIndex);
}

void AbTest::Test::Init() {
  isInitialized = true;
  isActive = CheckValidity();
}

// Stops at the first broken rule, so one configuration error is logged at a time. An empty key is
// how a test is switched off, so it fails without a message.
bool AbTest::Test::CheckValidity() const {
  if (key.empty()) return false;
  if (values.empty()) return ConfigError("Values not defined!"), false;
  std::set<int> ids;
  for (const Value& value : values) {
    if (value.id < kMinValueId || value.id > kMaxValueId) {
      return ConfigError("Id must be between 1 and 20!"), false;
    }
    // insert reports false in second when the id is already in the set. Ids must differ because
    // the reported group name is built from the id alone.
    if (!ids.insert(value.id).second) return ConfigError("Same id is not allowed!"), false;
  }
  const int count = static_cast<int>(values.size());
  // -1 passes as "no default"; with three values the accepted range is -1 to 2.
  if (defaultIndexForNonParticipants < -1 || defaultIndexForNonParticipants >= count) {
    return ConfigError("Default index is not valid!"), false;
  }
  if (overrideIndex < -1 || overrideIndex >= count) {
    return ConfigError("Override index is not valid!"), false;
  }
  for (const Value& value : values) {
    if (value.variant.empty()) return ConfigError("Variant must not be empty!"), false;
  }
  return true;
}

// Logs an error on refusal, so loops over all tests ask IsInitializedAndActive first; otherwise
// each switched-off test would log one.
bool AbTest::Test::Usable() const {
  if (IsInitializedAndActive()) return true;
  ConfigError("Test is not initialized!");
  return false;
}

bool AbTest::Test::IsActive() const {
  return Usable();
}

bool AbTest::Test::HasVariant(const std::string& variant) const {
  if (!Usable()) return false;
  return std::any_of(values.begin(), values.end(),
                     [&](const Value& v) { return v.variant == variant; });
}

int AbTest::Test::GetVariantId(const std::string& variant) const {
  if (!Usable()) return 0;
  for (const Value& value : values) {
    if (value.variant == variant) return value.id;
  }
  ConfigError("Variant id not found!");
  // 0 lies below kMinValueId, so it cannot be mistaken for the id of a valid value.
  return 0;
}

std::vector<int> AbTest::Test::GetProbabilities() const {
  if (!Usable()) return {};
  std::vector<int> weights;
  for (const Value& value : values) weights.push_back(value.probability);
  return weights;
}

// The weights are in the order of values, so the drawn index applies to both. A negative index
// gives an empty variant.
std::string AbTest::Test::GetRandomVariant() const {
  if (!Usable()) return {};
  const std::vector<int> weights = GetProbabilities();
  const int index = DRandom::Index(std::span<const int>(weights));
  return index >= 0 ? values[static_cast<std::size_t>(index)].variant : std::string();
}

// Needed besides CheckValidity, which lets -1 through: here -1 means that there is no default to
// hand out.
bool AbTest::Test::IsDefaultIndexValid() const {
  if (!Usable()) return false;
  return defaultIndexForNonParticipants >= 0 &&
         defaultIndexForNonParticipants < static_cast<int>(values.size());
}

std::string AbTest::Test::GetDefaultVariant() const {
  if (!IsDefaultIndexValid()) return {};
  return values[static_cast<std::size_t>(defaultIndexForNonParticipants)].variant;
}

// --- the tests of a player ------------------------------------------------------------------

void AbTest::Reflect(engine::Fields<AbTest>& f) {
  f.Add("config", &AbTest::config);
}

void AbTest::Awake() {
  Singleton::SetInstance(this, instance);
  // Without a configuration the tests keep their empty keys, and Init leaves them inactive.
  if (config) {
    tests[0] = config->Test1();
    tests[1] = config->Test2();
    tests[2] = config->Test3();
  }
  for (Test& test : tests) test.Init();
}

void AbTest::Start() {
  EventManager::instance->AddListener<Events::Core::Init>(this, [this] { OnInit(); });
}

void AbTest::OnDestroy() {
  // Only the registered object clears the pointer, so destroying another one leaves the instance
  // in place.
  if (instance == this) instance = nullptr;
}

void AbTest::Initialize() {
  initialized = true;
  if (!instance) return;
  // Load comes first because Report reads the assignments it fills in.
  instance->Load();
  instance->Report();
}

std::optional<std::string> AbTest::GetVariant(const std::string& key) const {
  auto it = savedValues.find(key);
  if (it == savedValues.end()) return std::nullopt;
  return it->second.variant;
}

std::string AbTest::GetGroupName(int id) {
  return "Group_" + TwoDigits(id);
}

// Assigning a known key again replaces its value but keeps its place in keyOrder, so each key is
// listed once and Save finds every listed key in the map.
void AbTest::Assign(const std::string& key, const std::string& variant, bool newUser) {
  if (!savedValues.contains(key)) keyOrder.push_back(key);
  savedValues[key] = SavedValue{variant, newUser};
}

// No file means a new player: every active test is drawn at random and marked newUser. With a
// file, a saved variant is kept while its test still offers it; otherwise the player gets the
// default, or a random draw without one, and is not marked. For example, a saved "B" in a test now
// offering "A" and "C" with default index 0 becomes "A".
void AbTest::Load() {
  if (!GameSave::Exists(SAVE_FILE_NAME)) {
    for (const Test& test : tests) {
      if (test.IsInitializedAndActive()) Assign(test.key, test.GetRandomVariant(), true);
    }
    initializedFirstTime = true;
    Save();
    return;
  }
  // Without good saved values (the file and its backup damaged) every test is assigned again
  // below and saved, as for a player who was already here.
  const GameSave::Loaded loaded =
      GameSave::LoadFields(SAVE_FILE_NAME, [this](GameSave& save) { return ReadSaved(save); });
  // A reading that broke off may have left entries behind; they must not count as assignments.
  if (loaded == GameSave::Loaded::NOTHING) {
    savedValues.clear();
    keyOrder.clear();
  }
  // Anything short of a whole file forces a rewrite, even if every recovered variant is kept.
  bool assigned = loaded != GameSave::Loaded::WHOLE;
  for (const Test& test : tests) {
    if (!test.IsInitializedAndActive()) continue;
    auto saved = savedValues.find(test.key);
    if (saved != savedValues.end() && test.HasVariant(saved->second.variant)) continue;
    Assign(test.key,
           test.IsDefaultIndexValid() ? test.GetDefaultVariant() : test.GetRandomVariant(), false);
    assigned = true;
  }
  if (assigned) Save();
}

// Clears both containers first, so that a repeated reading does not mix with an earlier one. The
// order of reads must match the order of writes in Save.
bool AbTest::ReadSaved(GameSave& save) {
  savedValues.clear();
  keyOrder.clear();
  const int version = save.GetVersion();
  const bool hasNewUserFlags = version >= 1;
  if (version < 0 || version > SAVE_FILE_VERSION) return false;
  if (!hasNewUserFlags) save.ReadString("");  // version 0 opens with a string nobody reads
  // An entry is two strings (a byte each at the least) and, from version 1, a bool.
  const int count = save.Checked(save.ReadCount(hasNewUserFlags ? 3 : 2), 0,
                                 [](int n) { return n <= MAX_SAVED_TESTS; });
  for (int i = 0; i < count && !save.IsDamaged(); ++i) {
    std::string key = save.ReadString("");
    std::string variant = save.ReadString("");
    // Version 0 has no flag to read, so its entries become newUser false and Report passes over
    // them.
    const bool newUser = hasNewUserFlags && save.ReadBool(false);
    if (save.IsDamaged()) break;  // a cut entry is not one
    Assign(key, variant, newUser);
  }
  return true;
}

// Writes the current version whatever was read, so an older file is upgraded at its next save.
// Entries of tests that are no longer configured are written back too, since Load leaves them in
// the map.
void AbTest::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(static_cast<int>(keyOrder.size()));
  for (const std::string& key : keyOrder) {
    const SavedValue& value = savedValues.at(key);
    save.WriteString(key);
    save.WriteString(value.variant);
    save.WriteBool(value.newUser);
  }
  save.Save(SAVE_FILE_NAME);
}

// Runs at every Initialize, not just after the first assignment. Dimensions count from 1: slot 0
// with variant id 7 sets dimension 1 to "Group_07". Players who were assigned later than their
// first start are left out.
void AbTest::Report() const {
  for (int slot = 0; slot < TEST_COUNT; ++slot) {
    const Test& test = tests[slot];
    if (!test.IsInitializedAndActive()) continue;
    auto saved = savedValues.find(test.key);
    if (saved == savedValues.end()) {
      ConfigError("Test is not Initialized!");
      continue;
    }
    if (!test.HasVariant(saved->second.variant)) {
      ConfigError("Variant is not Reinitialized!");
      continue;
    }
    if (!saved->second.newUser) continue;
    engine::AnalyticsService::Get().SetCustomDimension(
        slot + 1, GetGroupName(test.GetVariantId(saved->second.variant)));
  }
}

// Slots count from 0 here, unlike the dimensions in Report. Slot 0 with key "speed" and variant
// "fast" of id 3 sends "ABTest:00_speed:03_fast" with value 1.
void AbTest::OnInit() {
  if (!initializedFirstTime) return;
  for (int slot = 0; slot < TEST_COUNT; ++slot) {
    const Test& test = tests[slot];
    if (!test.IsInitializedAndActive()) continue;
    const std::optional<std::string> variant = GetVariant(test.key);
    if (!variant) continue;
    Analytics::SendCustomEvent("ABTest", TwoDigits(slot) + "_" + test.key,
                               TwoDigits(test.GetVariantId(*variant)) + "_" + *variant, 1);
  }
  // Cleared after sending, so a further Init event in the same run does not repeat the events.
  initializedFirstTime = false;
}

ENGINE_REGISTER_COMPONENT(AbTest)
