#pragma once
// Scene building blocks for the physics tests: ground, balls, capsules, trigger volumes, and a
// component that writes down every contact callback it gets.
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

// Writes "TriggerEnter Other" and the like, the other object's name last.
class ContactLog : public engine::Component {
  ENGINE_COMPONENT(ContactLog)
 public:
  void OnTriggerEnter(engine::Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerStay(engine::Collider& other) override { Note("TriggerStay", other); }
  void OnTriggerExit(engine::Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(const engine::Collision& c) override {
    Note("CollisionEnter", *c.collider);
  }
  void OnCollisionStay(const engine::Collision& c) override { Note("CollisionStay", *c.collider); }
  void OnCollisionExit(const engine::Collision& c) override { Note("CollisionExit", *c.collider); }

  // The calls with repeated stays folded into one, e.g. {"TriggerEnter B", "TriggerStay B",
  // "TriggerExit B"}.
  std::vector<std::string> Folded() const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (out.empty() || out.back() != c || c.find("Stay") == std::string::npos) out.push_back(c);
    }
    return out;
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }

  std::vector<std::string> calls;

 private:
  void Note(const char* what, engine::Collider& other) {
    calls.push_back(std::string(what) + " " + other.gameObject()->name());
  }
};

class PhysicsTest : public testing_support::RuntimeTest {
 protected:
  // Runs whole fixed steps (frames of exactly one fixed step).
  void Steps(int count) { Step(count, 0.02f); }

  engine::GameObject* Ground(const engine::Vec3& size = {40, 1, 40}) {
    engine::GameObject* go = engine::GameObject::Create("Ground");
    go->transform().setPosition({0, -0.5f, 0});
    go->AddComponent<engine::BoxCollider>()->setSize(size);
    return go;
  }

  engine::GameObject* Ball(const std::string& name, const engine::Vec3& at, float radius = 0.5f) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().setPosition(at);
    go->AddComponent<engine::Rigidbody>();
    go->AddComponent<engine::SphereCollider>()->setRadius(radius);
    return go;
  }

  // A stickman-like body: an upright capsule that cannot tip over.
  engine::GameObject* Stickman(const std::string& name, const engine::Vec3& at) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().setPosition(at);
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->setRadius(0.5f);
    capsule->setHeight(2);
    capsule->setCenter({0, 1, 0});
    return go;
  }

  engine::GameObject* TriggerBox(const std::string& name, const engine::Vec3& at,
                                 const engine::Vec3& size) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().setPosition(at);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->setSize(size);
    box->setIsTrigger(true);
    return go;
  }
};

}  // namespace physics_test
