/*
 * Checks which lifecycle callbacks a component gets, in what order and how often, and when
 * activation, destruction and fixed steps take effect. Recorder turns each callback into a string
 * such as "A.Start" and appends it to the vector g_calls points to. The fixture owns that vector
 * and connects it for the length of one test, so a test steps some frames and then compares,
 * counts or searches the entries.
 */
#include "engine/core/Runtime.h"

#include <string>
#include <vector>

#include "common/RuntimeFixture.h"

using namespace engine;
using testing_support::RuntimeTest;

namespace {

std::vector<std::string>* g_calls = nullptr;

class Recorder : public Component {
  ENGINE_COMPONENT(Recorder)
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // The object's name goes in front so that entries of different objects can be told apart.
  // Without a connected vector the call does nothing.
  void Note(const char* what) {
    if (g_calls) g_calls->push_back(gameObject()->name() + "." + what);
  }
};

// Overrides no callback, so the runtime has no reason to visit it in a frame.
class Idle : public Component {
  ENGINE_COMPONENT(Idle)
};

class CoreRuntime : public RuntimeTest {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override {
    // The runtime goes first, while calls is alive and connected, because tearing down components
    // can still record callbacks. Left to the base class, this would happen after calls had been
    // destroyed.
    runtime.reset();
    g_calls = nullptr;
  }
  std::vector<std::string> calls;
};

TEST_F(CoreRuntime, CallbacksRunInFrameOrder) {
  GameObject::Create("A")->AddComponent<Recorder>();
  // A frame of 0.02 s is exactly one fixed step long, so FixedUpdate appears once.
  Step(1, 0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate",
                                             "A.Update", "A.LateUpdate"}));
}

TEST_F(CoreRuntime, InactiveObjectGetsNoCallbacksUntilActivated) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Step(2);
  EXPECT_TRUE(calls.empty());
  go->SetActive(true);
  // SetActive itself delivers the held-back Awake and OnEnable, before any frame is stepped. Start
  // is not among them yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
  Step(1, 0.01f);
  EXPECT_EQ(calls.back(), "A.LateUpdate");
}

TEST_F(CoreRuntime, ChildFollowsParentActivation) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Recorder>();
  // Drops the Awake and OnEnable entries so that only the effect of the deactivation is compared.
  calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // activeSelf is the object's own switch and stays on; activeInHierarchy also depends on the
  // parent.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(calls, (std::vector<std::string>{"C.OnDisable"}));
}

TEST_F(CoreRuntime, DestructionTakesEffectAtEndOfFrame) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  Ref<GameObject> ref = go;
  Ref<Recorder> comp = go->GetComponent<Recorder>();
  Destroy(go);
  EXPECT_TRUE(ref);  // still there during the frame
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
  EXPECT_EQ(calls.back(), "A.OnDestroy");
}

TEST_F(CoreRuntime, DestroyingParentEmptiesChildHandles) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C");
  child->transform().SetParent(&parent->transform());
  Ref<GameObject> childRef = child;
  Destroy(parent);
  Step();
  EXPECT_FALSE(childRef);
  // Only the parent was passed to Destroy, so a count of zero shows that the child left the scene
  // with it.
  EXPECT_EQ(runtime->activeScene().objectCount(), 0u);
}

TEST_F(CoreRuntime, DelayedDestroyUsesScaledTime) {
  Ref<GameObject> ref = GameObject::Create("A");
  Destroy(ref.get(), 0.5f);
  // 20 steps of 0.02 s make 0.4 s, short of the 0.5 s delay. The six that follow bring it to 0.52
  // s.
  Step(20, 0.02f);
  EXPECT_TRUE(ref);
  Step(6, 0.02f);
  EXPECT_FALSE(ref);
}

TEST_F(CoreRuntime, FixedStepsFollowScaledTime) {
  GameObject::Create("A")->AddComponent<Recorder>();
  Time::setTimeScale(0);
  Step(10);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.FixedUpdate"), 0);
  Time::setTimeScale(1);
  calls.clear();
  Step(3, 0.05f);  // 0.15 s: seven steps of 0.02 s
  // 0.15 s holds seven whole steps, 0.14 s, with 0.01 s left over. Time left from one frame must
  // carry into the next: two steps in each of the three frames would give only 6.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.FixedUpdate"), 7);
}

TEST_F(CoreRuntime, IdleComponentsStayOffFrameLists) {
  for (int i = 0; i < 10; ++i) GameObject::Create("I")->AddComponent<Idle>();
  EXPECT_EQ(runtime->frameListSize(1), 0);
  GameObject::Create("R")->AddComponent<Recorder>();
  EXPECT_EQ(runtime->frameListSize(1), 1);
}

TEST_F(CoreRuntime, StartRunsOnceBeforeFirstUpdateForRuntimeObjects) {
  // A frame passes first so that the object joins a runtime that is already going.
  Step();
  GameObject::Create("Late")->AddComponent<Recorder>();
  Step();
  Step();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Late.Start"), 1);
  auto start = std::find(calls.begin(), calls.end(), "Late.Start");
  auto update = std::find(calls.begin(), calls.end(), "Late.Update");
  // Both searches find the first entry, so this compares the first Update with the only Start.
  EXPECT_LT(start, update);
}

}  // namespace
