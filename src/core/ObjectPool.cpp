/*
 * Hands out copies of templates and takes them back for reuse. Fill makes the starting copies,
 * GetObject takes the oldest idle one or creates another, and Recycle parks a used one under the
 * pool. The template pointer that Create stores in a copy's ReusableObject leads Recycle back to
 * the right idle list. Ids are a second way to the same lists. Delayed returns wait in a list of
 * their own until Update finds them due.
 */
#include "core/ObjectPool.h"

#include <algorithm>

#include "core/GameTime.h"
#include "core/ResourceManager.h"
#include "core/ReusableObject.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"

using engine::GameObject;
using engine::Transform;

// Both keys are optional, and an absent one leaves its field as it was. The type checks come
// before get, which throws on a mismatched JSON type; a size written as 10.0 is refused because it
// is not stored as an integer.
bool engine::FieldCodec<PooledTemplate>::Load(PooledTemplate& field, const nlohmann::json& value,
                                              LoadContext& ctx, std::string& error) {
  if (!value.is_object()) {
    error = "expected an object with \"template\" and \"poolSize\"";
    return false;
  }
  if (auto it = value.find("template"); it != value.end()) {
    if (!it->is_string()) {
      error = "\"template\" must be a template path";
      return false;
    }
    if (!ctx.ResolveTemplate(it->get<std::string>(), field.templateObject, error)) return false;
  }
  if (auto it = value.find("poolSize"); it != value.end()) {
    if (!it->is_number_integer()) {
      error = "\"poolSize\" must be an integer";
      return false;
    }
    field.poolSize = it->get<int>();
  }
  return true;
}

void ObjectPool::Reflect(engine::Fields<ObjectPool>& f) {
  f.Add("pooledTemplates", &ObjectPool::pooledTemplates);
}

void ObjectPool::Start() {
  // A pool of the start-up scene fills as a loading step. One that comes later (the game
  // scene's, opened behind the overlay once the queue has run) or outside start-up fills now: a
  // step queued after the queue has run would never run.
  ResourceManager* resources = ResourceManager::instance;
  if (!resources || resources->IsLoadingDone()) return InitPool();
  resources->AddToLoadingQueue([this] { InitPool(); }, TypeName());
}

void ObjectPool::InitPool() {
  // Runs before the list is read, so an override can still change pooledTemplates.
  Init();
  for (const PooledTemplate& pooled : pooledTemplates) {
    // An entry of size 0 does not register its template's id here; the first recycled copy does
    // that.
    if (pooled.poolSize != 0) Fill(pooled);
  }
}

void ObjectPool::Fill(const PooledTemplate& pooled) {
  GameObject* templateObject = pooled.templateObject.prototype.get();
  if (!templateObject) return;
  poolByObject[templateObject];
  if (auto* reusable = templateObject->GetComponent<ReusableObject>()) {
    RegisterId(reusable->Id(), templateObject);
  }
  // All copies are taken before the first goes back: returning them one at a time would keep
  // reusing one copy, and a size of 10 would leave a single idle object.
  std::vector<GameObject*> taken;
  for (int i = 0; i < pooled.poolSize; ++i) {
    taken.push_back(GetFromPool(templateObject, &poolByObject[templateObject]));
  }
  for (GameObject* object : taken) {
    if (object) Recycle(object);
  }
}

void ObjectPool::RegisterId(const std::string& id, GameObject* templateObject) {
  if (!id.empty()) idToTemplate.try_emplace(id, templateObject);
}

GameObject* ObjectPool::GetObject(GameObject* templateObject, Transform* parent) {
  auto it = poolByObject.find(templateObject);
  // A template without a list gets a new copy, and its list appears when that copy is recycled.
  // OnStart has already run when Attach sets the parent.
  return Attach(GetFromPool(templateObject, it == poolByObject.end() ? nullptr : &it->second),
                parent);
}

