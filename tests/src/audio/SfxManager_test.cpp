/*
 * Plays effects on a real SfxManager built by the fixture and checks the handles, source lists,
 * mixer and log that result. Effects are registered before Boot, which creates the manager and
 * runs its loading step; after that, Play moves a source from the free list to the back of the
 * busy list and returns a handle to it. Step advances frames, which is when finished sources
 * return and the sound switch reaches the mixer. Several tests depend on the exact order of both
 * lists, because that order decides which source is reused next.
 */
#include "audio/SfxManager.h"

#include <gtest/gtest.h>

#include <set>

#include "SfxFixture.h"
#include "core/events/CoreEvents.h"
#include "utils/DRandom.h"

namespace {

using namespace audio_test;
using engine::AudioSource;

class SfxManagerTest : public SfxTest {};

TEST_F(SfxManagerTest, InitPutsEightSourcesOnTheSourceObjectThroughTheMixerGroup) {
  AddEffect("click", {Clip(0.05f)});
  Boot();
  engine::Transform* holder = sfx->transform().Find("SFXSource");
  ASSERT_NE(holder, nullptr);
  std::vector<AudioSource*> onHolder;
  holder->gameObject().GetComponents(onHolder);
  EXPECT_EQ(onHolder, sfx->sources);
  ASSERT_EQ(sfx->sources.size(), 8u);
  for (AudioSource* source : sfx->sources) EXPECT_EQ(source->outputAudioMixerGroup, &group);
  EXPECT_EQ(sfx->availableSources, sfx->sources);
  EXPECT_TRUE(sfx->busySources.empty());
  EXPECT_EQ(sfx->sfxConfigs, std::vector<SfxConfig*>{&defaults});
}

TEST_F(SfxManagerTest, TheNinthEffectOfAFrameRestartsTheSourceOfTheFirst) {
  AddEffect("hit", {Clip(1.0f)});
  Boot();
  std::vector<PlayingSoundEffect> played;
  // No frame passes between these plays and each clip lasts a second, so no source can come free
  // before the ninth.
  for (int i = 0; i < 8; ++i) played.push_back(sfx->Play("hit"));
  std::set<AudioSource*> distinct;
  for (auto& effect : played) distinct.insert(effect.source());
  EXPECT_EQ(distinct.size(), 8u);
  EXPECT_TRUE(sfx->availableSources.empty());

  AudioSource* first = played[0].source();
  PlayingSoundEffect ninth = sfx->Play("hit");
  EXPECT_EQ(ninth.source(), first);
  EXPECT_TRUE(ninth.IsPlaying());
  // The first effect's handle is left behind: it no longer reaches the restarted source.
  EXPECT_EQ(played[0].source(), nullptr);
  EXPECT_FALSE(played[0].IsPlaying());
  // A stale handle must ignore this call; if it still reached the source, the ninth effect would
  // play at pitch 3.
  played[0].SetPitch(3);
  EXPECT_FLOAT_EQ(first->pitch(), 1);
  EXPECT_EQ(sfx->busySources.back(), first);
}

TEST_F(SfxManagerTest, ALoopingSourceIsTakenOnlyWhenEverySourceIsALoop) {
  // This reference is used again after the next AddEffect, which is valid only because the fixture
  // reserves the vector's capacity.
  SoundEffect& hum = AddEffect("hum", {Clip(0.2f)});
  AddEffect("hit", {Clip(1.0f)});
  Boot();
  PlayingSoundEffect loop = sfx->Play("hum");
  loop.SetLoop(true);
  for (int i = 0; i < 7; ++i) sfx->Play("hit");
  // Thirty frames are half a second: longer than the 0.2 s hum, shorter than the 1 s hits. All
  // eight sources are therefore still busy, and sources[1], which holds the first hit, is the
  // oldest that does not loop.
  Step(30);  // the hum's clip is over long ago, but it loops
  PlayingSoundEffect next = sfx->Play("hit");
  EXPECT_NE(next.source(), loop.source());
  EXPECT_EQ(next.source(), sfx->sources[1]);
  EXPECT_TRUE(loop.IsPlaying());

  // Seven of these plays take over the hits; by the eighth only loops are left, so it has to
  // restart one. Looping gives no protection after that, and the front of the busy list goes next.
  for (int i = 0; i < 8; ++i) sfx->Play(hum).SetLoop(true);
  AudioSource* oldest = sfx->busySources.front();
  EXPECT_EQ(sfx->Play("hit").source(), oldest);
}

TEST_F(SfxManagerTest, SilentSourcesGoBackToTheFreeListOnUnscaledTime) {
  AddEffect("click", {Clip(0.05f)});
  AddEffect("long", {Clip(5.0f)});
  Boot();
  PlayingSoundEffect click = sfx->Play("click");
  PlayingSoundEffect longOne = sfx->Play("long");
  // The skip-level video slows the game clock; sources still come free.
  engine::Time::setTimeScale(0.001f);
  // Twelve frames are 0.2 s of real time but only 0.0002 s of game time, so a check on scaled time
  // would still count the 0.05 s click as playing.
  Step(12);
  engine::Time::setTimeScale(1);
  EXPECT_EQ(sfx->busySources, std::vector<AudioSource*>{longOne.source()});
  ASSERT_EQ(sfx->availableSources.size(), 7u);
  EXPECT_EQ(sfx->availableSources.back(), click.source());
  EXPECT_FALSE(click.IsPlaying());

  // A new level starts with every source free and silent.
  bus->Call<Events::Core::Init>();
  // The click's source was last in the free list a moment ago. Equality with sources shows that
  // Init restores the original order as well as emptying the busy list.
  EXPECT_EQ(sfx->availableSources, sfx->sources);
  EXPECT_TRUE(sfx->busySources.empty());
  EXPECT_FALSE(longOne.IsPlaying());
}

TEST_F(SfxManagerTest, VariantsComeFromTheSharedSeededRandom) {
  std::vector<engine::AudioClip*> variants = {Clip(0.1f), Clip(0.1f), Clip(0.1f), Clip(0.1f)};
  SoundEffect& hit = AddEffect("hit", variants);
  Boot();

  // Seeding after Boot discards draws made while loading. From here each Play must draw exactly
  // once, with Next(4), or the two generators drift apart.
  DRandom::R() = DRandom::Generator(1234);
  DRandom::Generator expected(1234);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(sfx->Play("hit").clip(), variants[static_cast<std::size_t>(expected.Next(4))]) << i;
  }

