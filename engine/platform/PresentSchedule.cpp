#include "engine/platform/PresentSchedule.h"

#include <algorithm>

namespace engine {

PresentSchedule::Clock::time_point PresentSchedule::Due(Clock::time_point ready,
                                                        Clock::duration period) {
  // Counted from the last due time, not the last wake-up: a sleep that ends a little late does
  // not push every later present back.
  lastDue_ = started_ ? std::max(lastDue_ + period, ready) : ready;
  started_ = true;
  return lastDue_;
}

}  // namespace engine
