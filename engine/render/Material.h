#pragma once
// What a mesh is drawn with: a colour, an optional texture and the shading. Draw calls are
// batched by mesh, texture and shading; the colour travels with each instance, so renderers
// that differ only in colour still share one draw call.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class Shading { Lit, Flat };

struct Material {
  Color color = Color::White();
  TexturePtr texture;  // null: plain colour
  Shading shading = Shading::Lit;
};

// In assets a material is {"color": [r, g, b, a], "shading": "Lit" | "Flat"}; both optional.
template <>
struct FieldCodec<Material> {
  static bool Load(Material& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error);
  static void Copy(const Material& src, Material& dst, const CloneContext&) { dst = src; }
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Shading, {"Lit", engine::Shading::Lit}, {"Flat", engine::Shading::Flat})
