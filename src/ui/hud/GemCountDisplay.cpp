/*
 * Turns balance changes into per-frame display decisions. Change records the new balance and its
 * direction and size, and the next Update consumes that record once. A large gain leaves a wait
 * that ends through ParticleArrived, a timeout in Update, or a later change that cancels it.
 */
#include "ui/hud/GemCountDisplay.h"

#include <charconv>
#include <cstdlib>

void GemCountDisplay::Reset(int balance) {
  count_ = countAfterAnimation_ = balance;
  countChanged_ = waitingForParticles_ = false;
  particleWaitStartTime_ = 0;
}

void GemCountDisplay::Change(int balance) {
  countIncreased_ = count_ < balance;
  // Widened so that the subtraction cannot overflow for balances far apart.
  largeCountChange_ = std::abs(static_cast<long long>(count_) - balance) > 1;
  count_ = balance;
  countChanged_ = true;
}

bool GemCountDisplay::ParticleArrived() {
  if (!waitingForParticles_) return false;
  waitingForParticles_ = false;
  return true;
}

GemCountDisplay::Frame GemCountDisplay::Update(float now) {
  Frame frame;
  if (waitingForParticles_ && now - particleWaitStartTime_ > MAX_PARTICLE_WAIT) {
    waitingForParticles_ = false;
    frame.startCount = true;
  }
  if (!countChanged_) return frame;
  if (largeCountChange_) {
    countAfterAnimation_ = count_;
    if (!countIncreased_) {
      frame.killCount = frame.startCount = true;
      // A loss cancels the wait of an earlier gain, so a late particle starts no count.
      waitingForParticles_ = false;
    } else if (!waitingForParticles_) {
      // A further large gain during the wait raises the target but keeps the start time. A wait
      // begun at 3 seconds times out once now passes 5.
      waitingForParticles_ = true;
      particleWaitStartTime_ = now;
    }
  } else {
    frame.killCount = true;
    // Overrides a timeout found above in the same frame, as the number is shown directly.
    frame.startCount = false;
    frame.showNow = count_;
    waitingForParticles_ = false;
    countAfterAnimation_ = count_;
  }
  frame.pop = !largeCountChange_ && countIncreased_;
  countChanged_ = false;
  return frame;
}

int GemCountDisplay::ParseShown(std::string_view text, int fallback) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "12" gives 12, while "12 gems" stops early and an empty text
  // fails, so both give the fallback.
  return error == std::errc() && next == end ? value : fallback;
}
