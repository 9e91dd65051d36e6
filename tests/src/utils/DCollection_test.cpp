/*
 * Checks the container helpers: reshaping between flat and nested vectors, swapping, and reading
 * the ends, with the exceptions for bad sizes and empty input.
 */
#include "utils/DCollection.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace {

TEST(DCollection, ReshapeAndFlatAreInverses) {
  std::vector<int> flat{1, 2, 3, 4, 5, 6};
  auto shaped = DCollection::Reshape(flat, 3, 2);
  EXPECT_EQ(shaped, (std::vector<std::vector<int>>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(DCollection::Flat(shaped), flat);
  // Rows of 4 times 2 rows need 8 elements, but there are 6, so the sizes must match exactly.
  EXPECT_THROW(DCollection::Reshape(flat, 4, 2), std::invalid_argument);
}

TEST(DCollection, SwapFirstLast) {
  std::array<int, 3> items{1, 2, 3};
  DCollection::Swap(items, 0, 2);
  EXPECT_EQ(items, (std::array<int, 3>{3, 2, 1}));
  EXPECT_EQ(DCollection::First(items), 3);
  EXPECT_EQ(DCollection::Last(items), 1);
  std::vector<int> empty;
  EXPECT_THROW(DCollection::First(empty), std::out_of_range);
  EXPECT_THROW(DCollection::Last(empty), std::out_of_range);
}

}  // namespace
