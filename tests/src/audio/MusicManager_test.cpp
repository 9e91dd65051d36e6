// The music loop on its own mixer group: it follows the music switch, dips under effects and
// comes back after them; the sea's ambience follows the sound switch.
#include "audio/MusicManager.h"

#include <gtest/gtest.h>

#include "SfxFixture.h"

namespace {

using namespace audio_test;

class MusicManagerTest : public SfxTest {
 protected:
  void SetUp() override {
    AddEffect("click", {Clip(0.3f)});
    Boot();
    musicGroup.exposedParameter = MusicManager::VOLUME_PARAMETER;
    music = sfx->gameObject()->AddComponent<MusicManager>();
    music->music = Clip(4.0f);
    music->ambience = Clip(2.0f);
    music->musicMixerGroup = &musicGroup;
    Step();
  }
  float Decibels() const {
    float db = 0;
    EXPECT_TRUE(musicGroup.GetFloat(MusicManager::VOLUME_PARAMETER, db));
    return db;
  }
  void Seconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }

  engine::AudioMixerGroup musicGroup;
  MusicManager* music = nullptr;
};

TEST_F(MusicManagerTest, MusicAndSeaLoopOnTheirOwnSourcesFromTheStart) {
  ASSERT_TRUE(music->musicSource());
  ASSERT_TRUE(music->ambienceSource());
  for (engine::AudioSource* source : {music->musicSource(), music->ambienceSource()}) {
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->loop());
  }
  EXPECT_EQ(music->musicSource()->outputAudioMixerGroup, &musicGroup);
  EXPECT_EQ(music->ambienceSource()->outputAudioMixerGroup, &group) << "the effects' group";
  Seconds(1);
  EXPECT_FLOAT_EQ(Decibels(), MusicManager::MUSIC_ON_DB);
  // Effects never take the loops' sources, so eight effects leave the music playing.
  for (int i = 0; i < SfxManager::SOURCE_COUNT + 1; ++i) sfx->Play("click");
  EXPECT_TRUE(music->musicSource()->IsPlaying());
}

TEST_F(MusicManagerTest, TheMusicDipsUnderAnEffectAndComesBackAfterIt) {
  Seconds(1);
  sfx->Play("click");
  Seconds(0.1f);  // a quick dip, not a cut
  EXPECT_LE(Decibels(), MusicManager::DUCK_DB + 0.01f);
  Seconds(0.5f);  // the effect is over
  EXPECT_GT(Decibels(), MusicManager::DUCK_DB) << "on its way back";
  Seconds(1);
  EXPECT_FLOAT_EQ(Decibels(), MusicManager::MUSIC_ON_DB);
}

TEST_F(MusicManagerTest, TheSwitchesSilenceMusicAndSeaApart) {
  Seconds(1);
  Preferences::instance->SetMusic(false);
  Step();
  EXPECT_FLOAT_EQ(Decibels(), MusicManager::MUSIC_OFF_DB) << "at once";
  EXPECT_GT(music->ambienceSource()->volume(), 0) << "the sea is a sound, not music";

  Preferences::instance->SetMusic(true);
  SetSound(false);
  Seconds(1);
  EXPECT_FLOAT_EQ(Decibels(), MusicManager::MUSIC_ON_DB);
  EXPECT_EQ(music->ambienceSource()->volume(), 0);
}

}  // namespace
