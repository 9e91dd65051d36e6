/*
 * Turns JSON asset files into objects: template prototypes, configuration assets and the root
 * objects of a scene. LoadSession maps a path to its file, answers from the committed cache or its
 * own pending maps, and otherwise parses the file and gives it an AssetBuilder of its own. The
 * builder creates objects and queues their field values; converting those values may call back
 * into the session, so loading recurses from file to file. Refusals travel as AssetError
 * exceptions. Templates and configuration assets reach the cache only through Commit, which must
 * come before the session ends.
 */
#include "engine/assets/AssetLoader.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

using nlohmann::json;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Builds the object paths used in error messages. A root has no leading slash: "" and "Hero" give
// "Hero", then "Hero" and "Body" give "Hero/Body".
std::string Join(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

// The error_code overload makes a failed file query count as "not there" instead of throwing a
// filesystem exception. A directory is not a regular file, so it is refused too.
bool FileExists(const std::string& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

// Line and column of a byte offset, for parse errors a designer can find.
std::string Position(const std::string& text, std::size_t byte) {
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

json ReadJson(const std::string& path, const std::string& file) {
  // Binary mode keeps the bytes as they are on disk, without newline translation, so the column
  // and line worked out from the offset match the file.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError("Asset " + Quoted(path) + ": can't be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  try {
    // parse_error derives from json::exception, so its handler has to come first; in the other
    // order the position would never be reported.
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw AssetError("Asset " + Quoted(path) + ": invalid JSON at " + Position(text, e.byte));
  } catch (const json::exception& e) {
    // Not a syntax error but a value the parser cannot hold, such as 1e999.
    std::string reason = e.what();
    // The library's messages start with a bracketed tag. "[json.exception.out_of_range.406] number
    // overflow parsing '1e999'" is cut after "] " and leaves "number overflow parsing '1e999'".
    if (auto tag = reason.find("] "); tag != std::string::npos) reason.erase(0, tag + 2);
    throw AssetError("Asset " + Quoted(path) + ": invalid JSON: " + reason);
  }
}

// Builds the objects of one asset file in two passes: BuildNode creates every object and
// component and notes their field values; ReadFields then reads the values, so that references
// may point at objects further down the file.
class AssetBuilder final : public LoadContext {
 public:
  AssetBuilder(LoadSession& session, std::string path)
      : session_(session), path_(std::move(path)) {}

  // Returns the root of the node's subtree. The fields of its components are still unread at that
  // point, so ReadFields has to follow once every node of the file is built.
  GameObject* BuildNode(const json& node, Transform* parent, Scene& scene,
                        const std::string& parentPath);
  void AddFields(Object& target, const TypeInfo& type, const json& fields,
                 const std::string& objectPath);
  void ReadFields();
  void CheckKeys(const json& node, std::initializer_list<const char*> allowed,
                 const std::string& objectPath, const std::string& field) const;
  // Always throws, so code after a call may rely on the condition it tested. An empty objectPath
  // or field leaves that part out of the message.
  [[noreturn]] void Fail(const std::string& objectPath, const std::string& field,
                         const std::string& what) const;

  // The three Resolve methods are the LoadContext side of the builder: field codecs receive the
  // builder as their context and can look up what a value refers to.
  GameObject* ResolveObject(const json& reference, std::string& error) override;
  bool ResolveTemplate(const std::string& path, Template& out, std::string& error) override;
  ConfigAsset* ResolveConfig(const std::string& path, std::string& error) override;

 private:
  // One field value waiting for the second pass. The target and the JSON value are borrowed: the
  // object must stay alive and the parsed document unchanged until ReadFields returns. The path
  // and label are kept only to word an error.
  struct FieldJob {
    Object* target;
    const FieldInfo* field;
    const json* value;
    std::string objectPath;
    std::string label;  // "Type.field"
  };

  GameObject* BuildObject(const json& node, Transform* parent, Scene& scene,
                          const std::string& parentPath);
  GameObject* BuildNested(const json& node, Transform* parent, Scene& scene,
                          const std::string& parentPath);
  void ReadLook(GameObject& object, const json& node, const std::string& objectPath);
  void ReadTransform(Transform& transform, const json& node, const std::string& objectPath);
  void RegisterId(GameObject& object, const json& node, const std::string& objectPath);
  void AddComponents(GameObject& object, const json& list, const std::string& objectPath);
  void AddOverrides(GameObject& object, const json& fields, const std::string& objectPath);
  bool FindAsset(const std::string& kind, const std::string& path, std::string& error) const;

  // Converts a value at once, for what the first pass itself needs, such as names, layers and
  // transforms. A value the codec refuses ends the load through Fail, so callers get a loaded
  // value or none.
  template <class T>
  T Read(const json& value, const std::string& objectPath, const std::string& field) {
    T out{};
    std::string error;
    if (!FieldCodec<T>::Load(out, value, *this, error)) Fail(objectPath, field, error);
    return out;
  }

  LoadSession& session_;
  std::string path_;
  // Ids given in this one file. A nested template is read by a builder of its own, so its inner
  // ids are not visible here and can't clash with these.
  std::map<std::string, GameObject*> ids_;
  std::vector<FieldJob> jobs_;
};

void AssetBuilder::Fail(const std::string& objectPath, const std::string& field,
                        const std::string& what) const {
  // With all parts given the text reads: Asset "a": object "Hero/Body", field "layer": no such
  // layer.
  std::string message = "Asset " + Quoted(path_);
  if (!objectPath.empty()) message += ": object " + Quoted(objectPath);
  if (!field.empty()) message += ", field " + Quoted(field);
  throw AssetError(message + ": " + what);
}

void AssetBuilder::CheckKeys(const json& node, std::initializer_list<const char*> allowed,
                             const std::string& objectPath, const std::string& field) const {
  // An unknown key is an error rather than ignored, so a misspelled key can't silently leave a
  // default in place. Iterator keys exist only for JSON objects, so callers check the node's type
  // before calling.
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool known = false;
    for (const char* key : allowed) known = known || it.key() == key;
    if (!known) Fail(objectPath, field, "unknown key " + Quoted(it.key()));
  }
}

GameObject* AssetBuilder::BuildNode(const json& node, Transform* parent, Scene& scene,
                                    const std::string& parentPath) {
  // A node that is not an object has no name to report, so the error names its parent.
  if (!node.is_object()) Fail(parentPath, "children", "expected a list of objects");
  // The "template" key alone decides the kind of node. A nested template then accepts no
  // "components" or "children" of its own; changes to it go through "overrides".
  if (node.contains("template")) return BuildNested(node, parent, scene, parentPath);
  return BuildObject(node, parent, scene, parentPath);
}

GameObject* AssetBuilder::BuildObject(const json& node, Transform* parent, Scene& scene,
                                      const std::string& parentPath) {
  std::string name = "GameObject";
  // If the name itself can't be read, the error uses the default name, for example
  // "Hero/GameObject" for a child of "Hero".
  if (node.contains("name")) name = Read<std::string>(node["name"], Join(parentPath, name), "name");
  std::string path = Join(parentPath, name);
  CheckKeys(node, {"name", "id", "tag", "layer", "active", "transform", "components", "children"},
            path, "");
  GameObject* object = GameObject::BeginConstruction(name, &scene);
  if (parent) object->transform().SetParent(parent, false);
  // The id is registered before the children are built, so when an id is used twice, the deeper or
  // later object is the one refused.
  RegisterId(*object, node, path);
  ReadLook(*object, node, path);
  if (node.contains("components")) AddComponents(*object, node["components"], path);
  if (node.contains("children")) {
    const json& children = node["children"];
    if (!children.is_array()) Fail(path, "children", "expected a list of objects");
    for (const json& child : children) BuildNode(child, &object->transform(), scene, path);
  }
  return object;
}

GameObject* AssetBuilder::BuildNested(const json& node, Transform* parent, Scene& scene,
                                      const std::string& parentPath) {
  // A nested node has three parts to settle in order: which template it names, whether that may be
  // loaded here, and what the overrides change on the resulting clone.
  std::string templatePath = Read<std::string>(node["template"], parentPath, "template");
  static const json kNoOverrides = json::object();
  // Both branches are const json lvalues, so this binds to the document itself and makes no copy.
  // That matters because AddOverrides queues pointers to values inside it, which are read only
  // later.
  const json& overrides = node.contains("overrides") ? node["overrides"] : kNoOverrides;
  // A provisional name for error messages until the clone exists: "units/Soldier" gives "Soldier".
  // Without a slash rfind returns npos, and npos + 1 wraps to 0, which keeps the whole path.
  std::string name = templatePath.substr(templatePath.rfind('/') + 1);
  if (overrides.contains("name")) name = Read<std::string>(overrides["name"], parentPath, "name");
  std::string path = Join(parentPath, name);
  CheckKeys(node, {"template", "id", "overrides"}, path, "");
  // Has to come before CheckKeys, which needs an object. The contains call above is harmless on
  // other types, where it returns false.
  if (!overrides.is_object()) Fail(path, "overrides", "expected an object");
  CheckKeys(overrides, {"name", "tag", "layer", "active", "transform", "fields"}, path,
            "overrides");
  std::string error;
  // LoadTemplate would also refuse a missing file, but its error names only the template. Checking
  // here first names the object that asks for it.
  if (!FindAsset("template", templatePath, error)) Fail(path, "", error);
  std::string file;
  Assets::ResolvePath(templatePath, file, error);
  // Must precede LoadTemplate: a template becomes pending only after its whole tree is built, so
  // one nested in itself would recurse without end. The mark lasts until its fields are read,
  // which also stops a clone from being taken of a prototype whose fields are only partly filled
  // in.
  if (session_.IsBuilding(file))
    Fail(path, "", "template " + Quoted(templatePath) + " contains itself");
  Template nested = session_.LoadTemplate(templatePath);
  GameObject* object = detail::CloneUnderConstruction(*nested.prototype, scene, parent);
  if (overrides.contains("name")) object->setName(name);
  // The clone may carry a name other than the provisional one, so the path is worked out again
  // from the object before it is used for further errors.
  path = Join(parentPath, object->name());
  RegisterId(*object, node, path);
  ReadLook(*object, overrides, path);
  if (overrides.contains("fields")) AddOverrides(*object, overrides["fields"], path);
  return object;
}

void AssetBuilder::RegisterId(GameObject& object, const json& node, const std::string& objectPath) {
  if (!node.contains("id")) return;
  std::string id = Read<std::string>(node["id"], objectPath, "id");
  // ResolveObject cuts a reference at its first slash, so an id containing one could never be
  // found.
  if (id.empty() || id.find('/') != std::string::npos) {
    Fail(objectPath, "id", "an id must be a non-empty name without \"/\"");
  }
  // emplace leaves an existing entry alone and returns false in second, which is how a duplicate
  // shows.
  if (!ids_.emplace(id, &object).second) Fail(objectPath, "id", "duplicate id " + Quoted(id));
}

void AssetBuilder::ReadLook(GameObject& object, const json& node, const std::string& objectPath) {
  // Shared by plain objects and by overrides of a nested template. Keys that are absent change
  // nothing, so a clone keeps what its template gave it.
  if (node.contains("tag")) object.setTag(Read<std::string>(node["tag"], objectPath, "tag"));
  if (node.contains("layer")) {
    const json& layer = node["layer"];
    // A layer may be given by name or by index. An unknown name comes back negative and is tested
    // first, so the message can quote it; the second test limits indices to 0 up to kCount - 1.
    int index = layer.is_string() ? Layers::NameToIndex(layer.get<std::string>())
                                  : Read<int>(layer, objectPath, "layer");
    if (layer.is_string() && index < 0) {
      Fail(objectPath, "layer", "unknown layer " + Quoted(layer.get<std::string>()));
    }
    if (index < 0 || index >= Layers::kCount) Fail(objectPath, "layer", "no such layer");
    object.setLayer(index);
  }
  if (node.contains("active")) object.SetActive(Read<bool>(node["active"], objectPath, "active"));
  if (node.contains("transform")) ReadTransform(object.transform(), node["transform"], objectPath);
}

void AssetBuilder::ReadTransform(Transform& transform, const json& node,
                                 const std::string& objectPath) {
  if (!node.is_object()) Fail(objectPath, "transform", "expected an object");
  CheckKeys(node, {"position", "rotation", "scale"}, objectPath, "transform");
  // Each part is set only if present, so an override of the position alone leaves the rotation and
  // scale of the template's root as they were.
  if (node.contains("position")) {
    transform.setLocalPosition(Read<Vec3>(node["position"], objectPath, "transform.position"));
  }
  if (node.contains("rotation")) {
    transform.setLocalRotation(Read<Quat>(node["rotation"], objectPath, "transform.rotation"));
  }
  if (node.contains("scale")) {
    transform.setLocalScale(Read<Vec3>(node["scale"], objectPath, "transform.scale"));
  }
}

void AssetBuilder::AddComponents(GameObject& object, const json& list,
                                 const std::string& objectPath) {
  if (!list.is_array()) Fail(objectPath, "components", "expected a list of components");
  for (const json& entry : list) {
    if (!entry.is_object() || !entry.contains("type")) {
      Fail(objectPath, "components", "expected components { \"type\": ..., \"fields\": ... }");
    }
    CheckKeys(entry, {"type", "enabled", "fields"}, objectPath, "components");
    std::string type = Read<std::string>(entry["type"], objectPath, "components");
    const TypeInfo* info = TypeRegistry::Find(type);
    // The isComponent test is what makes the static_cast below valid, since the registry also
    // holds types that are not components.
    if (!info || !info->isComponent) Fail(objectPath, "", "unknown component type " + Quoted(type));
    auto* component = static_cast<Component*>(info->create().release());
    // Ownership passes to the object here. The raw pointer stays in use for the enabled flag and
    // as the target of the queued fields.
    object.AddComponent(std::unique_ptr<Component>(component), info->callbacks);
    if (entry.contains("enabled")) {
      component->setEnabled(Read<bool>(entry["enabled"], objectPath, type + ".enabled"));
    }
    if (entry.contains("fields")) AddFields(*component, *info, entry["fields"], objectPath);
  }
}

void AssetBuilder::AddFields(Object& target, const TypeInfo& type, const json& fields,
                             const std::string& objectPath) {
  // Field names are checked now, but the values are only queued. A misspelled field therefore
  // fails in the first pass and a bad value in the second.
  if (!fields.is_object()) Fail(objectPath, type.name, "expected an object of fields");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    std::string label = type.name + "." + it.key();
    const FieldInfo* field = type.FindField(it.key());
    if (!field) Fail(objectPath, label, "unknown field");
    jobs_.push_back({&target, field, &it.value(), objectPath, label});
  }
}

