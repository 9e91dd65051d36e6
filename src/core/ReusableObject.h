#pragma once
// The component every pooled object carries: the template it was made from, an optional id
// under which its template's copies can be asked for, and the hooks a pool calls when the
// object is taken and when it is returned.
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ReusableObject : public engine::Component {
  ENGINE_COMPONENT(ReusableObject)
 public:
  std::string id;

  const std::string& Id() const { return id; }
  engine::GameObject* GetTemplate() const { return templateObject.get(); }
  void SetTemplate(engine::GameObject* newTemplate) { templateObject = newTemplate; }

  // Each time the object is taken from a pool or created by it.
  virtual void OnStart() {}
  // Each time the object is returned to its pool.
  virtual void OnRecycle() {}

  static void Reflect(engine::Fields<ReusableObject>& f);

 private:
  engine::Ref<engine::GameObject> templateObject;
};
