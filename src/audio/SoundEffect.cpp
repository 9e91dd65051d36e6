/*
 * Decodes a sound effect and its clips from the JSON of a configuration asset. Both loaders give a
 * shared object walker their allowed keys and a reader, and the effect's reader passes its clip
 * list to the vector codec. Each fills a local value and assigns it only on success, so a failed
 * load leaves the caller's field untouched.
 */
#include "audio/SoundEffect.h"

namespace {

// Reads the keys of an object one by one; a key not in the list is refused, as in every asset.
template <class Read>
bool ReadObject(const nlohmann::json& value, std::initializer_list<const char*> keys, Read read,
                std::string& error) {
  if (!value.is_object()) {
    error = "expected an object";
    return false;
  }
  for (auto& [key, item] : value.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) {
      error = "unknown key \"" + key + "\"";
      return false;
    }
    if (!read(key, item)) {
      // Prefixing the key on the way out builds a path to the mistake, so a failure inside a
      // clip's volume reaches the effect's caller with "clips: " in front.
      error = key + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace

bool engine::FieldCodec<SoundEffect::Clip>::Load(SoundEffect::Clip& field,
                                                 const nlohmann::json& value, LoadContext& ctx,
                                                 std::string& error) {
  // Keys are optional: one that is absent keeps its default, such as volume 1.
  SoundEffect::Clip clip;
  auto read = [&](const std::string& key, const nlohmann::json& item) {
    if (key == "audioClip") return FieldCodec<AudioClip*>::Load(clip.audioClip, item, ctx, error);
    // No key test is needed, as ReadObject lets only listed keys through; a key added to that list
    // needs its own branch above.
    return FieldCodec<float>::Load(clip.volume, item, ctx, error);
  };
  if (!ReadObject(value, {"audioClip", "volume"}, read, error)) return false;
  field = clip;
  return true;
}

bool engine::FieldCodec<SoundEffect>::Load(SoundEffect& field, const nlohmann::json& value,
                                           LoadContext& ctx, std::string& error) {
  SoundEffect effect;
  auto read = [&](const std::string& key, const nlohmann::json& item) {
    if (key == "id") return FieldCodec<std::string>::Load(effect.id, item, ctx, error);
    if (key == "volume") return FieldCodec<float>::Load(effect.volume, item, ctx, error);
    return FieldCodec<std::vector<SoundEffect::Clip>>::Load(effect.clips, item, ctx, error);
  };
  if (!ReadObject(value, {"id", "volume", "clips"}, read, error)) return false;
  field = std::move(effect);
  return true;
}
