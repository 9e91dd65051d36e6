#pragma once
// The win menu's arithmetic: what a level pays, the multiplier under the swinging pointer, how
// many gem particles fly and how long the menu lingers before the next level.
#include <algorithm>
#include <cmath>

struct WinReward {
  // The multiplier scale spans ±SCALE_HALF_WIDTH units around its centre; its art draws the
  // segment edges at exactly these distances, so what the pointer is drawn over is what it pays.
  static constexpr float SCALE_HALF_WIDTH = 200;
  static constexpr float SEGMENT_X5 = 35;
  static constexpr float SEGMENT_X4 = 90;
  static constexpr float SEGMENT_X3 = 145;
  static constexpr int REWARD_PARTICLES = 30;
  static constexpr int PERFECT_PARTICLES = 5;

  static int LevelRewardGems(int reward, bool perfect, int perfectReward) {
    return reward + (perfect ? perfectReward : 0);
  }

  // The multiplier of the segment under a pointer at anchored x. A pointer at or past an end of
  // the scale is over the outermost segment, never a value the scale does not show.
  static int MultiplierAt(float pointerX) {
    if (std::isnan(pointerX)) return 2;
    float x = std::min(std::fabs(pointerX), SCALE_HALF_WIDTH);
    if (x <= SEGMENT_X5) return 5;
    if (x <= SEGMENT_X4) return 4;
    if (x <= SEGMENT_X3) return 3;
    return 2;
  }

  // Bigger rewards send more particles: 1 for the plain reward, 2.5 for a claimed ×4.
  static float ParticleScale(int multiplier) { return (multiplier - 1) * 0.5f + 1; }
  static int Particles(int base, int multiplier) {
    return static_cast<int>(ParticleScale(multiplier) * static_cast<float>(base));
  }

  // Extra seconds before moving on after a claimed video, so that its larger burst lands.
  static float ClaimedExtraWait(bool claimed, int multiplier) {
    return claimed ? multiplier * 0.2f + 0.1f : 0;
  }
};