// Overrides of a nested template's fields, keyed "Type.field" on its root object.
void AssetBuilder::AddOverrides(GameObject& object, const json& fields,
                                const std::string& objectPath) {
  if (!fields.is_object()) Fail(objectPath, "overrides.fields", "expected an object of fields");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string& label = it.key();
    // "Animator.speed" splits into the type "Animator" and the field "speed". Without a dot the
    // whole key is taken as the type, and a component of that type still ends in "unknown field"
    // below.
    std::size_t dot = label.find('.');
    std::string typeName = label.substr(0, dot);
    Component* target = nullptr;
    // With several components of the same type, the first one gets the override; the others can't
    // be reached by such a key.
    for (auto& c : object.components()) {
      if (!target && c->TypeName() == typeName) target = c.get();
    }
    if (!target) Fail(objectPath, label, "the object has no component " + Quoted(typeName));
    const TypeInfo* type = TypeRegistry::Find(*target);
    const FieldInfo* field = dot == std::string::npos || !type
                                 ? nullptr
                                 : type->FindField(std::string_view(label).substr(dot + 1));
    if (!field) Fail(objectPath, label, "unknown field");
    // The clone already holds the template's values, so loading this job later overwrites just the
    // one field.
    jobs_.push_back({target, field, &it.value(), objectPath, label});
  }
}

