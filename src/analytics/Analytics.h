#pragma once
// The one way the game reports to the analytics service: level progression under a level id,
// gem income and spending, errors, and colon-separated design events. Everything is static; the
// scene object only starts the service and ties progression to the level's game events.
#include <string>

#include "engine/core/Component.h"

class Analytics : public engine::Component {
  ENGINE_COMPONENT(Analytics)
 public:
  static constexpr const char* LOADING_STEP_NAME = "Analytics";
  static constexpr const char* GEM_CURRENCY = "Gem";
  static constexpr const char* GEM_ITEM_TYPE = "Default";

  enum class GemSource {
    LEVEL_REWARD = 1,
    CHALLENGE_REWARD = 2,
    BONUS = 3,
    BONUS_AD = 4,
    AD = 5,
    CHEST = 6,
    SOCIAL = 7,
    ROULETTE = 8,
  };
  enum class GemSink { SKIN = 0 };

  // The level in progress; empty until the first level starts.
  static inline std::string currentLevelId;
  // A development build running on a phone reports nothing, so that testers' sessions stay out
  // of the figures. The desktop is not a phone: its debug builds do report, to the local file.
  static inline bool developmentBuildOnDevice =
#if !defined(NDEBUG) && defined(__ANDROID__)
      true;
#else
      false;
#endif

  void Start() override;
  void OnDestroy() override;

  // The loading step: starts the service.
  static void Init();

  static void SendCustomEvent(const std::string& d1, int value);
  static void SendCustomEvent(const std::string& d1, const std::string& d2, int value);
  static void SendCustomEvent(const std::string& d1, const std::string& d2, const std::string& d3,
                              int value);
  static void SendCustomEvent(const std::string& d1, const std::string& d2, const std::string& d3,
                              const std::string& d4, int value);

  static void OnButtonPressed(const std::string& name);
  static void AddScreenTime(const std::string& name, float time);
  static void OnShare();
  static void OnInstagram();
  static void OnPreferenceChange(const std::string& preference, bool on);
  static void OnPreferenceChange(const std::string& preference, const std::string& value);
  // Keeps a text literal from choosing the bool overload.
  static void OnPreferenceChange(const std::string& preference, const char* value);

  static void OnRewardedAdRequest(const std::string& zone);
  static void OnRewardedAdLoad(const std::string& zone);
  static void OnRewardedAdStart(const std::string& zone);
  static void OnRewardedAdFinish(const std::string& zone);
  static void OnInterstitialAdRequest();
  static void OnInterstitialAdLoad();
  static void OnInterstitialAdStart();

  static void OnError(const std::string& message);
  // A source or sink outside the enumeration is ignored.
  static void OnEarnGems(int amount, GemSource source);
  static void OnSpendGems(int amount, GemSink sink);

  static void OnStart();
  static void OnWin();
  static void OnFail();

  // The item id reported for a gem source, or null for a value outside the enumeration.
  static const char* GetItemId(GemSource source);

 private:
  static void SendDesignEvent(const std::string& name, float value);
  static void SendRewardedAdEvent(const std::string& zone, const char* stage);
  // The current level's id from the game's extension; empty without one.
  static std::string FindCurrentLevelId();
};
