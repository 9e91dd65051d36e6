/*
 * Keeps one TypeInfo per type name for the whole process, filled by Register and looked up by name
 * or by an object's TypeName().
 */
#include "engine/assets/TypeRegistry.h"

#include <map>

namespace engine {
namespace {
// Built on first use, because registration runs during static initialisation, when a plain global
// map might not exist yet.
std::map<std::string, TypeInfo, std::less<>>& Types() {
  static std::map<std::string, TypeInfo, std::less<>> types;
  return types;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

void TypeRegistry::Add(TypeInfo info) {
  // Copied before the move empties info; a repeated name replaces the earlier entry.
  std::string name = info.name;
  Types()[name] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::Find(const Object& object) {
  return Find(object.TypeName());
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> all;
  for (auto& [name, info] : Types()) all.push_back(&info);
  return all;
}

}  // namespace engine