void AssetBuilder::ReadFields() {
  // Loading a value may load further assets, but each of those gets a new builder with its own
  // queue, so jobs_ does not change during this loop. The queue is not cleared, so call this once
  // per builder.
  for (const FieldJob& job : jobs_) {
    std::string error;
    if (!job.field->load(static_cast<void*>(job.target), *job.value, *this, error)) {
      Fail(job.objectPath, job.label, error);
    }
  }
}

bool AssetBuilder::FindAsset(const std::string& kind, const std::string& path,
                             std::string& error) const {
  std::string file;
  if (!Assets::ResolvePath(path, file, error)) {
    // ResolvePath has put its reason in error; the kind and path are set in front of it.
    error = kind + " " + Quoted(path) + ": " + error;
    return false;
  }
  if (!FileExists(file)) {
    error = kind + " " + Quoted(path) + " not found";
    return false;
  }
  return true;
}

// References: an id given in the same asset, optionally followed by a child path under that
// object ("soldier/Body/Sword"); null for none.
GameObject* AssetBuilder::ResolveObject(const json& reference, std::string& error) {
  // Null is a valid reference to nothing and leaves error untouched. The failures below also
  // return nullptr but set error, so the pointer alone does not tell the two apart.
  if (reference.is_null()) return nullptr;
  if (!reference.is_string()) {
    error = "expected an object id";
    return nullptr;
  }
  const std::string& text = reference.get_ref<const std::string&>();
  std::size_t slash = text.find('/');
  // "soldier/Body/Sword" gives the id "soldier" and the child path "Body/Sword". Without a slash,
  // substr up to npos takes the whole text as the id.
  std::string id = text.substr(0, slash);
  auto it = ids_.find(id);
  if (it == ids_.end()) {
    error = "no object with id " + Quoted(id);
    return nullptr;
  }
  if (slash == std::string::npos) return it->second;
  std::string childPath = text.substr(slash + 1);
  // Child paths can also reach into a nested template, whose own ids are unknown to this builder.
  Transform* found = it->second->transform().Find(childPath);
  if (!found) {
    error = "no object " + Quoted(childPath) + " under the object with id " + Quoted(id);
    return nullptr;
  }
  return &found->gameObject();
}

