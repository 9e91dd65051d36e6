#pragma once
// The component and configuration-asset type registry: each type registers its name, a factory
// and its serialized fields once, and the asset loader, instantiation (deep copy) and tools work
// from that.
//
//   class HouseScript : public engine::Component {
//     ENGINE_COMPONENT(HouseScript)
//    public:
//     float spawnDelay = 2;
//     engine::Ref<engine::GameObject> exitPoint;     // an object of the same template
//     engine::Template soldierTemplate;              // another template
//     SomeConfig* config = nullptr;                  // a configuration asset
//     static void Reflect(engine::Fields<HouseScript>& f) {
//       f.Add("spawnDelay", &HouseScript::spawnDelay)
//        .Add("exitPoint", &HouseScript::exitPoint)
//        .Add("soldierTemplate", &HouseScript::soldierTemplate)
//        .Add("config", &HouseScript::config);
//     }
//   };
//   ENGINE_REGISTER_COMPONENT(HouseScript)   // in the .cpp
//
// Field types: bool, integers, float, double, std::string, enums with ENGINE_ENUM_NAMES, Vec2,
// Vec3, Vec4, Quat (Euler degrees in JSON), Color, AnimationCurve, std::vector of any of
// these, Ref<GameObject>, Ref<SomeComponent>, Template, pointers to configuration assets, and
// plain structs with a static Reflect of their own (a JSON object, fields by name):
//
//   struct SoundVariant {
//     std::string clip;
//     float volume = 1;
//     static void Reflect(engine::Fields<SoundVariant>& f) { f.Add("clip", ...).Add(...); }
//   };
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class GameObject;
class LoadContext;
class CloneContext;

// A reference to a template asset (a reusable object tree), loaded with the referring asset.
struct Template {
  std::string path;           // "Templates/Soldier"
  Ref<GameObject> prototype;  // the loaded, inactive prototype; empty when unset
  explicit operator bool() const { return static_cast<bool>(prototype); }
};

// Names of an enumeration's values, for assets that give enums by name.
template <class E>
struct EnumNames;  // specialise with ENGINE_ENUM_NAMES

#define ENGINE_ENUM_NAMES(Enum, ...)                                                      \
  template <>                                                                             \
  struct engine::EnumNames<Enum> {                                                        \
    static inline const std::vector<std::pair<const char*, Enum>> values = {__VA_ARGS__}; \
  };

// One serialized field, type-erased.
struct FieldInfo {
  std::string name;
  // Reads the JSON value into the field of obj; on failure returns false with the reason.
  std::function<bool(void* obj, const nlohmann::json& value, LoadContext& ctx, std::string& error)>
      load;
  // Copies the field from src to dst, remapping references inside the copied tree.
  std::function<void(const void* src, void* dst, const CloneContext& ctx)> copy;
  // The templates the field refers to (Template and lists of them only; empty otherwise), so
  // that the cache can tell which templates are still in use.
  std::function<void(const void* obj, std::vector<const Template*>& out)> templates;
};

// The codec of one field type; specialised by the asset module for every supported type.
template <class F, class Enable = void>
struct FieldCodec;

template <class T>
class Fields {
 public:
  explicit Fields(std::vector<FieldInfo>& out) : out_(out) {}
  template <class F>
  Fields& Add(const char* name, F T::*member);

 private:
  std::vector<FieldInfo>& out_;
};

struct TypeInfo {
  std::string name;
  bool isComponent = true;
  std::function<std::unique_ptr<Object>()> create;
  std::uint16_t callbacks = 0;  // for components: the ones it overrides
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view fieldName) const;
};

class TypeRegistry {
 public:
  template <class T>
  static bool Register();
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(const Object& object);  // by its TypeName()
  static std::vector<const TypeInfo*> All();

 private:
  static void Add(TypeInfo info);
};

#define ENGINE_REGISTER_COMPONENT(Class)                   \
  [[maybe_unused]] static const bool kRegistered_##Class = \
      ::engine::TypeRegistry::Register<Class>();

// --- templates ------------------------------------------------------------------------------

template <class T>
concept HasReflect = requires(Fields<T>& f) {
  T::Reflect(f);
};

// Registered objects are handed over as Object*; plain serialized structs as themselves.
template <class T>
T* FieldOwner(void* obj) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return static_cast<T*>(static_cast<Object*>(obj));
  } else {
    return static_cast<T*>(obj);
  }
}
template <class T>
const T* FieldOwner(const void* obj) {
  return FieldOwner<T>(const_cast<void*>(obj));
}

template <class T>
template <class F>
Fields<T>& Fields<T>::Add(const char* name, F T::*member) {
  FieldInfo info;
  info.name = name;
  info.load = [member](void* obj, const nlohmann::json& value, LoadContext& ctx,
                       std::string& error) {
    return FieldCodec<F>::Load(FieldOwner<T>(obj)->*member, value, ctx, error);
  };
  info.copy = [member](const void* src, void* dst, const CloneContext& ctx) {
    FieldCodec<F>::Copy(FieldOwner<T>(src)->*member, FieldOwner<T>(dst)->*member, ctx);
  };
  if constexpr (std::is_same_v<F, Template>) {
    info.templates = [member](const void* obj, std::vector<const Template*>& out) {
      out.push_back(&(FieldOwner<T>(obj)->*member));
    };
  } else if constexpr (std::is_same_v<F, std::vector<Template>>) {
    info.templates = [member](const void* obj, std::vector<const Template*>& out) {
      for (const Template& t : FieldOwner<T>(obj)->*member) {
        out.push_back(&t);
      }
    };
  }
  out_.push_back(std::move(info));
  return *this;
}

template <class T>
bool TypeRegistry::Register() {
  TypeInfo info;
  info.name = T::kTypeName;
  info.create = [] { return std::unique_ptr<Object>(new T()); };
  if constexpr (std::is_base_of_v<Component, T>) {
    info.isComponent = true;
    info.callbacks = Component::CallbacksOf<T>();
  } else {
    info.isComponent = false;
  }
  if constexpr (HasReflect<T>) {
    Fields<T> fields(info.fields);
    T::Reflect(fields);
  }
  Add(std::move(info));
  return true;
}

}  // namespace engine

// The codecs, so that a Reflect written inline in a component's header compiles wherever the
// header is included.
#include "engine/assets/FieldCodec.h"  // IWYU pragma: export
