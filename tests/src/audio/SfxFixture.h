#pragma once
// A sound manager on its own object, with a mixer group and a "default" configuration made in
// code from sine clips, the preferences in a fresh settings file, and optionally a loopback device
// to hear the mix.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/SfxManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/AsyncJob.h"
#include "engine/platform/StoredSettings.h"
#include "persistence/Preferences.h"
#include "src/core/CoreFixture.h"

namespace audio_test {

class SfxTest : public core_test::CoreTest {
 protected:
  SfxTest() {
    RemoveSettings();  // a file or backup left by an earlier process of the same id
    engine::StoredSettings::Open(settingsFile.string());
    engine::GameObject::Create("Preferences")->AddComponent<Preferences>();
    group.exposedParameter = SfxManager::VOLUME_PARAMETER;
    coreConfig.audioMixerGroup = &group;
    defaults.id = "default";
    defaults.soundEffects.reserve(16);  // AddEffect hands out references that must stay valid
  }
  ~SfxTest() override {
    device.reset();
    engine::AsyncJobs::WaitAll();
    RemoveSettings();
  }
  void RemoveSettings() {
    std::filesystem::remove(settingsFile);
    std::filesystem::remove(settingsFile.string() + engine::StoredSettings::BACKUP_SUFFIX);
  }

  // Adds an effect to the default configuration; call before Boot.
  SoundEffect& AddEffect(const std::string& id, std::vector<engine::AudioClip*> variants,
                         float volume = 1) {
    SoundEffect effect{id, volume, {}};
    for (engine::AudioClip* clip : variants) effect.clips.push_back({clip, 1});
    defaults.soundEffects.push_back(effect);
    return defaults.soundEffects.back();
  }
  engine::AudioClip* Clip(float seconds, float amplitude = 0.5f) {
    clips.push_back(SineClip("clip" + std::to_string(clips.size()), seconds, amplitude));
    return clips.back().get();
  }
  // The manager's object, its first frame and its loading step.
  void Boot() {
    engine::GameObject* audio = engine::GameObject::Create("Audio");
    sfx = audio->AddComponent<SfxManager>();
    sfx->coreConfig = &coreConfig;
    sfx->defaultSfxConfig = &defaults;
    audio->AddComponent<AudioManager>();
    Step();
    sfx->Init();
  }
  bool OpenLoopback() {
    std::string error;
    device = engine::AudioDevice::OpenLoopback(kMixRate, error);
    return device != nullptr;
  }
  void SetSound(bool on) { Preferences::instance->sound = on; }

  std::filesystem::path settingsFile = std::filesystem::temp_directory_path() /
                                       ("sfx-settings-" + std::to_string(::getpid()) + ".json");
  engine::AudioMixerGroup group;
  SfxManagerConfig coreConfig;
  SfxConfig defaults;
  std::vector<std::unique_ptr<engine::AudioClip>> clips;
  SfxManager* sfx = nullptr;
  std::unique_ptr<engine::AudioDevice> device;
};

}  // namespace audio_test
