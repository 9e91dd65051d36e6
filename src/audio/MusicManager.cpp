/*
 * Starts the music and ambience loops on one holder object, then steers their loudness every
 * frame. The music moves through its mixer group toward a target chosen from the music preference
 * and from whether SfxManager has a one-shot effect sounding. The ambience instead takes its
 * source volume from the effects' master volume.
 */
#include "audio/MusicManager.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "audio/SfxManager.h"
#include "audio/SourceHolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "persistence/Preferences.h"

ENGINE_REGISTER_COMPONENT(MusicManager)

void MusicManager::Reflect(engine::Fields<MusicManager>& f) {
  f.Add("music", &MusicManager::music)
      .Add("ambience", &MusicManager::ambience)
      .Add("musicMixerGroup", &MusicManager::musicMixerGroup)
      .Add("musicVolume", &MusicManager::musicVolume)
      .Add("ambienceVolume", &MusicManager::ambienceVolume);
}

void MusicManager::Start() {
  engine::GameObject& holder = SourceHolder(*this, SOURCE_OBJECT_NAME);
  // The music starts silent and rises with the first update, so it never opens with a jump.
  musicDb_ = MUSIC_OFF_DB;
  if (musicMixerGroup) musicMixerGroup->SetFloat(VOLUME_PARAMETER, musicDb_);
  musicSource_ = MakeLoop(holder, music, musicMixerGroup);
  if (musicSource_) musicSource_->SetVolume(musicVolume);
  SfxManager* sfx = AudioManager::Sfx();
  // The ambience shares the effects' mixer group, found through AudioManager, whose Awake must
  // have run by now; otherwise the loop plays with no group.
  engine::AudioMixerGroup* effects =
      sfx && sfx->coreConfig ? sfx->coreConfig->audioMixerGroup : nullptr;
  ambienceSource_ = MakeLoop(holder, ambience, effects);
}

engine::AudioSource* MusicManager::MakeLoop(engine::GameObject& holder, engine::AudioClip* clip,
                                            engine::AudioMixerGroup* group) {
  // A missing or unloadable clip gives null and adds no source, so the other loop still plays and
  // the callers test for null.
  if (!clip || !clip->LoadAudioData()) return nullptr;
  auto* source = holder.AddComponent<engine::AudioSource>();
  source->outputAudioMixerGroup = group;
  source->clip = clip;
  source->SetLoop(true);
  source->Play();
  return source;
}

float MusicManager::TargetDecibels() const {
  // Tested before the ducking, so an effect cannot raise switched-off music to the ducked level.
  if (Preferences::instance && !Preferences::instance->music) return MUSIC_OFF_DB;
  SfxManager* sfx = AudioManager::Sfx();
  return sfx && sfx->IsPlayingEffects() ? DUCK_DB : MUSIC_ON_DB;
}

void MusicManager::Update() {
  // Unscaled: the skip-level video slows the game's clock, not the mix.
  float dt = engine::Time::unscaledDeltaTime();
  float target = TargetDecibels();
  if (target == MUSIC_OFF_DB) {
    musicDb_ = target;  // the switch acts at once
  } else if (musicDb_ > target) {
    // At 200 dB/s the dip from 0 to -10 dB takes 0.05 s; max keeps a long frame from overshooting
    // the target.
    musicDb_ = std::max(target, musicDb_ - DUCK_ATTACK_DB_PER_SECOND * dt);
  } else {
    // Back from silence quickly to the ducked level, then the slow release.
    if (musicDb_ < DUCK_DB) musicDb_ = DUCK_DB;
    // From -80 dB the jump to -10 leaves 10 dB at 20 dB/s, so full level returns in 0.5 s instead
    // of 4 s.
    musicDb_ = std::min(target, musicDb_ + DUCK_RELEASE_DB_PER_SECOND * dt);
  }
  if (musicMixerGroup) musicMixerGroup->SetFloat(VOLUME_PARAMETER, musicDb_);
  if (ambienceSource_) ambienceSource_->SetVolume(SfxManager::GetMasterVolume() * ambienceVolume);
}
