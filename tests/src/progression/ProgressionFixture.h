#pragma once
// The start-up managers the progression managers talk to (event bus, queries, loading queue,
// save queue) over a fresh data folder, with helpers to run the loading queue, write out the
// save queue and record raised events.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/MessageManager.h"
#include "core/ResourceManager.h"
#include "persistence/GameSaveManager.h"
#include "src/persistence/SaveFolderFixture.h"

namespace testing_support {

class ProgressionTest : public SaveFolderTest {
 protected:
  ProgressionTest() {
    managers = engine::GameObject::Create("Managers");
    managers->AddComponent<EventManager>();
    managers->AddComponent<MessageManager>();
    managers->AddComponent<ResourceManager>();
    saveManager = managers->AddComponent<Internal::GameSaveManager>();
    saveManager->Init();
  }

  // Runs the first frame (the managers queue their steps) and then the whole loading queue.
  void RunLoadingQueue() {
    Step();
    ResourceManager::instance->ProcessLoadingQueue();
    for (int frame = 0; frame < 200 && !ResourceManager::instance->IsLoadingDone(); ++frame) {
      Step();
    }
    ASSERT_TRUE(ResourceManager::instance->IsLoadingDone());
  }

  // Lets the save queue write everything it holds.
  void FlushSaves() {
    for (int frame = 0; frame < 20; ++frame) {
      engine::AsyncJobs::WaitAll();
      Step();
      if (saveManager->saveQueue().empty() && !saveManager->writing()) return;
    }
    FAIL() << "the save queue did not empty";
  }

  // Whether a save of the file is waiting in the queue.
  bool Queued(const std::string& name) const {
    for (const auto& element : saveManager->saveQueue()) {
      if (element.name == name) return true;
    }
    return false;
  }

  // Records the payload of every raise of T from now on.
  template <class T>
  std::shared_ptr<std::vector<T>> Record() {
    auto raised = std::make_shared<std::vector<T>>();
    EventManager::instance->AddListener<T>(
        managers, std::function<void(const T&)>([raised](const T& e) { raised->push_back(e); }));
    return raised;
  }
  // Counts the raises of an event that carries no record.
  template <class T>
  std::shared_ptr<int> Count() {
    auto count = std::make_shared<int>(0);
    EventManager::instance->AddListener<T>(managers, [count] { ++*count; });
    return count;
  }

  static Bytes Ints(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) {
      for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(v) >> shift));
      }
    }
    return bytes;
  }

  engine::GameObject* managers = nullptr;
  Internal::GameSaveManager* saveManager = nullptr;
};

}  // namespace testing_support
