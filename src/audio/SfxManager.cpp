/*
 * Plays named effects through a fixed pool of audio sources. The loading step creates the sources
 * and loads the sounds; Play then finds the effect, picks a variant, takes a source and returns a
 * handle to it. Each source is in exactly one of two lists, available or busy, and a repeating
 * routine moves those that have ended back to the available list. The start of a level resets both
 * lists.
 */
#include "audio/SfxManager.h"

#include <algorithm>
#include <ostream>

#include "audio/SourceHolder.h"
#include "core/EventManager.h"
#include "core/ResourceManager.h"
#include "core/events/CoreEvents.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TraceLine.h"
#include "engine/core/Transform.h"
#include "persistence/Preferences.h"
#include "utils/DRandom.h"

void SfxManager::Reflect(engine::Fields<SfxManager>& f) {
  f.Add("coreConfig", &SfxManager::coreConfig)
      .Add("defaultSfxConfig", &SfxManager::defaultSfxConfig);
}

void SfxManager::Start() {
  if (EventManager::instance) {
    EventManager::instance->AddListener<Events::Core::Init>(this, [this] { OnInit(); });
  }
  if (ResourceManager::instance) {
    // Init is only queued here; until it has run there are no sources, and Play returns an empty
    // handle.
    ResourceManager::instance->AddToLoadingQueue([this] { Init(); }, LOADING_STEP_NAME);
  }
}

void SfxManager::Init() {
  // A second run would add another set of sources and a second sweep routine.
  if (initialized) return;
  engine::GameObject& holder = SourceHolder(*this, SOURCE_OBJECT_NAME);
  engine::AudioMixerGroup* group = coreConfig ? coreConfig->audioMixerGroup : nullptr;
  for (int i = 0; i < SOURCE_COUNT; ++i) {
    auto* source = holder.AddComponent<engine::AudioSource>();
    source->outputAudioMixerGroup = group;
    sources.push_back(source);
  }
  availableSources = sources;
  busySources.clear();
  StartRoutine(BusySourcesRoutine());
  initialized = true;
  if (defaultSfxConfig) sfxConfigs.push_back(defaultSfxConfig);
  // Covers the configurations that AddConfig stored before this point, whose sounds were not
  // loaded then.
  for (SfxConfig* config : sfxConfigs) {
    for (const SoundEffect& effect : config->soundEffects) LoadAudio(effect.clips);
  }
}

void SfxManager::OnInit() {
  // Both lists are rebuilt from the full pool, so no source is lost or listed twice, whatever
  // state the last level left.
  availableSources = sources;
  busySources.clear();
  for (engine::AudioSource* source : sources) {
    if (source->IsPlaying()) source->Stop();
  }
}

void SfxManager::Update() {
  if (!coreConfig || !coreConfig->audioMixerGroup) return;
  bool on = !Preferences::instance || Preferences::instance->sound;
  // The group's level also reaches effects that are already sounding, whereas GetMasterVolume is
  // applied only once, when an effect starts.
  coreConfig->audioMixerGroup->SetFloat(VOLUME_PARAMETER, on ? SOUND_ON_DB : SOUND_OFF_DB);
}

void SfxManager::AddConfig(SfxConfig* config) {
  if (!config) return;
  sfxConfigs.push_back(config);
  if (!initialized) return;
  for (const SoundEffect& effect : config->soundEffects) LoadAudio(effect.clips);
}

float SfxManager::GetMasterVolume() {
  bool on = !Preferences::instance || Preferences::instance->sound;
  return on ? VOLUME_MULTIPLIER : 0.0f;
}

void SfxManager::LoadAudio(const SoundEffect::Clip& clip) {
  if (clip.audioClip) clip.audioClip->LoadAudioData();
}

void SfxManager::LoadAudio(const std::vector<SoundEffect::Clip>& clips) {
  for (const SoundEffect::Clip& clip : clips) LoadAudio(clip);
}

const SoundEffect* SfxManager::Find(const std::string& config, const std::string& id) const {
  for (const SfxConfig* registered : sfxConfigs) {
    if (registered->id != config) continue;
    // Several configurations may share an id: when one lacks the effect the search goes on to the
    // next, and the earliest registered match wins.
    if (const SoundEffect* effect = registered->Get(id)) return effect;
  }
  return nullptr;
}

PlayingSoundEffect SfxManager::Play(const std::string& id) {
  const SoundEffect* effect = Find(SfxConfig::DEFAULT_ID, id);
  if (!effect) {
    engine::Log::Error("Sound effect \"" + id + "\" not found", this);
    return {};
  }
  return Play(*effect);
}

PlayingSoundEffect SfxManager::Play(const std::string& config, const std::string& id) {
  auto hasId = [&config](const SfxConfig* c) { return c->id == config; };
  // An unregistered configuration yields an empty handle without a log entry; a registered one
  // that lacks the effect logs an error on every call.
  if (std::none_of(sfxConfigs.begin(), sfxConfigs.end(), hasId)) return {};
  const SoundEffect* effect = Find(config, id);
  if (!effect) {
    engine::Log::Error("Sound effect \"" + id + "\" not found in \"" + config + "\"", this);
    return {};
  }
  return Play(*effect);
}

