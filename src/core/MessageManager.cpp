/*
 * Publishes the manager and forwards each typed question to the map for its result type. The maps
 * are separate, so one name can have both a bool and an int listener, and asking for the wrong
 * type counts as unanswered. Listeners are not removed one by one, so whatever they capture must
 * stay valid for as long as questions may come.
 */
#include "core/MessageManager.h"

#include "core/Singleton.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(MessageManager)

void MessageManager::Awake() {
  Singleton::SetInstance(this, instance);
}

// A destroyed manager must not stay published: the next question would touch freed memory.
void MessageManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MessageManager::AskVoid(const std::string& query) {
  Ask(voidListeners, "void", query);
}

bool MessageManager::AskBool(const std::string& query) {
  return Ask(boolListeners, "bool", query);
}

int MessageManager::AskInt(const std::string& query) {
  return Ask(intListeners, "int", query);
}

MessageManager::SceneObject MessageManager::AskSceneObject(const std::string& query) {
  return Ask(sceneObjectListeners, "SceneObject", query);
}

// Reached after Store has kept the first listener; the new one is discarded.
void MessageManager::LogDuplicate(const std::string& query) const {
  engine::Log::Error("There is already a listener for query \"" + query + "\"", this);
}

void MessageManager::LogUnanswered(const char* kind, const std::string& query) const {
  engine::Log::Error(std::string("No listeners for ") + kind + " query \"" + query + "\"", this);
}
