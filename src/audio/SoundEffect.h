#pragma once
// One named effect of a sound configuration: its volume and the recorded variants it picks from.
// In a configuration asset:
//
//   { "id": "hit", "volume": 0.8,
//     "clips": [ { "audioClip": "sounds/hit-1" }, { "audioClip": "sounds/hit-2", "volume": 0.9 } ]
//     }
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

struct SoundEffect {
  struct Clip {
    engine::AudioClip* audioClip = nullptr;
    float volume = 1;
  };

  std::string id;
  float volume = 1;
  std::vector<Clip> clips;
};

template <>
struct engine::FieldCodec<SoundEffect::Clip> {
  static bool Load(SoundEffect::Clip& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error);
  static void Copy(const SoundEffect::Clip& src, SoundEffect::Clip& dst, const CloneContext&) {
    dst = src;
  }
};

template <>
struct engine::FieldCodec<SoundEffect> {
  static bool Load(SoundEffect& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error);
  static void Copy(const SoundEffect& src, SoundEffect& dst, const CloneContext&) { dst = src; }
};