GameObject* ObjectPool::GetObject(const std::string& id, Transform* parent) {
  auto it = idToTemplate.find(id);
  if (it == idToTemplate.end()) {
    engine::Log::Error("No pooled template with id \"" + id + "\"", this);
    return nullptr;
  }
  return GetObject(it->second, parent);
}

GameObject* ObjectPool::Attach(GameObject* object, Transform* parent) {
  if (object) object->transform().SetParent(parent, false);
  return object;
}

GameObject* ObjectPool::GetFromPool(GameObject* templateObject, IdleList* idle) {
  while (idle && !idle->empty()) {
    GameObject* object = idle->front().get();
    idle->erase(idle->begin());
    if (!object) continue;  // destroyed while idle
    object->SetActive(true);
    // Needs no null check, because Recycle lists only objects that have this component.
    object->GetComponent<ReusableObject>()->OnStart();
    return object;
  }
  return Create(templateObject);
}

GameObject* ObjectPool::Create(GameObject* templateObject) {
  if (!templateObject) return nullptr;
  GameObject* object =
      engine::Instantiate(templateObject, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
  object->SetActive(true);
  auto* reusable = object->GetComponent<ReusableObject>();
  if (!reusable) {
    engine::Log::Error(
        "Object \"" + templateObject->name() + "\" doesn't have a ReusableObject component.", this);
    return nullptr;
  }
  // Set before OnStart, so that a copy recycled from there already leads to its list.
  reusable->SetTemplate(templateObject);
  reusable->OnStart();
  return object;
}

void ObjectPool::Recycle(GameObject* usedObject) {
  if (!usedObject || usedObject->destroyRequested()) return;
  auto* reusable = usedObject->GetComponent<ReusableObject>();
  GameObject* templateObject = reusable ? reusable->GetTemplate() : nullptr;
  // An object without a known template gets no list: it is parked and deactivated below, but not
  // handed out again.
  IdleList* idle = templateObject ? &poolByObject[templateObject] : nullptr;
  // A second return without a taking in between would hand one object to two takers later.
  if (idle && std::find(idle->begin(), idle->end(), usedObject) != idle->end()) return;
  usedObject->transform().SetParent(&transform(), false);
  usedObject->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
  if (reusable) reusable->OnRecycle();
  usedObject->SetActive(false);
  if (!idle) return;
  idle->push_back(usedObject);
  RegisterId(reusable->Id(), templateObject);
}

void ObjectPool::Recycle(GameObject* target, float delay, bool realtime) {
  delayedRecycles.push_back({target, delay, realtime});
}

void ObjectPool::Update() {
  float scaled = GameTime::DeltaTime();
  float unscaled = GameTime::UnscaledDeltaTime();
  // Recycle calls OnRecycle, which may add delayed returns; collecting the due objects first keeps
  // erase_if from working on a vector that changes under it.
  std::vector<engine::Ref<GameObject>> due;
  std::erase_if(delayedRecycles, [&](DelayedRecycle& entry) {
    entry.timer -= entry.realtime ? unscaled : scaled;
    // With a delay of 0.05 and frames of 0.02 the timer goes 0.03, 0.01, -0.01, so the object
    // returns on the third update.
    if (entry.timer > 0) return false;
    due.push_back(entry.target);
    return true;
  });
  for (const engine::Ref<GameObject>& target : due) Recycle(target.get());
}

const PooledTemplate* ObjectPool::GetPooledTemplate(int index) const {
  if (index < 0 || index >= static_cast<int>(pooledTemplates.size())) return nullptr;
  // Points into the vector, so the result is valid only until pooledTemplates changes.
  return &pooledTemplates[static_cast<std::size_t>(index)];
}

std::size_t ObjectPool::IdleCount(GameObject* templateObject) const {
  auto it = poolByObject.find(templateObject);
  return it == poolByObject.end() ? 0 : it->second.size();
}

ENGINE_REGISTER_COMPONENT(ObjectPool)
