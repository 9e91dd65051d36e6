/*
 * Pins down the random helpers, from the raw generator up to shuffles and weighted choices. A seed
 * makes a draw repeatable, so seeded tests compare exact results, while unseeded ones check only
 * ranges and which values can appear. Many expected values come from seed 42, whose first two
 * samples divided by MBIG are about 0.668 and 0.141. Changing the number or order of draws in a
 * helper therefore changes these results, even if the new ones are equally random.
 */
#include "utils/DRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Expected values worked out by hand-written reference code from the method's definition:
// seeding and r = state[inext] - state[inextp], all in 32-bit signed arithmetic that wraps
// around, with MBIG added to a negative result.
TEST(DRandomGenerator, SeededRawSamplesAreTheDefinitionsValues) {
  struct Case {
    int seed;
    std::int32_t first[3];
  };
  const Case cases[] = {
      {0, {1559595546, 1755192844, 1649316166}},
      {1, {534011718, 237820880, 1002897798}},
      {161803398, {1639093931, 386245568, 1693263304}},  // MSEED itself: mj starts at 0
      // Seeds beyond MSEED make mj negative, where the 32-bit arithmetic wraps.
      {INT_MAX, {1559595546, 1755192844, 1649316172}},
      {INT_MIN, {1559595546, 1755192844, 1649316172}},  // taken as MBIG = INT_MAX
      {2000000000, {224431583, 2141996799, 1553033465}},
      {1997, {20606621, 1662806653, 1389507117}},
      {42, {1434747710, 302596119, 269548474}},
      {-42, {1434747710, 302596119, 269548474}},  // s and -s: the same sequence
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    DRandom::Generator generator(c.seed);
    for (std::int32_t expected : c.first) EXPECT_EQ(generator.NextRaw(), expected);
  }
}

TEST(DRandomGenerator, LargeSeedsDrawInRangeForAMillionDraws) {
  // These seeds are all larger in magnitude than MSEED, the range where seeding goes negative and
  // wraps.
  for (int seed : {2000000000, INT_MAX, INT_MIN, -1999999999, 190000000}) {
    SCOPED_TRACE(seed);
    DRandom::Generator generator(seed);
    for (int i = 0; i < 1000000; ++i) {
      const std::int32_t r = generator.NextRaw();
      // MBIG itself is excluded, which keeps a sample divided by it below 1, so a scaled index
      // cannot reach the upper bound. The assertion is fatal to stop at the first bad draw instead
      // of reporting up to a million.
      ASSERT_TRUE(r >= 0 && r < DRandom::Generator::MBIG) << r << " at draw " << i;
    }
    for (int i = 0; i < 1000; ++i) {
      const int n = generator.Next(3, 6);
      ASSERT_TRUE(n >= 3 && n < 6) << n;
    }
  }
}

TEST(DRandomGenerator, LongRunsStayInRangeAndRepeat) {
  DRandom::Generator a(123), b(123);
  for (int i = 0; i < 10000; ++i) {
    std::int32_t r = a.NextRaw();
    // Drawing from both in lockstep also shows that generators with one seed do not share state.
    ASSERT_EQ(r, b.NextRaw());
    ASSERT_GE(r, 0);
    ASSERT_LT(r, DRandom::Generator::MBIG);
  }
}

TEST(DRandomGenerator, DerivedDrawsAndArgumentErrors) {
  DRandom::Generator generator(7);
  std::vector<int> draws;
  for (int i = 0; i < 5; ++i) draws.push_back(generator.Next(100));
  EXPECT_EQ(draws, (std::vector<int>{38, 87, 66, 5, 36}));
  // An empty range is allowed and gives its lower bound; only a negative maximum or a minimum
  // above the maximum throws.
  EXPECT_EQ(generator.Next(0), 0);
  EXPECT_THROW(generator.Next(-1), std::invalid_argument);
  EXPECT_THROW(generator.Next(5, 4), std::invalid_argument);
  EXPECT_EQ(generator.Next(INT_MIN, INT_MIN), INT_MIN);
}

TEST(DRandom, SeededShuffleGivesTheFixedOrder) {
  std::vector<int> levels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  DRandom::Shuffle(levels, 1997);
  // The exact permutation matters: a shuffle that walked the list the other way would also be fair
  // but give another order for the same seed.
  EXPECT_EQ(levels, (std::vector<int>{2, 9, 10, 3, 4, 5, 8, 6, 7, 1}));
  std::vector<int> one{5};
  DRandom::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});
}

TEST(DRandom, IntegerRangeExcludesMax) {
  EXPECT_EQ(DRandom::Range(3, 3), 3);
  std::set<int> seen;
  // With three possible values, the chance that 1000 draws miss one is negligible, so this does
  // not fail at random.
  for (int i = 0; i < 1000; ++i) seen.insert(DRandom::Range(3, 6));
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  EXPECT_EQ(DRandom::Range(DRandom::Domain<int>(3, 6), 42), 5);  // 3 + int(0.668 * 3)
  // int(0.668 * 10) = 6.
  EXPECT_EQ(DRandom::Index(10, 42), 6);
}

