#pragma once
// How each serialized field type is read from JSON and copied during instantiation. The asset
// loader implements LoadContext (resolving references inside the asset being loaded) and the
// instantiation implements CloneContext (mapping originals to their copies).
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/ConfigAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // An object of the asset being loaded, from a reference value (see the asset format);
  // null with error set when it does not resolve. A JSON null resolves to null without error.
  virtual GameObject* ResolveObject(const nlohmann::json& reference, std::string& error) = 0;
  virtual bool ResolveTemplate(const std::string& path, Template& out, std::string& error) = 0;
  virtual ConfigAsset* ResolveConfig(const std::string& path, std::string& error) = 0;
};

class CloneContext {
 public:
  virtual ~CloneContext() = default;
  // The copy of an object inside the copied tree, or the original itself when it lies outside.
  virtual Object* Remap(Object* original) const = 0;
};

// Plain values: read by nlohmann, copied by assignment.
#define ENGINE_DECLARE_VALUE_CODEC(Type)                                             \
  template <>                                                                        \
  struct FieldCodec<Type> {                                                          \
    static bool Load(Type& field, const nlohmann::json& value, LoadContext& ctx,     \
                     std::string& error);                                            \
    static void Copy(const Type& src, Type& dst, const CloneContext&) { dst = src; } \
  };

ENGINE_DECLARE_VALUE_CODEC(bool)
ENGINE_DECLARE_VALUE_CODEC(int)
ENGINE_DECLARE_VALUE_CODEC(unsigned)
ENGINE_DECLARE_VALUE_CODEC(std::int64_t)
ENGINE_DECLARE_VALUE_CODEC(float)
ENGINE_DECLARE_VALUE_CODEC(double)
ENGINE_DECLARE_VALUE_CODEC(std::string)
ENGINE_DECLARE_VALUE_CODEC(Vec2)
ENGINE_DECLARE_VALUE_CODEC(Vec3)
ENGINE_DECLARE_VALUE_CODEC(Vec4)
ENGINE_DECLARE_VALUE_CODEC(Quat)
ENGINE_DECLARE_VALUE_CODEC(Color)
ENGINE_DECLARE_VALUE_CODEC(AnimationCurve)
#undef ENGINE_DECLARE_VALUE_CODEC

template <>
struct FieldCodec<Template> {
  static bool Load(Template& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error);
  static void Copy(const Template& src, Template& dst, const CloneContext&) { dst = src; }
};

// Enumerations, by name.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Load(E& field, const nlohmann::json& value, LoadContext&, std::string& error) {
    if (value.is_string()) {
      for (auto& [name, v] : EnumNames<E>::values) {
        if (value.get_ref<const std::string&>() == name) {
          field = v;
          return true;
        }
      }
      error = "unknown value \"" + value.get<std::string>() + "\"";
      return false;
    }
    if (value.is_number_integer()) {
      field = static_cast<E>(value.get<int>());
      return true;
    }
    error = "expected an enumeration name";
    return false;
  }
  static void Copy(const E& src, E& dst, const CloneContext&) { dst = src; }
};

// References to objects or components of the same asset.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Load(Ref<T>& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error) {
    GameObject* object = ctx.ResolveObject(value, error);
    if (!object) {
      field = nullptr;
      return error.empty();
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      field = object;
    } else {
      T* component = object->GetComponent<T>();
      if (!component) {
        error = "the referenced object \"" + object->name() + "\" has no " + T::kTypeName;
        return false;
      }
      field = component;
    }
    return true;
  }
  static void Copy(const Ref<T>& src, Ref<T>& dst, const CloneContext& ctx) {
    T* original = src.get();
    dst = original ? static_cast<T*>(ctx.Remap(original)) : nullptr;
  }
};

// Configuration assets, by asset path; shared, never copied.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<ConfigAsset, T>>> {
  static bool Load(T*& field, const nlohmann::json& value, LoadContext& ctx, std::string& error) {
    if (value.is_null()) {
      field = nullptr;
      return true;
    }
    if (!value.is_string()) {
      error = "expected a configuration asset path";
      return false;
    }
    ConfigAsset* asset = ctx.ResolveConfig(value.get<std::string>(), error);
    if (!asset) return false;
    field = dynamic_cast<T*>(asset);
    if (!field) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on literal + string chains.
      error.assign("\"")
          .append(value.get<std::string>())
          .append("\" is not a ")
          .append(T::kTypeName);
      return false;
    }
    return true;
  }
  static void Copy(T* const& src, T*& dst, const CloneContext&) { dst = src; }
};

// Plain structs that list their fields with a static Reflect: a JSON object whose keys are
// field names; a field left out keeps its default, an unknown key is an error.
template <class S>
requires(HasReflect<S> && !std::is_base_of_v<Object, S>) struct FieldCodec<S> {
  static const std::vector<FieldInfo>& Infos() {
    static const std::vector<FieldInfo> infos = [] {
      std::vector<FieldInfo> out;
      Fields<S> fields(out);
      S::Reflect(fields);
      return out;
    }();
    return infos;
  }
  static bool Load(S& field, const nlohmann::json& value, LoadContext& ctx, std::string& error) {
    if (!value.is_object()) {
      error = "expected an object";
      return false;
    }
    S loaded{};
    for (auto it = value.begin(); it != value.end(); ++it) {
      const FieldInfo* info = Find(it.key());
      if (!info) {
        error = it.key() + ": unknown field";
        return false;
      }
      if (!info->load(&loaded, it.value(), ctx, error)) {
        error = it.key() + ": " + error;
        return false;
      }
    }
    field = std::move(loaded);
    return true;
  }
  static void Copy(const S& src, S& dst, const CloneContext& ctx) {
    for (const FieldInfo& info : Infos()) info.copy(&src, &dst, ctx);
  }

 private:
  static const FieldInfo* Find(const std::string& name) {
    for (const FieldInfo& info : Infos()) {
      if (info.name == name) return &info;
    }
    return nullptr;
  }
};

// Lists of any of the above.
template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Load(std::vector<T>& field, const nlohmann::json& value, LoadContext& ctx,
                   std::string& error) {
    if (!value.is_array()) {
      error = "expected a list";
      return false;
    }
    std::vector<T> items(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!FieldCodec<T>::Load(items[i], value[i], ctx, error)) {
        error = std::string("[").append(std::to_string(i)).append("]: ").append(error);
        return false;
      }
    }
    field = std::move(items);
    return true;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CloneContext& ctx) {
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(src[i], dst[i], ctx);
  }
};

}  // namespace engine
