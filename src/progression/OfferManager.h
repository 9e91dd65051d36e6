#pragma once
// When the game asks for a rating (once per installation, through the store's in-app review) and
// when the win menu offers the Instagram account (at growing level distances until accepted or
// run out). What is done is kept in "offers.bin" across runs.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class GameSave;

class OfferManager : public engine::Component {
  ENGINE_COMPONENT(OfferManager)
 public:
  static constexpr int SAVE_FILE_VERSION = 2;
  static constexpr const char* SAVE_FILE_NAME = "offers.bin";
  static constexpr const char* LOADING_STEP_NAME = "OfferManager";
  static constexpr int INSTAGRAM_OFFER_FIRST_LEVEL = 6;
  static constexpr int INSTAGRAM_OFFER_SECOND_LEVEL = 21;
  static constexpr int INSTAGRAM_OFFER_LONG_TERM_INTERVAL = 50;
  // A first showing after this level is the only one.
  static constexpr int INSTAGRAM_OFFER_LATE_FIRST_LEVEL = 15;
  static constexpr float RATE_OFFER_DELAY = 0.3f;  // unscaled time
  static constexpr int SKIN_OFFER_COOLDOWN = 3;

  static inline OfferManager* instance = nullptr;

  bool shouldTryToShowRateOffer = true;
  int nextRateOfferTryLevel = 4;
  bool shouldTryToShowInstagramOffer = true;
  int nextInstagramOfferTryLevel = INSTAGRAM_OFFER_FIRST_LEVEL;
  int skinOfferCooldown = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The loading step.
  void Init();
  void Load();
  void Save() const;

  bool ShouldShowRateOffer(int currentLevel) const;
  void OnRateOfferShown();
  void OnRateOfferAccepted();

  bool ShouldShowInstagramOffer() const;
  void OnShowInstagramOffer();
  void OnInstagramOfferAccepted();

  // This game has no skins.
  bool ShouldShowSkinOffer() const { return false; }
  void OnShowSkinOffer() { skinOfferCooldown = SKIN_OFFER_COOLDOWN; }

  void OnInit();
  void OnStart() { --skinOfferCooldown; }

 private:
  // Reads the saved fields; false when the file's version is not one of ours.
  bool ReadFields(GameSave& save);
  void SetFirstRunValues();
  static int CommonLevelNumber();
  void FinishRateOffer();
  engine::Routine AskForRating();
};
