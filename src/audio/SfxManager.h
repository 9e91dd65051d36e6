#pragma once
// Short sound effects by name, through eight pooled sources on the child "SFXSource": one of
// the effect's recorded variants at random, a source that has fallen silent when there is one,
// else the oldest busy one (a playing loop only when every source is one). Effects come from the
// registered configurations; the mixer's "SfxVolume" follows the sound switch every frame.
//
//   AudioManager::Sfx()->Play("click");
//   PlayingSoundEffect gem = AudioManager::Sfx()->Play("gem-pickup");
//   gem.SetPitch(1.1f);
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/PlayingSoundEffect.h"
#include "audio/SfxConfig.h"
#include "audio/SfxManagerConfig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class SfxManager : public engine::Component {
  ENGINE_COMPONENT(SfxManager)
 public:
  static constexpr float VOLUME_MULTIPLIER = 0.5f;
  static constexpr int SOURCE_COUNT = 8;
  static constexpr float BUSY_SOURCES_UPDATE_INTERVAL = 0.1f;
  static constexpr const char* LOADING_STEP_NAME = "SfxManager";
  static constexpr const char* SOURCE_OBJECT_NAME = "SFXSource";
  static constexpr const char* VOLUME_PARAMETER = "SfxVolume";
  static constexpr float SOUND_ON_DB = 0;
  static constexpr float SOUND_OFF_DB = -80;

  SfxManagerConfig* coreConfig = nullptr;
  SfxConfig* defaultSfxConfig = nullptr;
  std::vector<SfxConfig*> sfxConfigs;
  std::vector<engine::AudioSource*> sources;
  std::vector<engine::AudioSource*> availableSources;
  std::vector<engine::AudioSource*> busySources;  // oldest first
  std::unordered_map<const std::vector<SoundEffect::Clip>*, int> lastRandomIndices;

  static void Reflect(engine::Fields<SfxManager>& f);

  // The effect id from the configurations with the id "default".
  PlayingSoundEffect Play(const std::string& id);
  // The effect id from the first configuration with the id config; none when there is none.
  PlayingSoundEffect Play(const std::string& config, const std::string& id);
  // With extraRandom the variant differs from the one this effect played last.
  PlayingSoundEffect Play(const SoundEffect& sound, bool extraRandom = false);
  void Stop(const PlayingSoundEffect& effect);
  // Whether a one-shot effect sounds now (loops do not count); the music ducks under them.
  bool IsPlayingEffects() const;
  // Registers a further configuration (appended); its sounds are loaded now if Init has run.
  void AddConfig(SfxConfig* config);

  // 0.5 with the sound switch on, else 0.
  static float GetMasterVolume();
  static void LoadAudio(const SoundEffect::Clip& clip);
  static void LoadAudio(const std::vector<SoundEffect::Clip>& clips);
  // Writes one line per started effect to out (null: off), for the game's --trace-events; with a
  // device open the line tells when, in seconds since the device started.
  static void SetTrace(std::ostream* out) { trace = out; }

  // The loading step: the sources, the busy-source sweep, the default effects and all sound data.
  void Init();
  // Every level starts with all sources free and silent.
  void OnInit();

  void Start() override;
  void Update() override;

 private:
  const SoundEffect* Find(const std::string& config, const std::string& id) const;
  int ChooseVariant(const SoundEffect& sound, bool extraRandom);
  engine::AudioSource* GetNextSource();
  PlayingSoundEffect PlaySound(engine::AudioSource& source, const SoundEffect& sound,
                               const SoundEffect::Clip& clip);
  void SweepBusySources();
  engine::Routine BusySourcesRoutine();
  // Logs a fault of an effect once, so a broken sound played every frame does not flood the log.
  void ReportOnce(const SoundEffect& sound, const std::string& message);

  static inline std::ostream* trace = nullptr;
  bool initialized = false;
  std::vector<const SoundEffect*> reported;
};
