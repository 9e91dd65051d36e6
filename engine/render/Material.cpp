/*
 * Reads a material's colour and shading from JSON, naming the key at fault when a value does not
 * load.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"

namespace engine {

bool FieldCodec<Material>::Load(Material& field, const nlohmann::json& value, LoadContext& ctx,
                                std::string& error) {
  if (!value.is_object()) {
    error = "expected a material object";
    return false;
  }
  // Work on a copy, so a failure leaves field unchanged. Keys that are absent, and the texture,
  // keep their current values.
  Material loaded = field;
  if (auto it = value.find("color");
      it != value.end() && !FieldCodec<Color>::Load(loaded.color, *it, ctx, error)) {
    error = "color: " + error;
    return false;
  }
  if (auto it = value.find("shading");
      it != value.end() && !FieldCodec<Shading>::Load(loaded.shading, *it, ctx, error)) {
    error = "shading: " + error;
    return false;
  }
  field = loaded;
  return true;
}

}  // namespace engine
