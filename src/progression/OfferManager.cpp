/*
 * Decides when the rating request and the Instagram offer are due, and remembers their progress in
 * a save file. Start subscribes to the events and queues Init, which loads the saved state or sets
 * first-run values. The rating is checked at each Init event against the common level number, and
 * is marked finished before the page opens. The Instagram offer is queried through
 * ShouldShowInstagramOffer, and each reported showing moves its threshold or ends it.
 */
#include "progression/OfferManager.h"

#include "core/App.h"
#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/events/CoreEvents.h"
#include "core/events/DataStorageEvents.h"
#include "core/events/ProgressionEvents.h"
#include "engagement/SocialManager.h"
#include "engine/assets/TypeRegistry.h"
#include "monetization/AdManager.h"
#include "persistence/GameSave.h"
#include "progression/LevelManager.h"
#include "progression/Progression.h"

void OfferManager::Awake() {
  instance = this;
}

void OfferManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void OfferManager::Start() {
  if (EventManager* events = EventManager::instance) {
    events->AddListener<Events::Core::Init>(this, [this] { OnInit(); });
    events->AddListener<Events::Progression::Start>(this, [this] { OnStart(); });
    events->AddListener<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
  }
  if (ResourceManager::instance) {
    ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
  }
}

void OfferManager::Init() {
  Load();
  // Not part of the save, so the cooldown starts from zero in each run; a cloud load leaves it as
  // it is.
  skinOfferCooldown = 0;
}

void OfferManager::Load() {
  const GameSave::Loaded loaded =
      !GameSave::Exists(SAVE_FILE_NAME)
          ? GameSave::Loaded::NOTHING
          : GameSave::LoadFields(SAVE_FILE_NAME,
                                 [this](GameSave& save) { return ReadFields(save); });
  if (loaded == GameSave::Loaded::NOTHING) SetFirstRunValues();
  if (loaded != GameSave::Loaded::WHOLE) Save();
}

void OfferManager::SetFirstRunValues() {
  shouldTryToShowRateOffer = true;
  const ProgressionConfig* config = Progression::instance ? Progression::instance->config : nullptr;
  // Without a configuration the class's own default, 4, is used.
  nextRateOfferTryLevel = config ? config->RateOfferLevel() : ProgressionConfig{}.RateOfferLevel();
  shouldTryToShowInstagramOffer = true;
  nextInstagramOfferTryLevel = INSTAGRAM_OFFER_FIRST_LEVEL;
}

// A field that cannot be read, or is out of its domain, keeps its first-run value.
bool OfferManager::ReadFields(GameSave& save) {
  // Set first because the reads below pass the current members as fallbacks, and because older
  // files lack the later fields.
  SetFirstRunValues();
  const int version = save.GetVersion();
  const auto notNegative = [](int level) { return level >= 0; };
  shouldTryToShowRateOffer = save.ReadBool(shouldTryToShowRateOffer);
  nextRateOfferTryLevel = save.ReadInt(nextRateOfferTryLevel, notNegative);
  // Fields were added at the end by version: 0 holds the rating pair only, 1 adds the reserved
  // pair, 2 the Instagram pair. The reserved values are read and dropped to reach the fields
  // behind them.
  if (version >= 1) {
    save.ReadBool(false);  // the reserved pair
    save.ReadInt(0);
  }
  if (version >= 2) {
    shouldTryToShowInstagramOffer = save.ReadBool(shouldTryToShowInstagramOffer);
    nextInstagramOfferTryLevel = save.ReadInt(nextInstagramOfferTryLevel, notNegative);
  }
  return version >= 0 && version <= SAVE_FILE_VERSION;
}

void OfferManager::Save() const {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteBool(shouldTryToShowRateOffer);
  save.WriteInt(nextRateOfferTryLevel);
  // Must stay in place, as ReadFields expects two values between the rating and Instagram pairs.
  save.WriteBool(false);  // reserved
  save.WriteInt(0);
  save.WriteBool(shouldTryToShowInstagramOffer);
  save.WriteInt(nextInstagramOfferTryLevel);
  save.Save(SAVE_FILE_NAME);
}

int OfferManager::CommonLevelNumber() {
  return LevelManager::instance ? LevelManager::instance->commonLevelNumber : 1;
}

// An interstitial that is due only postpones the request: the flag stays set and the next Init
// event tries again.
bool OfferManager::ShouldShowRateOffer(int currentLevel) const {
  const bool interstitialDue =
      AdManager::instance && AdManager::instance->ShouldShowInterstitialAd();
  return !App::IsRecordMode() && shouldTryToShowRateOffer && !interstitialDue &&
         currentLevel >= nextRateOfferTryLevel;
}

void OfferManager::OnInit() {
  if (!ShouldShowRateOffer(CommonLevelNumber())) return;
  // Saved before the delayed routine starts, so closing the game during the delay does not bring
  // the request back.
  FinishRateOffer();
  StartRoutine(AskForRating());
}

engine::Routine OfferManager::AskForRating() {
  co_await engine::WaitForSecondsRealtime{RATE_OFFER_DELAY};
  SocialManager::OpenRatePage(true);
}

// Both public notifications and OnInit end here; the early return makes repeated calls harmless
// and avoids rewriting the file.
void OfferManager::FinishRateOffer() {
  if (!shouldTryToShowRateOffer) return;
  shouldTryToShowRateOffer = false;
  Save();
}

void OfferManager::OnRateOfferShown() {
  FinishRateOffer();
}

void OfferManager::OnRateOfferAccepted() {
  FinishRateOffer();
}

bool OfferManager::ShouldShowInstagramOffer() const {
  return !App::IsRecordMode() && shouldTryToShowInstagramOffer &&
         CommonLevelNumber() >= nextInstagramOfferTryLevel;
}

// A first showing at levels 6 to 15 sets the next threshold to 21, and later showings to 71, 121
// and so on. A first showing at level 16 or above ends the offer.
void OfferManager::OnShowInstagramOffer() {
  if (!shouldTryToShowInstagramOffer) return;
  if (nextInstagramOfferTryLevel == INSTAGRAM_OFFER_FIRST_LEVEL) {
    if (CommonLevelNumber() > INSTAGRAM_OFFER_LATE_FIRST_LEVEL) {
      shouldTryToShowInstagramOffer = false;
    } else {
      nextInstagramOfferTryLevel = INSTAGRAM_OFFER_SECOND_LEVEL;
    }
  } else if (nextInstagramOfferTryLevel < INSTAGRAM_OFFER_SECOND_LEVEL) {
    shouldTryToShowInstagramOffer = false;
  } else {
    // Counted from the previous threshold, not from the level the player has reached.
    nextInstagramOfferTryLevel += INSTAGRAM_OFFER_LONG_TERM_INTERVAL;
  }
  Save();
}

void OfferManager::OnInstagramOfferAccepted() {
  shouldTryToShowInstagramOffer = false;
  Save();
}

ENGINE_REGISTER_COMPONENT(OfferManager)
