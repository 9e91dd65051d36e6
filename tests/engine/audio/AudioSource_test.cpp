/*
 * Checks AudioSource in two settings: without a device, where a source only keeps time as frames
 * are stepped, and with a loopback device, where playback advances as the tests render the mix and
 * measure it. Both use the same half-second tone and send their sources through the fixture's
 * mixer group, so a change to the group's volume reaches a source that is already playing.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "common/RuntimeFixture.h"

namespace {

using namespace audio_test;
using engine::AudioDevice;
using engine::AudioSource;

class AudioSourceTest : public testing_support::RuntimeTest {
 protected:
  AudioSource* MakeSource(engine::AudioClip* clip) {
    auto* source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = clip;
    source->outputAudioMixerGroup = &group;
    return source;
  }

  std::unique_ptr<engine::AudioClip> tone = SineClip("tone", 0.5f, 0.5f);
  engine::AudioMixerGroup group;
};

// Without a device a source keeps time on the unscaled clock, pitch included.
TEST_F(AudioSourceTest, WithoutADeviceASourcePlaysForItsClipsLengthOnUnscaledTime) {
  ASSERT_EQ(AudioDevice::current(), nullptr);
  AudioSource* source = MakeSource(tone.get());
  // Playback that followed scaled time would hardly move and would still be running after the 31
  // frames stepped below.
  engine::Time::setTimeScale(0.001f);
  source->Play();
  Step(27);  // 0.45 s
  EXPECT_TRUE(source->IsPlaying());
  Step(4);
  EXPECT_FALSE(source->IsPlaying());

  source->Play();
  source->SetPitch(2);
  Step(14);  // 0.23 s at double speed: 0.47 s of the clip
  EXPECT_TRUE(source->IsPlaying());
  // 16 frames at double speed make 0.53 s of the clip, just past its end.
  Step(2);
  EXPECT_FALSE(source->IsPlaying());

  source->SetLoop(true);
  source->Play();
  // Two seconds, four times the clip's length.
  Step(120);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  // The scale is set through a static call, so it is put back to 1 here.
  engine::Time::setTimeScale(1);
}

class LoopbackTest : public AudioSourceTest {
 protected:
  void SetUp() override {
    std::string error;
    device = AudioDevice::OpenLoopback(kMixRate, error);
    if (!device) GTEST_SKIP() << error;
  }
  std::unique_ptr<AudioDevice> device;
};

TEST_F(LoopbackTest, TheListenerHearsTheClipAtTheSourcesGainAndForItsLength) {
  AudioSource* source = MakeSource(tone.get());
  source->Play();
  std::vector<float> full = Render(*device, 1.0f);
  EXPECT_NEAR(AudibleLength(full, kMixRate), 0.5f, 0.02f);
  EXPECT_GT(Peak(full), 0.1f);
  // No frame was stepped: rendering one second was enough to bring the source to its end.
  EXPECT_FALSE(source->IsPlaying());

  source->SetVolume(0.5f);
  source->SetPitch(2);
  source->Play();
  std::vector<float> half = Render(*device, 1.0f);
  // Pitch 2 halves the playing time, from 0.5 s to 0.25 s.
  EXPECT_NEAR(AudibleLength(half, kMixRate), 0.25f, 0.02f);
  // Comparing the two peaks cancels out the level at which the device mixes a source at full
  // volume.
  EXPECT_NEAR(Peak(half) / Peak(full), 0.5f, 0.03f);
}

TEST_F(LoopbackTest, TheMixerFloorIsSilenceAndRaisingItAgainIsHeardAtOnce) {
  AudioSource* source = MakeSource(tone.get());
  source->SetLoop(true);
  source->Play();
  Render(*device, 0.05f);
  float reference = Peak(Render(*device, 0.5f));
  group.SetVolume(engine::AudioMixerGroup::MIN_VOLUME_DB);
  Render(*device, 0.05f);  // a gain change ramps in over a few milliseconds
  EXPECT_EQ(Peak(Render(*device, 0.5f)), 0.0f);
  EXPECT_TRUE(source->IsPlaying());
  // 10^(-6.0206 / 20) is 0.5, so the peak should come back at half the reference.
  group.SetVolume(-6.0206f);
  Render(*device, 0.05f);
  EXPECT_NEAR(Peak(Render(*device, 0.5f)) / reference, 0.5f, 0.03f);
}

// The device turns the mix into integers: anything past full scale would be clipped there.
TEST_F(LoopbackTest, EightFullScaleSourcesAtOnceStayWithinFullScale) {
  auto loud = SineClip("loud", 0.5f, 1.0f, 220);
  // Eight equal sines at full amplitude could add up to 8 times full scale if nothing held the mix
  // down.
  for (int i = 0; i < 8; ++i) MakeSource(loud.get())->Play();
  std::vector<float> mix = Render(*device, 0.6f);
  EXPECT_LE(Peak(mix), 1.0f);
  // The lower bound keeps a silent or very faint mix from passing.
  EXPECT_GT(Rms(mix), 0.3f);
}

}  // namespace