TEST(DRandom, FloatRangeUsesOneSample) {
  EXPECT_FLOAT_EQ(DRandom::Range(0.0f, 10.0f, 42), 6.681064659f);
  // -1 + 0.668 * 2 = 0.336, the same first sample as the line above.
  EXPECT_FLOAT_EQ(DRandom::Range(DRandom::Domain<float>(-1.0f, 1.0f), 42), 0.336212932f);
  for (int i = 0; i < 100; ++i) {
    float v = DRandom::Range(2.0f, 3.0f);
    ASSERT_GE(v, 2.0f);
    // The upper bound is accepted here, unlike in the integer range, because rounding to float may
    // reach it.
    ASSERT_LE(v, 3.0f);
  }
}

TEST(DRandomWeighted, NothingToChooseIsMinusOne) {
  std::vector<bool> flags{true, false};
  std::vector<bool> wrongLength{false};
  EXPECT_EQ(DRandom::Index(std::vector<float>{}), -1);
  EXPECT_EQ(DRandom::Index(std::vector<int>{0, 0}), -1);
  EXPECT_EQ(DRandom::Index(std::vector<float>{-1.0f, 1.0f}), -1);  // the sum is not positive
  EXPECT_EQ(DRandom::Index(std::vector<int>{4, 0}, &flags), -1);   // every positive one taken
  // One flag for two weights: a length mismatch is reported as -1 like the other cases, without an
  // exception.
  EXPECT_EQ(DRandom::Index(std::vector<int>{4, 2}, &wrongLength), -1);
}

TEST(DRandomWeighted, ZeroWeightsAreNeverChosen) {
  for (int i = 0; i < 200; ++i) ASSERT_EQ(DRandom::Index(std::vector<int>{0, 5}), 1);
}

TEST(DRandomWeighted, SeededChoiceFollowsTheRunningTotal) {
  // u = 0.668 of seed 42: 6 * u = 4.01 passes the totals 1 and 3 and stops at 6.
  EXPECT_EQ(DRandom::Index(std::vector<float>{1, 2, 3}, nullptr, 42), 2);
  // 6 * u = 4.01 passes the total 3 and stops at 5, which is index 1.
  EXPECT_EQ(DRandom::Index(std::vector<int>{3, 2, 1}, nullptr, 42), 1);
  std::vector<bool> chosen{false, false, true};
  EXPECT_EQ(DRandom::Index(std::vector<int>{1, 2, 3}, &chosen, 42), 1);  // 3 * u = 2.0 < 1 + 2
  // The chosen index is flagged in the caller's vector, which is what makes repeated calls draw
  // without replacement.
  EXPECT_EQ(chosen, (std::vector<bool>{false, true, true}));
}

TEST(DRandomWeighted, FlagsDrawWithoutReplacement) {
  std::vector<float> weights{1, 0, 2, 5};
  std::vector<bool> chosen(weights.size(), false);
  std::multiset<int> picks;
  for (int i = 0; i < 3; ++i) picks.insert(DRandom::Index(weights, &chosen));
  // The order of the picks is random, so they are compared as a multiset, which would still reveal
  // an index drawn twice.
  EXPECT_EQ(picks, (std::multiset<int>{0, 2, 3}));
  // Index 1 is still unflagged, but its weight is 0, so nothing is left to choose.
  EXPECT_EQ(DRandom::Index(weights, &chosen), -1);
}

TEST(DRandom, RandomsAreDistinctElementsInDrawOrder) {
  std::vector<int> three{1, 2, 3};
  // Asking for more elements than there are gives an empty optional, not a shorter list.
  EXPECT_FALSE(DRandom::Randoms(three, 4).has_value());
  auto all = DRandom::Randoms(three, 3);
  ASSERT_TRUE(all.has_value());
  std::vector<int> sorted = *all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, three);
  // k = int(0.668 * 4) = 2, then int(0.141 * 3) = 0 of what is left.
  EXPECT_EQ(DRandom::Randoms(std::vector<int>{10, 20, 30, 40}, 2, 42), (std::vector<int>{30, 10}));
}

TEST(DRandom, RandomPicksOneElement) {
  std::vector<char> letters{'a', 'b', 'c'};
  // int(0.668 * 3) = 2, the last letter.
  EXPECT_EQ(DRandom::Random(letters, 42), 'c');
  std::vector<char> none;
  // There is no element to return, so this throws where the weighted Index would answer -1.
  EXPECT_THROW(DRandom::Random(none), std::out_of_range);
}

}  // namespace
