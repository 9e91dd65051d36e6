#pragma once
// One template of an object pool, with how many copies to make during start-up. In assets:
// {"template": "Templates/Gem", "poolSize": 10}.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeRegistry.h"

struct PooledTemplate {
  engine::Template templateObject;
  int poolSize = 0;  // 0: none made ahead
};

template <>
struct engine::FieldCodec<PooledTemplate> {
  static bool Load(PooledTemplate& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error);
  static void Copy(const PooledTemplate& src, PooledTemplate& dst, const CloneContext&) {
    dst = src;
  }
};
