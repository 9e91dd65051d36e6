/*
 * Checks colour conversion and comparison in CIELAB, plus the grey helpers. Reference pairs are
 * read from a CSV fixture and compared with LABColor::Distance, while the other tests use values
 * that can be worked out by hand. Display colours are converted to LAB and back to show that the
 * two directions agree.
 */
#include "utils/DColor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using engine::Color;
using LAB = DColor::LABColor;

namespace {

struct Pair {
  LAB first, second;
  double difference;
};

// The published CIEDE2000 test pairs: "L1,a1,b1,L2,a2,b2,dE00" after comment lines and a header.
std::vector<Pair> ReadPairs() {
  std::ifstream in(GAME_TESTS_DIR "/fixtures/ciede2000-sharma2005.csv");
  std::vector<Pair> pairs;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // True just once, so the first line that is neither blank nor a comment is dropped as the
    // header.
    if (std::exchange(header, false)) continue;
    std::istringstream fields(line);
    double v[7];
    char comma;
    for (int i = 0; i < 7; ++i) {
      fields >> v[i];
      if (i < 6) fields >> comma;
    }
    // A failed extraction leaves the stream failed, so one check after the loop covers all seven
    // fields. ADD_FAILURE is used because the fatal macros cannot return from a function with a
    // result.
    if (!fields) ADD_FAILURE() << "unreadable line: " << line;
    pairs.push_back(
        {LAB(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])),
         LAB(static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])), v[6]});
  }
  return pairs;
}

TEST(DColorLab, DistanceMatchesEveryPublishedPairInBothOrders) {
  std::vector<Pair> pairs = ReadPairs();
  // A fixture that cannot be opened yields no pairs, and the loop below would then pass without
  // checking anything.
  ASSERT_EQ(pairs.size(), 34u);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Pair& p = pairs[i];
    EXPECT_NEAR(LAB::Distance(p.first, p.second), p.difference, 1e-4) << "pair " << i + 1;
    EXPECT_NEAR(LAB::Distance(p.second, p.first), p.difference, 1e-4) << "pair " << i + 1;
    EXPECT_EQ(LAB::Distance(p.first, p.first), 0) << "pair " << i + 1;
  }
}

TEST(DColorLab, DisplayColoursGoThereAndBack) {
  LAB white(Color::White());
  EXPECT_NEAR(white.l, 100, 0.01f);
  EXPECT_NEAR(white.a, 0, 0.01f);
  EXPECT_NEAR(white.b, 0, 0.01f);
  for (Color c : {Color::White(), Color::Black(), Color{0.8f, 0.2f, 0.1f, 0.5f},
                  Color{0.1f, 0.6f, 0.9f, 1}}) {
    Color back = LAB(c).ToColor();
    EXPECT_NEAR(back.r, c.r, 2e-3f);
    EXPECT_NEAR(back.g, c.g, 2e-3f);
    EXPECT_NEAR(back.b, c.b, 2e-3f);
    EXPECT_EQ(back.a, 1) << "opacity is not kept";
  }
  // Out of the display's gamut: channels below 0 read 0.
  EXPECT_EQ(LAB(50, 120, 0).ToColor().g, 0);
}

TEST(DColorLab, InterpolationClampsItsFraction) {
  LAB a(10, 20, 30), b(30, 0, -10);
  // Each component is halfway: 10 to 30 gives 20, 20 to 0 gives 10, 30 to -10 gives 10.
  EXPECT_EQ(LAB::Lerp(a, b, 0.5f), LAB(20, 10, 10));
  EXPECT_EQ(LAB::Lerp(a, b, 2), b);
  EXPECT_EQ(LAB::Lerp(a, b, -1), a);
  EXPECT_EQ(LAB(53.5f, -1, 0.25f).ToString(), "L:53.5 A:-1 B:0.25");
  EXPECT_EQ(std::hash<LAB>{}(a), std::hash<LAB>{}(LAB(10, 20, 30)));
}

TEST(DColorGrey, GreysAreTheChannelsMean) {
  // (0.3 + 0.6 + 0.9) / 3 = 0.6; the input opacity of 0.2 is replaced by 1.
  Color grey = DColor::ToGrayScale({0.3f, 0.6f, 0.9f, 0.2f});
  EXPECT_FLOAT_EQ(grey.r, 0.6f);
  EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b && grey.a == 1);
  EXPECT_EQ(DColor::GetGrayColor(0.25f), (Color{0.25f, 0.25f, 0.25f, 1}));
}

}  // namespace
