#include "progression/OfferManager.h"

#include "core/events/CoreEvents.h"
#include "engine/platform/InAppReview.h"
#include "persistence/GameSave.h"
#include "progression/LevelManager.h"
#include "src/progression/ProgressionFixture.h"

namespace {

class OfferManagerTest : public testing_support::ProgressionTest {
 protected:
  OfferManagerTest() {
    engine::InAppReview::Reset();
    levels = engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
    levels->setEnabled(false);  // the tests set the level numbers
  }
  ~OfferManagerTest() override { engine::InAppReview::Reset(); }

  // A run of the game: a fresh manager loads what the last one saved.
  OfferManager* Run() {
    if (offers) {
      FlushSaves();
      engine::Destroy(offers->gameObject());
      Step();
    }
    offers = engine::GameObject::Create("Offers")->AddComponent<OfferManager>();
    RunLoadingQueue();
    return offers;
  }
  // A level initialisation at a common level, then a second of frames.
  void InitLevel(int level) {
    levels->commonLevelNumber = level;
    EventManager::instance->Call<Events::Core::Init>();
    Step(60);
  }

  LevelManager* levels = nullptr;
  OfferManager* offers = nullptr;
};

}  // namespace

TEST_F(OfferManagerTest, TheRatingFlowOpensOnceAtTheConfiguredLevelAcrossRestarts) {
  Run();
  InitLevel(3);
  EXPECT_EQ(engine::InAppReview::launchedCount(), 0);
  InitLevel(4);
  EXPECT_EQ(engine::InAppReview::launchedCount(), 1);
  EXPECT_EQ(engine::GameObject::Find("Temp"), nullptr);  // the flow cleans up after itself
  InitLevel(5);

  Run();
  EXPECT_FALSE(offers->shouldTryToShowRateOffer);
  InitLevel(6);
  EXPECT_EQ(engine::InAppReview::launchedCount(), 1);
}

TEST_F(OfferManagerTest, TheInstagramOfferComesBackAtGrowingDistancesAcrossRestarts) {
  struct Case {
    int firstShownAt;
    std::vector<int> nextLevels;  // after each showing; 0: finished
  };
  for (const Case& c : {Case{8, {21, 71, 121}}, Case{16, {0}}}) {
    Run();  // as on a first run
    offers->shouldTryToShowInstagramOffer = true;
    offers->nextInstagramOfferTryLevel = OfferManager::INSTAGRAM_OFFER_FIRST_LEVEL;
    offers->Save();
    Run();
    levels->commonLevelNumber = c.firstShownAt;
    for (int expected : c.nextLevels) {
      ASSERT_TRUE(offers->ShouldShowInstagramOffer()) << c.firstShownAt;
      offers->OnShowInstagramOffer();
      Run();
      if (expected == 0) {
        EXPECT_FALSE(offers->shouldTryToShowInstagramOffer);
        continue;
      }
      EXPECT_EQ(offers->nextInstagramOfferTryLevel, expected);
      levels->commonLevelNumber = expected - 1;
      EXPECT_FALSE(offers->ShouldShowInstagramOffer());
      levels->commonLevelNumber = expected;
    }
  }
}

TEST_F(OfferManagerTest, AcceptingTheInstagramOfferStopsItForGood) {
  Run();
  levels->commonLevelNumber = 30;
  offers->OnInstagramOfferAccepted();
  Run();
  EXPECT_FALSE(offers->ShouldShowInstagramOffer());
}

TEST_F(OfferManagerTest, AVersionOneFileKeepsItsRateStateAndStartsInstagramAtSix) {
  GameSave old(GameSave::Type::WRITE, 1);
  old.WriteBool(true);
  old.WriteInt(9);
  old.WriteBool(true);
  old.WriteInt(123);
  old.Save(OfferManager::SAVE_FILE_NAME);
  FlushSaves();
  Run();
  EXPECT_TRUE(offers->shouldTryToShowRateOffer);
  EXPECT_EQ(offers->nextRateOfferTryLevel, 9);
  EXPECT_TRUE(offers->shouldTryToShowInstagramOffer);
  EXPECT_EQ(offers->nextInstagramOfferTryLevel, OfferManager::INSTAGRAM_OFFER_FIRST_LEVEL);
}

// A damaged "offers.bin" (cut short, or a level below zero) gives way to its backup, which is
// written back as the file; the rate request already made is not made again.
TEST_F(OfferManagerTest, ADamagedFileTurnsToItsBackup) {
  for (const bool cutShort : {true, false}) {
    SCOPED_TRACE(cutShort ? "cut short" : "negative level");
    GameSave good(GameSave::Type::WRITE, OfferManager::SAVE_FILE_VERSION);
    good.WriteBool(false);
    good.WriteInt(4);
    good.WriteBool(false);
    good.WriteInt(0);
    good.WriteBool(true);
    good.WriteInt(21);
    good.Save(OfferManager::SAVE_FILE_NAME);
    FlushSaves();
    GameSave bad(GameSave::Type::WRITE, OfferManager::SAVE_FILE_VERSION);
    bad.WriteBool(true);
    bad.WriteInt(cutShort ? 4 : -7);
    if (!cutShort) {
      bad.WriteBool(false);
      bad.WriteInt(0);
      bad.WriteBool(true);
      bad.WriteInt(6);
    }
    bad.Save(OfferManager::SAVE_FILE_NAME);  // the good one becomes the backup
    FlushSaves();
    Run();
    EXPECT_FALSE(offers->shouldTryToShowRateOffer);
    EXPECT_EQ(offers->nextInstagramOfferTryLevel, 21);
    engine::Destroy(offers->gameObject());
    offers = nullptr;
    Step();
    Run();  // what was written back reads as the good values
    EXPECT_FALSE(offers->shouldTryToShowRateOffer);
    EXPECT_EQ(offers->nextInstagramOfferTryLevel, 21);
  }
}