bool AssetBuilder::ResolveTemplate(const std::string& path, Template& out, std::string& error) {
  // A missing file is returned as an error, so ReadFields can name the object and field that refer
  // to it. A fault inside the template is thrown by LoadTemplate instead and names the template.
  if (!FindAsset("template", path, error)) return false;
  out = session_.LoadTemplate(path);
  return true;
}

ConfigAsset* AssetBuilder::ResolveConfig(const std::string& path, std::string& error) {
  // Reports errors in the same two ways as ResolveTemplate. The returned asset stays owned by the
  // session or the cache.
  if (!FindAsset("configuration asset", path, error)) return nullptr;
  return session_.LoadConfig(path);
}

}  // namespace

// --- the session -------------------------------------------------------------------------------

LoadSession::LoadSession() : cache_(Runtime::current().templateScene().Extension<AssetCache>()) {}

LoadSession::~LoadSession() {
  // Unloading the scene takes the prototypes that were not committed; Commit has moved the others
  // out of it. Pending configuration assets go with their map.
  if (staging_) Runtime::current().UnloadScene(*staging_);
}

Scene& LoadSession::staging() {
  // Created on first need, so a session answered entirely from the cache makes no scene.
  if (!staging_) staging_ = &Runtime::current().CreateScene("Loading");
  return *staging_;
}

