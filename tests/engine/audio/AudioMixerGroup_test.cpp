/*
 * Checks that a volume set by parameter name is clamped to the range from -80 to 20 dB, read back
 * as stored and turned into a linear gain, and that a name other than the exposed one changes
 * nothing.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::AudioMixerGroup;

TEST(AudioMixerGroup, DecibelsBecomeAGainWithTheFloorAsSilence) {
  struct Case {
    float decibels;
    float volume;  // as stored, after clamping
    float gain;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case& c : {Case{0, 0, 1}, Case{-6.0206f, -6.0206f, 0.5f}, Case{-20, -20, 0.1f},
                        Case{-79.9f, -79.9f, 1.0116e-4f}, Case{-80, -80, 0}, Case{-200, -80, 0},
                        // a linear 0 in decibels, and a broken value, mute rather than pass on
                        Case{-inf, -80, 0}, Case{std::nanf(""), -80, 0}, Case{40, 20, 10}}) {
    AudioMixerGroup group;
    group.exposedParameter = "SfxVolume";
    ASSERT_TRUE(group.SetFloat("SfxVolume", c.decibels));
    float read = 1;
    ASSERT_TRUE(group.GetFloat("SfxVolume", read));
    EXPECT_FLOAT_EQ(read, c.volume) << c.decibels;
    // The gain is 10^(dB / 20), so -20 dB gives 0.1. The tolerance shrinks with the gain, so a
    // muted group must give exactly 0.
    EXPECT_NEAR(group.linearGain(), c.gain, c.gain * 1e-3f) << c.decibels;
  }
}

TEST(AudioMixerGroup, OnlyTheExposedParameterIsSet) {
  AudioMixerGroup group;
  group.exposedParameter = "SfxVolume";
  float read = 0;
  EXPECT_FALSE(group.SetFloat("MusicVolume", -80));
  EXPECT_FALSE(group.GetFloat("MusicVolume", read));
  // The refused call leaves the gain at 1, which is 0 dB.
  EXPECT_FLOAT_EQ(group.linearGain(), 1);
  AudioMixerGroup unexposed;
  EXPECT_FALSE(unexposed.SetFloat("", -80));
}

}  // namespace
