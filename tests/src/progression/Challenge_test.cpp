/*
 * Checks the state of a single challenge, without a manager: activation opens a try, and reaching
 * the target, an explicit call or deactivation closes it. A finish is remembered across
 * activations. The text data is checked for completeness as well.
 */
#include "progression/Challenge.h"

#include <gtest/gtest.h>

#include "progression/ChallengeWinLevel.h"
#include "progression/LevelChallengeData.h"

namespace {

TEST(ChallengeState, ActivationStartsATryAndDeactivationEndsIt) {
  ChallengeWinLevel challenge;
  EXPECT_TRUE(challenge.IsTryOver());
  challenge.SetActive(true);
  EXPECT_FALSE(challenge.IsTryOver());
  challenge.SetTryOver();
  challenge.SetActive(true);  // already active: the ended try stays over
  EXPECT_TRUE(challenge.IsTryOver());
  challenge.SetActive(false);
  EXPECT_TRUE(challenge.IsTryOver());
}

// The target here is 1, so a progress of 5 is held at 1. Finishing again after a new activation
// ends that try too, but doesn't call onFinished a second time.
TEST(ChallengeState, ReachingTheTargetFinishesOnceAndEndsTheTry) {
  ChallengeWinLevel challenge;
  int finishedCalls = 0;
  challenge.onFinished = [&] { ++finishedCalls; };
  challenge.SetActive(true);
  challenge.SetProgress(0);
  EXPECT_FALSE(challenge.IsFinishedOnce());
  EXPECT_FALSE(challenge.IsTryOver());
  challenge.SetProgress(5);
  EXPECT_EQ(challenge.GetProgress(), 1);
  EXPECT_TRUE(challenge.IsFinishedOnce());
  EXPECT_TRUE(challenge.IsTryOver());
  challenge.SetActive(false);
  challenge.SetActive(true);
  challenge.SetProgress(1);
  EXPECT_EQ(finishedCalls, 1);
  EXPECT_TRUE(challenge.IsTryOver());
}

TEST(LevelChallengeTexts, OneTitleAndLinePerChallenge) {
  auto all = LevelChallengeData::CreateAll();
  // Must match the number of challenges the manager expects, which refuses any other size.
  ASSERT_EQ(all.size(), 15u);
  for (const auto& data : all) {
    // CreateAll hands out base pointers, so the cast also proves the concrete type.
    auto* text = dynamic_cast<LevelChallengeData*>(data.get());
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->GetTitle().empty());
    EXPECT_FALSE(text->GetDescription().empty());
  }
}

}  // namespace