std::string LoadSession::FileOf(const std::string& path) {
  // The result is the key of the cache, the pending maps and building_, so different paths that
  // resolve to the same file share one entry.
  std::string file;
  std::string error;
  if (!Assets::ResolvePath(path, file, error))
    throw AssetError("Asset " + Quoted(path) + ": " + error);
  if (!FileExists(file)) throw AssetError("Asset " + Quoted(path) + ": not found");
  return file;
}

Template LoadSession::LoadTemplate(const std::string& path) {
  std::string file = FileOf(path);
  // A cached entry that tests false is passed over and the file is loaded anew; Commit then
  // overwrites the old entry.
  if (auto it = cache_.templates.find(file); it != cache_.templates.end() && it->second) {
    return it->second;
  }
  // Pending templates are found here before Commit, so several uses within one session share one
  // prototype.
  if (auto it = pendingTemplates_.find(file); it != pendingTemplates_.end()) return it->second;
  // Queued fields point into this document, so it has to outlive the ReadFields call below.
  json document = ReadJson(path, file);
  AssetBuilder builder(*this, path);
  if (!document.is_object()) builder.Fail("", "", "expected an object");
  // Marked before the tree is built, because BuildNested asks IsBuilding while that is going on.
  building_.insert(file);
  Template loaded{path, builder.BuildNode(document, nullptr, staging(), "")};
  // Registered before the fields are read, so that a template may refer to itself.
  pendingTemplates_[file] = loaded;
  builder.ReadFields();
  building_.erase(file);
  return loaded;
}

