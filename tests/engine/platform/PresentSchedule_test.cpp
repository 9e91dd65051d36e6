#include "engine/platform/PresentSchedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::PresentSchedule;
using namespace std::chrono_literals;

struct Frame {
  int readyMs;  // when the frame was made, since the first one
  int dueMs;    // when it should be shown
};

// Frames ready at uneven times are shown on one steady beat; a frame too late for its beat is
// shown at once and the beat restarts from it (no run of late frames after it, and no burst of
// early ones to catch up after a long stall such as a level loading).
TEST(PresentSchedule, KeepsOneBeatAndRestartsItAfterALateFrame) {
  const std::vector<Frame> frames = {
      {0, 0},                // the first is shown at once
      {4, 10},               // quick frames wait for their beat...
      {19, 20},              // ... however long each took
      {22, 30},   {43, 43},  // late: shown at once
      {45, 53},              // and the next one a whole beat after it
      {120, 120},            // a long stall
      {121, 130},            // then the beat again, not frames back to back
  };
  PresentSchedule schedule;
  const PresentSchedule::Clock::time_point start{1h};
  for (const Frame& f : frames) {
    const auto due = schedule.Due(start + std::chrono::milliseconds(f.readyMs), 10ms);
    EXPECT_EQ(due - start, std::chrono::milliseconds(f.dueMs)) << "ready at " << f.readyMs;
  }
}

}  // namespace
