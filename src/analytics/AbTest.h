#pragma once
// Splits players into the variants of up to three A/B tests, keeps each player's variant for
// good in "test.bin", reports new players' groups as custom dimensions, and sends one design
// event per test after the first assignment. Inert until Initialize is called.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"

class AbTestConfig;
class GameSave;

class AbTest : public engine::Component {
  ENGINE_COMPONENT(AbTest)
 public:
  static constexpr int SAVE_FILE_VERSION = 1;
  // More saved tests than any build has run: the count is damaged.
  static constexpr int MAX_SAVED_TESTS = 1000;
  static constexpr const char* SAVE_FILE_NAME = "test.bin";
  static constexpr int TEST_COUNT = 3;

  struct Test {
    struct Value {
      std::string variant;
      int probability = 0;  // its weight
      int id = 0;           // 1 to 20, unique within the test
      static void Reflect(engine::Fields<Value>& f);
    };

    std::string key;  // empty: the test is off
    std::vector<Value> values;
    // The variant of players who were already playing when the test appeared; -1: drawn like
    // new players.
    int defaultIndexForNonParticipants = -1;
    int overrideIndex = -1;  // validated only
    bool isActive = false;
    bool isInitialized = false;

    // Validates the test.
    void Init();
    bool IsActive() const;
    bool IsInitializedAndActive() const { return isInitialized && isActive; }
    bool HasVariant(const std::string& variant) const;
    // The id of the first value with that name; 0 when there is none.
    int GetVariantId(const std::string& variant) const;
    std::string GetRandomVariant() const;
    std::string GetDefaultVariant() const;
    bool IsDefaultIndexValid() const;
    std::vector<int> GetProbabilities() const;
    bool CheckValidity() const;

    static void Reflect(engine::Fields<Test>& f);

   private:
    // False with "Test is not initialized!" for a test that failed validation.
    bool Usable() const;
  };

  struct SavedValue {
    std::string variant;
    bool newUser = false;  // drawn at the player's very first start
  };

  static inline ManagerInstance<AbTest> instance;
  static inline bool initialized = false;
  // Brand-new players' assignments of this run, not yet reported by design events.
  static inline bool initializedFirstTime = false;

  AbTestConfig* config = nullptr;
  Test tests[TEST_COUNT];
  std::map<std::string, SavedValue> savedValues;
  std::vector<std::string> keyOrder;  // keys in the order they were first added

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Initialize();
  std::optional<std::string> GetVariant(const std::string& key) const;
  // "Group_" and the variant id in at least two digits.
  static std::string GetGroupName(int id);

  static void Reflect(engine::Fields<AbTest>& f);

 private:
  void Load();
  // Reads the saved assignments; false when the file's values lie outside their domain.
  bool ReadSaved(GameSave& save);
  void Save() const;
  void Report() const;
  void OnInit();
  void Assign(const std::string& key, const std::string& variant, bool newUser);
};
