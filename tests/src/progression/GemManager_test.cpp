/*
 * Drives a GemManager through the event bus and through command lines, then checks its balance,
 * the bytes saved in "gems.bin" and the events it raises. A test that needs a given balance calls
 * Boot first; the first-run and damaged-file tests add the component themselves. Saves reach the
 * disk through a queue, so a test flushes it before reading the file back.
 */
#include "progression/GemManager.h"

#include <limits>

#include <gtest/gtest.h>

#include "core/events/ProgressionEvents.h"
#include "core/events/UiEvents.h"
#include "engine/platform/CommandRegistry.h"
#include "src/progression/ProgressionFixture.h"

using testing_support::ProgressionTest;
namespace Ev = Events::Progression;

namespace {

class GemManagerTest : public ProgressionTest {
 protected:
  // The registry is static and outlasts a fixture, so it is cleared on both sides to keep commands
  // from leaking between tests.
  GemManagerTest() { engine::CommandRegistry::Clear(); }
  ~GemManagerTest() override { engine::CommandRegistry::Clear(); }

  // The file must exist before the component loads. Flushing and then recording last keeps
  // start-up saves and events out of what a test sees.
  void Boot(int balance) {
    PutSaveFile("gems.bin", Ints({0, balance}));
    gems = managers->AddComponent<GemManager>();
    RunLoadingQueue();
    FlushSaves();
    changes = Record<Ev::GemCountChanged>();
  }
  static void Raise(const auto& event) { EventManager::instance->Call(event); }
  static bool Run(const std::string& line) { return engine::CommandRegistry::Run(line).ok; }

  GemManager* gems = nullptr;
  // Null until Boot runs; the listener shares ownership of the vector.
  std::shared_ptr<std::vector<Ev::GemCountChanged>> changes;
};

TEST_F(GemManagerTest, FirstRunStartsEmptyAndWritesTheFile) {
  gems = managers->AddComponent<GemManager>();
  RunLoadingQueue();
  FlushSaves();
  EXPECT_EQ(gems->GetGemCount(), 0);
  EXPECT_EQ(SaveFile("gems.bin"), Ints({0, 0}));
}

TEST_F(GemManagerTest, DamagedFileFallsBackToZero) {
  // One integer where two are expected, with no backup beside it.
  PutSaveFile("gems.bin", Ints({0}));
  gems = managers->AddComponent<GemManager>();
  RunLoadingQueue();
  EXPECT_EQ(gems->GetGemCount(), 0);
}

TEST_F(GemManagerTest, SingleGemsWaitForTheLevelsEndAndBatchesSaveAtOnce) {
  Boot(10);
  Raise(Ev::Start());
  Raise(Ev::AddGems(1));
  Raise(Ev::AddGems(1));
  EXPECT_EQ(gems->GetCurrentLevelCollectedGemCount(), 2);
  EXPECT_FALSE(Queued("gems.bin"));
  // The batch's save also carries the waiting singles: 10 + 1 + 1 + 50 = 62. The level's own count
  // stays at 2.
  Raise(Ev::AddGems(50));
  EXPECT_EQ(gems->GetCurrentLevelCollectedGemCount(), 2);
  EXPECT_TRUE(Queued("gems.bin"));
  FlushSaves();
  EXPECT_EQ(SaveFile("gems.bin"), Ints({0, 62}));

  Raise(Ev::AddGems(1));
  Raise(Ev::Fail(0, true));
  FlushSaves();
  EXPECT_EQ(SaveFile("gems.bin"), Ints({0, 63}));
  ASSERT_EQ(changes->size(), 5u);  // every credit, and the level's end
  EXPECT_EQ(changes->back().gemCount, 63);
  Raise(Ev::Start());
  EXPECT_EQ(gems->GetCurrentLevelCollectedGemCount(), 0);
}

TEST_F(GemManagerTest, SpendingMoreThanTheBalanceIsRefusedSilently) {
  Boot(9);
  // Refused whole, unlike the spendgems command below, which takes 30 down to 0 when asked for 50.
  Raise(Ev::SpendGems(10));
  EXPECT_EQ(gems->GetGemCount(), 9);
  EXPECT_TRUE(changes->empty());
  EXPECT_FALSE(Queued("gems.bin"));
  Raise(Ev::SpendGems(9));
  EXPECT_EQ(gems->GetGemCount(), 0);
  ASSERT_EQ(changes->size(), 1u);
  FlushSaves();
  EXPECT_EQ(SaveFile("gems.bin"), Ints({0, 0}));
}

TEST_F(GemManagerTest, CommandsCreditAndDebitThroughTheEvents) {
  constexpr int MAX = std::numeric_limits<int>::max();
  const struct {
    int balance;
    const char* line;
    bool accepted;
    int after;
    // A credit of 1 gives no burst, while a credit at the maximum still gives one though the
    // balance cannot rise.
    int particleBursts;
  } cases[] = {
      {0, "addgems -5", true, 5, 1},  // the absolute value is credited
      {7, "addgems -2147483648", true, MAX, 1},
      {0, "addgems 1", true, 1, 0},
      {0, "addgems 0", true, 0, 0},
      {30, "setgems 0", true, 0, 0},
      {30, "setgems -4", false, 30, 0},
      {30, "setgems 42", true, 42, 1},
      {30, "setgems 30", true, 30, 0},
      {30, "spendgems 50", true, 0, 0},
      {30, "spendgems -5", false, 30, 0},
      {30, "spendgems -2147483648", false, 30, 0},
      // The balance saturates instead of overflowing into a negative saved count.
      {30, "addgems 2147483647", true, MAX, 1},
      {MAX, "addgems 5", true, MAX, 1},
  };
  Boot(0);
  auto particles = Record<Events::UI::AddGemParticlesWorld>();
  for (const auto& c : cases) {
    // Set directly, without an event, so no row depends on the one before.
    gems->gemCount = c.balance;
    particles->clear();
    EXPECT_EQ(Run(c.line), c.accepted) << c.line;
    EXPECT_EQ(gems->GetGemCount(), c.after) << c.line;
    EXPECT_EQ(static_cast<int>(particles->size()), c.particleBursts) << c.line;
  }
  Run("addgems 3");
  // The particle count does not follow the 3 gems asked for.
  EXPECT_EQ(particles->back().particleCount, 20);
  EXPECT_EQ(particles->back().position, engine::Vec3(100, 100, 0));
  EXPECT_FALSE(Run("addgems many"));
}

}  // namespace
