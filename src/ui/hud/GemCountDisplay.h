#pragma once
// How the gem counter's number follows the balance: a change by one shows at once (a gain with a
// pop of the number); a large gain waits until the first gem particle reaches the counter (at
// most MAX_PARTICLE_WAIT seconds) and then counts up; a large loss counts down at once. The gem
// group turns the frame's decision into text and tweens. Times are real seconds.
#include <optional>
#include <string_view>

class GemCountDisplay {
 public:
  static constexpr float MAX_PARTICLE_WAIT = 2.0f;

  // What the gem group does this frame, in this order: kill the running count, show a number at
  // once, start counting to countAfterAnimation(), pop the number.
  struct Frame {
    bool killCount = false;
    std::optional<int> showNow;
    bool startCount = false;
    bool pop = false;
  };

  void Reset(int balance);
  // A new balance (from GemCountChanged, or the balance taken when the group is shown).
  void Change(int balance);
  // A gem particle reached the counter; true when a waiting gain should start counting now.
  bool ParticleArrived();
  Frame Update(float now);

  int count() const { return count_; }
  int countAfterAnimation() const { return countAfterAnimation_; }
  bool countIncreased() const { return countIncreased_; }
  bool waitingForParticles() const { return waitingForParticles_; }

  // The number a label shows. A label that holds no plain integer (an empty or translated text)
  // gives the fallback instead of stopping the counter.
  static int ParseShown(std::string_view text, int fallback);

 private:
  int count_ = 0;
  int countAfterAnimation_ = 0;
  bool countChanged_ = false;
  bool countIncreased_ = false;
  bool largeCountChange_ = false;
  bool waitingForParticles_ = false;
  float particleWaitStartTime_ = 0;
};