namespace {

// A configuration asset is meant to spell out every field: one left out is most likely a
// mistake (a renamed key, a file cut short), and its default would otherwise pass unseen.
void WarnOfMissingFields(const std::string& path, const std::string& file, const TypeInfo& type,
                         const json& document) {
  // Runs after the fields have loaded, so a refused asset produces its error without these
  // warnings. With no "fields" key at all, every field of the type is warned about.
  const auto fields = document.find("fields");
  for (const FieldInfo& field : type.fields) {
    if (fields != document.end() && fields->contains(field.name)) continue;
    Log::Warning("Configuration asset " + Quoted(path) + " (" + file + ") has no field " +
                 Quoted(type.name + "." + field.name) + "; its default is used");
  }
}

}  // namespace

ConfigAsset* LoadSession::LoadConfig(const std::string& path) {
  std::string file = FileOf(path);
  if (auto it = cache_.configs.find(file); it != cache_.configs.end()) return it->second.get();
  if (auto it = pendingConfigs_.find(file); it != pendingConfigs_.end()) return it->second.get();
  json document = ReadJson(path, file);
  AssetBuilder builder(*this, path);
  if (!document.is_object()) builder.Fail("", "", "expected an object");
  builder.CheckKeys(document, {"type", "fields"}, "", "");
  if (!document.contains("type") || !document["type"].is_string()) {
    builder.Fail("", "type", "expected the name of a configuration asset type");
  }
  std::string type = document["type"].get<std::string>();
  const TypeInfo* info = TypeRegistry::Find(type);
  // A component type or an unknown name gives a null pointer, which the cast below passes on as
  // null, so these cases and other non-configuration types end in the same error.
  std::unique_ptr<Object> made = info && !info->isComponent ? info->create() : nullptr;
  auto* config = dynamic_cast<ConfigAsset*>(made.get());
  if (!config) builder.Fail("", "type", "unknown configuration asset type " + Quoted(type));
  // Released only after the check: until then made still owns the object and frees it if Fail
  // throws.
  made.release();
  config->setAssetPath(path);
  config->setName(path);
  // Registered before its fields are read, so two assets may refer to each other: the inner
  // request finds this entry instead of loading the file again. It gets a pointer to an asset
  // whose fields may still be unread, so it should be kept rather than read at that moment.
  pendingConfigs_[file] = std::unique_ptr<ConfigAsset>(config);
  if (document.contains("fields")) builder.AddFields(*config, *info, document["fields"], "");
  builder.ReadFields();
  WarnOfMissingFields(path, file, *info, document);
  return config;
}

// Scenes are not cached; each call parses the file and builds new objects. They go straight into
// the given scene, not the staging scene, so the session's destructor does not remove them.
std::vector<GameObject*> LoadSession::LoadScene(const std::string& path, Scene& scene) {
  std::string file = FileOf(path);
  json document = ReadJson(path, file);
  AssetBuilder builder(*this, path);
  if (!document.is_object()) builder.Fail("", "", "expected an object");
  builder.CheckKeys(document, {"objects"}, "", "");
  static const json kNoObjects = json::array();
  const json& objects = document.contains("objects") ? document["objects"] : kNoObjects;
  if (!objects.is_array()) builder.Fail("", "objects", "expected a list of objects");
  std::vector<GameObject*> roots;
  // One builder serves all roots and fields are read after the last of them, so objects under
  // different roots can refer to each other by id.
  for (const json& node : objects) roots.push_back(builder.BuildNode(node, nullptr, scene, ""));
  builder.ReadFields();
  return roots;
}

void LoadSession::Commit() {
  Scene& templates = Runtime::current().templateScene();
  for (auto& [file, loaded] : pendingTemplates_) {
    // The move has to happen before the session ends, or the destructor would unload the prototype
    // together with the staging scene.
    loaded.prototype->MoveToScene(templates);
    cache_.templates[file] = loaded;
  }
  // Moving the unique_ptr changes the owner but not the address, so fields that already point to a
  // configuration asset stay valid.
  for (auto& [file, config] : pendingConfigs_) cache_.configs[file] = std::move(config);
  pendingTemplates_.clear();
  pendingConfigs_.clear();
}

}  // namespace engine