  // With extraRandom a variant never follows itself.
  engine::AudioClip* previous = nullptr;
  std::set<engine::AudioClip*> heard;
  for (int i = 0; i < 40; ++i) {
    engine::AudioClip* clip = sfx->Play(hit, true).clip();
    EXPECT_NE(clip, previous) << i;
    heard.insert(clip);
    previous = clip;
  }
  // Alternating between two clips would satisfy the check in the loop; hearing all four shows that
  // the exclusion covers only the previous clip.
  EXPECT_EQ(heard.size(), 4u);

  SoundEffect& single = AddEffect("single", {Clip(0.1f)});
  // With one variant there is nothing else to choose, so the rule against repeats has to give way.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sfx->Play(single, true).clip(), single.clips[0].audioClip);
}

TEST_F(SfxManagerTest, VolumeIsMasterTimesEffectTimesClipAndTheSwitchSetsTheMixer) {
  SoundEffect& coin = AddEffect("coin", {Clip(0.5f)}, 0.8f);
  coin.clips[0].volume = 0.5f;
  Boot();
  Step();
  // Starts at a value other than the expected 0, so a read that left it untouched would fail.
  float decibels = 1;
  ASSERT_TRUE(group.GetFloat("SfxVolume", decibels));
  EXPECT_FLOAT_EQ(decibels, 0);
  PlayingSoundEffect on = sfx->Play("coin");
  // Master 0.5, effect 0.8 and clip 0.5 give 0.2. The modifier set below comes on top of that,
  // which puts the source at 0.1.
  EXPECT_FLOAT_EQ(on.volume(), 0.5f * 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(on.source()->volume(), on.volume());
  on.SetVolumeModifier(0.5f);
  EXPECT_FLOAT_EQ(on.source()->volume(), on.volume() * 0.5f);

  // Sound off: effects still play, at volume 0, and the mixer sits at its floor.
  SetSound(false);
  Step();
  ASSERT_TRUE(group.GetFloat("SfxVolume", decibels));
  EXPECT_FLOAT_EQ(decibels, -80);
  // By the usual formula -80 dB would be a gain of 0.0001; the group treats its floor as complete
  // silence.
  EXPECT_FLOAT_EQ(group.linearGain(), 0);
  EXPECT_FLOAT_EQ(SfxManager::GetMasterVolume(), 0);
  PlayingSoundEffect off = sfx->Play("coin");
  EXPECT_TRUE(off.IsPlaying());
  EXPECT_FLOAT_EQ(off.volume(), 0);

  SetSound(true);
  Step();
  ASSERT_TRUE(group.GetFloat("SfxVolume", decibels));
  EXPECT_FLOAT_EQ(decibels, 0);
}

TEST_F(SfxManagerTest, WhatCannotBePlayedIsAnErrorAndPlaysNothing) {
  AddEffect("click", {Clip(0.05f)});
  SoundEffect& empty = AddEffect("empty", {});
  std::string error;
  AddEffect("broken", {engine::AudioClip::Get("sounds/not-there", error)});
  SfxConfig game;
  game.id = "game";
  game.soundEffects.push_back({"build", 1, {{Clip(0.1f), 1}}});
  Boot();
  // The effect without clips is not reported at load, only when it is played.
  EXPECT_EQ(log.Errors().size(), 1u)
      << testing::PrintToString(log.Errors());  // the broken clip, once, at load
  log.Clear();

  EXPECT_FALSE(sfx->Play("no-such-effect"));
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Sound effect \"no-such-effect\" not found"});
  log.Clear();
  // An unknown configuration id fails silently, unlike an unknown effect id in the default
  // configuration.
  EXPECT_FALSE(sfx->Play("nowhere", "click"));
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_FALSE(sfx->Play(empty));
  EXPECT_FALSE(sfx->Play("empty"));
  EXPECT_FALSE(sfx->Play("broken"));
  EXPECT_FALSE(sfx->Play("broken"));
  // Each faulty effect was tried twice, by reference or by id, yet is reported once.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                              "Sound effect \"empty\" has no clips",
                              "Sound effect \"broken\" has a clip that could not be loaded"}));
  EXPECT_EQ(sfx->availableSources.size(), 8u);

  // A configuration added later is searched by its own id, not by the default one.
  sfx->AddConfig(&game);
  EXPECT_TRUE(sfx->Play("game", "build"));
  EXPECT_TRUE(AudioManager::PlayGameSound("build"));
  EXPECT_FALSE(sfx->Play("build"));
}

TEST_F(SfxManagerTest, WithTheSoundSwitchOffTheMixIsSilent) {
  if (!OpenLoopback()) GTEST_SKIP() << "no loopback device";
  AddEffect("hit", {Clip(0.3f, 0.8f)});
  Boot();
  Step();
  sfx->Play("hit");
  // Rendering 0.4 s outlasts the 0.3 s clip, so no tail of this hit is left for the silent render
  // below.
  EXPECT_GT(Peak(Render(*device, 0.4f)), 0.05f);

  SetSound(false);
  Step();
  for (int i = 0; i < 8; ++i) sfx->Play("hit");
  EXPECT_EQ(Peak(Render(*device, 0.4f)), 0.0f);
}

}  // namespace