PlayingSoundEffect SfxManager::Play(const SoundEffect& sound, bool extraRandom) {
  if (sound.clips.empty()) {
    ReportOnce(sound, "Sound effect \"" + sound.id + "\" has no clips");
    return {};
  }
  const SoundEffect::Clip& clip =
      sound.clips[static_cast<std::size_t>(ChooseVariant(sound, extraRandom))];
  // The clip is checked before a source is taken, so an effect that cannot play never cuts off one
  // that is sounding.
  if (!clip.audioClip || !clip.audioClip->LoadAudioData()) {
    ReportOnce(sound, "Sound effect \"" + sound.id + "\" has a clip that could not be loaded");
    return {};
  }
  engine::AudioSource* source = GetNextSource();
  if (!source) return {};
  return PlaySound(*source, sound, clip);
}

int SfxManager::ChooseVariant(const SoundEffect& sound, bool extraRandom) {
  int count = static_cast<int>(sound.clips.size());
  // With a single variant the redraw below could never find a different index and would not end,
  // so that case leaves here. Plain random plays leave here too and are not remembered.
  if (!extraRandom || count < 2) return DRandom::Index(count);
  int index = DRandom::Index(count);
  // The address of the effect's clip list is the key, so each effect has its own memory. With two
  // variants, a last index of 0 forces 1 next, and the extraRandom plays alternate.
  auto last = lastRandomIndices.find(&sound.clips);
  if (last != lastRandomIndices.end()) {
    while (index == last->second) index = DRandom::Index(count);
  }
  lastRandomIndices[&sound.clips] = index;
  return index;
}

engine::AudioSource* SfxManager::GetNextSource() {
  engine::AudioSource* chosen = nullptr;
  if (!availableSources.empty()) {
    chosen = availableSources.front();
    availableSources.erase(availableSources.begin());
  } else if (!busySources.empty()) {
    auto playingLoop = [](engine::AudioSource* s) { return s->loop() && s->IsPlaying(); };
    // Takes the oldest busy source that is not a playing loop. With A looping and B and C as
    // one-shots, in that order, B is taken and the list becomes A, C, B. If all are playing loops,
    // the oldest loop gives way.
    auto it = std::find_if_not(busySources.begin(), busySources.end(), playingLoop);
    if (it == busySources.end()) it = busySources.begin();
    chosen = *it;
    busySources.erase(it);
  }
  // Appending at the back keeps the busy list ordered from oldest to newest start, which the
  // choice above relies on.
  if (chosen) busySources.push_back(chosen);
  return chosen;
}

PlayingSoundEffect SfxManager::PlaySound(engine::AudioSource& source, const SoundEffect& sound,
                                         const SoundEffect::Clip& clip) {
  // The three factors multiply: with the sound on, an effect at 0.8 and a clip at 0.9 give 0.5 ×
  // 0.8 × 0.9 = 0.36.
  float volume = GetMasterVolume() * sound.volume * clip.volume;
  if (source.IsPlaying()) source.Stop();
  // A pooled source still carries the pitch and looping its previous effect was given, so both are
  // reset before it plays.
  source.SetPitch(1);
  source.SetLoop(false);
  source.SetVolume(volume);
  source.clip = clip.audioClip;
  source.Play();
  if (trace) [[unlikely]] {
    engine::TraceLine line(*trace);
    line << "sfx play " << sound.id << " volume=" << volume;
    if (engine::AudioDevice* device = engine::AudioDevice::current()) {
      line << " at=" << device->secondsSinceOpen();
    }
  }
  return PlayingSoundEffect(sound, clip.audioClip, source, volume);
}

void SfxManager::Stop(const PlayingSoundEffect& effect) {
  engine::AudioSource* source = effect.source();
  // The source stays in the busy list until the next sweep moves it.
  if (source && source->IsPlaying()) source->Stop();
}

bool SfxManager::IsPlayingEffects() const {
  // Each source is asked for its state, because the busy list can still hold sounds that ended
  // since the last sweep.
  return std::any_of(busySources.begin(), busySources.end(),
                     [](engine::AudioSource* s) { return !s->loop() && s->IsPlaying(); });
}

void SfxManager::SweepBusySources() {
  // One state query per source, so that a sound ending mid-sweep cannot be dropped from both lists.
  auto kept = busySources.begin();
  // Compacts the list in place and keeps its order: with A and C playing and B ended, A, B, C
  // becomes A, C and B turns available. The write position never passes the read position, so no
  // unread entry is overwritten.
  for (engine::AudioSource* source : busySources) {
    if (source->IsPlaying()) {
      *kept++ = source;
    } else {
      availableSources.push_back(source);
    }
  }
  busySources.erase(kept, busySources.end());
}

// On unscaled time: the skip-level video slows the game's clock to a crawl, not the sound.
engine::Routine SfxManager::BusySourcesRoutine() {
  while (true) {
    co_await engine::WaitForSecondsRealtime{BUSY_SOURCES_UPDATE_INTERVAL};
    SweepBusySources();
  }
}

void SfxManager::ReportOnce(const SoundEffect& sound, const std::string& message) {
  // Effects are told apart by address, and one entry covers both kinds of fault: after the first
  // report, a different fault of the same effect is not logged.
  if (std::find(reported.begin(), reported.end(), &sound) != reported.end()) return;
  reported.push_back(&sound);
  engine::Log::Error(message, this);
}

ENGINE_REGISTER_COMPONENT(SfxManager)
