/*
 * Checks where the marker for the best progress lies and when it appears.
 */
#include "ui/hud/ProgressBar.h"

#include <gtest/gtest.h>

TEST(ProgressBar, TheBestProgressIsMarkedFromTenPercentAtItsShareOfTheBar) {
  struct Case {
    int best;
    bool shown;
    int highscore;
    // (best / 100 - 0.5) x 400, so 9 gives -164. The position is worked out even while the marker
    // is hidden; the highscore stays 0.
    float x;  // over a 400-unit fill centred in the bar
  } cases[] = {{0, false, 0, -200},
               {9, false, 0, -164},
               {10, true, 10, -160},
               {50, true, 50, 0},
               {100, true, 100, 200}};
  for (const Case& c : cases) {
    ProgressBar::Marker m = ProgressBar::MarkerFor(c.best, 400);
    EXPECT_EQ(m.shown, c.shown) << c.best;
    EXPECT_EQ(m.highscore, c.highscore) << c.best;
    EXPECT_FLOAT_EQ(m.x, c.x) << c.best;
  }
}
