/*
 * Checks which pulses each vibration call hands to the platform, using the record that the haptics
 * layer keeps. Every test sets the amplitude control, initialises the manager, calls its
 * operations and compares the whole record. Record, amplitude control and trace are shared by the
 * process, so the fixture puts them back afterwards.
 */
#include "audio/VibrationManager.h"

#include <gtest/gtest.h>

#include <sstream>

#include "SfxFixture.h"
#include "engine/platform/Haptics.h"

namespace {

using engine::HapticPulse;
using engine::Haptics;

class VibrationManagerTest : public audio_test::SfxTest {
 protected:
  VibrationManagerTest() { Haptics::ResetRecord(); }
  ~VibrationManagerTest() override {
    Haptics::ResetRecord();
    Haptics::SetAmplitudeControl(true);
    // The trace points at a stream local to a test, so it must be detached before another test
    // sends a pulse.
    Haptics::SetTrace(nullptr);
  }
  void Init(bool amplitudeControl) {
    Haptics::SetAmplitudeControl(amplitudeControl);
    VibrationManager::Init();
  }
};

TEST_F(VibrationManagerTest, TheWinPatternIsFiveFullPulsesAtItsOffsets) {
  Init(true);
  std::ostringstream trace;
  Haptics::SetTrace(&trace);
  VibrationManager::Win();
  // Starts are counted from the call, not from the previous pulse: 450 and 1125 lie 675 ms apart,
  // and the last three follow at 150 ms.
  EXPECT_EQ(Haptics::record(),
            (std::vector<HapticPulse>{
                {0, 40, 255}, {450, 40, 255}, {1125, 40, 255}, {1275, 40, 255}, {1425, 40, 255}}));
  EXPECT_EQ(trace.str().substr(0, trace.str().find('\n')),
            "haptics pulse start=0ms duration=40ms strength=255");
}

TEST_F(VibrationManagerTest, PulsesHaveTheirStrengthsAndSelectionNeedsAmplitudeControl) {
  Init(true);
  VibrationManager::Selection();
  VibrationManager::Light();
  VibrationManager::Medium();
  VibrationManager::Heavy();
  VibrationManager::Fail();
  // Each call starts at 0 again, and a failed level feels the same as Medium, at strength 127.
  EXPECT_EQ(Haptics::record(),
            (std::vector<HapticPulse>{
                {0, 30, 25}, {0, 30, 63}, {0, 30, 127}, {0, 30, 255}, {0, 30, 127}}));

  Haptics::ResetRecord();
  // Without amplitude control the faint selection pulse is dropped, while Medium is still recorded
  // with its strength.
  Init(false);
  VibrationManager::Selection();
  VibrationManager::Medium();
  EXPECT_EQ(Haptics::record(), (std::vector<HapticPulse>{{0, 30, 127}}));
}

TEST_F(VibrationManagerTest, WithTheSwitchOffNothingReachesTheVibrator) {
  Init(true);
  // Switched off after Init, so the preference has to be read at each call and not remembered from
  // the start.
  Preferences::instance->vibration = false;
  for (auto operation :
       {&VibrationManager::Win, &VibrationManager::Fail, &VibrationManager::Medium,
        &VibrationManager::Selection, &VibrationManager::Light, &VibrationManager::Heavy}) {
    operation();
  }
  EXPECT_TRUE(Haptics::record().empty());
}

}  // namespace
