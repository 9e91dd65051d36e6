#pragma once
// The game's music and the sea's ambience, two loops that play for the whole run. The music has
// a mixer group of its own whose "MusicVolume" follows the music switch, and it dips under the
// effects while any of them sounds (ducking), so that a hit or a jingle is never buried. The
// ambience plays through the effects' source volume and so follows the sound switch.
//
//   { "type": "MusicManager", "fields": { "music": "sounds/music", "ambience": "sounds/sea",
//     "musicMixerGroup": "configs/MusicMixerGroup" } }
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class SfxManager;

class MusicManager : public engine::Component {
  ENGINE_COMPONENT(MusicManager)
 public:
  static constexpr const char* VOLUME_PARAMETER = "MusicVolume";
  static constexpr const char* SOURCE_OBJECT_NAME = "MusicSource";
  static constexpr float MUSIC_ON_DB = 0;
  static constexpr float MUSIC_OFF_DB = -80;
  // How far the music dips under effects, and how fast it goes down and comes back (dB/s).
  static constexpr float DUCK_DB = -10;
  static constexpr float DUCK_ATTACK_DB_PER_SECOND = 200;
  static constexpr float DUCK_RELEASE_DB_PER_SECOND = 20;

  engine::AudioClip* music = nullptr;
  engine::AudioClip* ambience = nullptr;
  engine::AudioMixerGroup* musicMixerGroup = nullptr;
  float musicVolume = 0.5f;
  float ambienceVolume = 0.3f;

  static void Reflect(engine::Fields<MusicManager>& f);
  void Start() override;
  void Update() override;

  engine::AudioSource* musicSource() const { return musicSource_; }
  engine::AudioSource* ambienceSource() const { return ambienceSource_; }
  // The music group's level now, in decibels: the switch and the ducking together.
  float musicDecibels() const { return musicDb_; }

 private:
  engine::AudioSource* MakeLoop(engine::GameObject& holder, engine::AudioClip* clip,
                                engine::AudioMixerGroup* group);
  float TargetDecibels() const;

  engine::AudioSource* musicSource_ = nullptr;
  engine::AudioSource* ambienceSource_ = nullptr;
  float musicDb_ = MUSIC_OFF_DB;
};
