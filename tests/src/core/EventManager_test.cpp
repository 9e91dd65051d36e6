/*
 * Registers listeners on a real EventManager, raises events and compares the order of calls, the
 * listener counts and the log. A listener belongs to an event type and an owner; a raise first
 * drops entries whose owner is gone, then runs the rest in registration order, with or without a
 * data record. Listeners may add, remove or raise again while a raise is running, so much of the
 * suite pins down what a list does when it changes under iteration. The last tests cover how
 * managers publish their instances, and what happens when one of the wrong type is published or a
 * missing one is used.
 */
#include "core/EventManager.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/RuntimeFixture.h"
#include "core/Singleton.h"
#include "core/events/AnalyticsEvents.h"
#include "core/events/CoreEvents.h"
#include "core/events/DataStorageEvents.h"
#include "core/events/ProgressionEvents.h"
#include "core/events/UiEvents.h"

using namespace engine;
using testing_support::RuntimeTest;
namespace Core = Events::Core;
namespace Progression = Events::Progression;

namespace {

// An empty component whose only use is to own listeners. The engine tracks its lifetime, so the
// bus can notice when it or its scene object is destroyed.
class Probe : public Component {
  ENGINE_COMPONENT(Probe)
};

// An owner outside the scene. The bus cannot tell whether it is still alive, so its listeners stay
// until they are removed explicitly or the bus is reset.
struct PlainOwner {};

class EventBus : public RuntimeTest {
 protected:
  void SetUp() override {
    busObject = GameObject::Create("Bus");
    bus = busObject->AddComponent<EventManager>();
  }
  // The trace target is static and outlives each bus, while the stream it is given below is local
  // to one test. Without this reset, later raises would write to a destroyed stream.
  void TearDown() override { EventManager::SetTrace(nullptr); }

  // A component on a fresh scene object, to own registrations.
  Probe* NewProbe(const std::string& name) {
    return GameObject::Create(name)->AddComponent<Probe>();
  }

  GameObject* busObject = nullptr;
  EventManager* bus = nullptr;
  std::vector<std::string> calls;
};

TEST_F(EventBus, PublishesItselfOnCreation) {
  EXPECT_EQ(EventManager::instance, bus);
}

TEST_F(EventBus, RaisingAnUnknownTypeCreatesItsEmptyList) {
  EXPECT_FALSE(bus->HasListenerList<Progression::Restart>());
  bus->Call<Progression::Restart>();
  EXPECT_TRUE(bus->HasListenerList<Progression::Restart>());
  EXPECT_EQ(bus->ListenerCount<Progression::Restart>(), 0u);
  // An event that nobody listens to is normal and must not be logged.
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(EventBus, ListenersRunInRegistrationOrderAndLateAdditionsInTheSameRaise) {
  Probe* owner = NewProbe("Owner");
  // This callback grows the list that is being run, so the bus cannot rely on iterators or a
  // length taken at the start. Each further raise of Init would register one more "added"
  // listener.
  bus->AddListener<Core::Init>(owner, [&] {
    calls.push_back("first");
    bus->AddListener<Core::Init>(owner, [&] { calls.push_back("added"); });
  });
  bus->AddListener<Core::Init>(owner, [&] { calls.push_back("second"); });
  bus->Call<Core::Init>();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added"}));
}

TEST_F(EventBus, DataListenersGetTheRecord) {
  Probe* owner = NewProbe("Owner");
  bus->AddListener<Progression::Fail>(owner, [&](const Progression::Fail& e) {
    calls.push_back(std::to_string(e.progressPercent) + (e.canRevive ? " revive" : ""));
  });
  // A callback without a parameter is accepted for an event that carries data, and runs in its
  // turn among those that take the record.
  bus->AddListener<Progression::Fail>(owner, [&] { calls.push_back("no data"); });
  bus->Call(Progression::Fail(40, true));
  EXPECT_EQ(calls, (std::vector<std::string>{"40 revive", "no data"}));
}

// Which owners survive the pruning pass of the next raise.
TEST_F(EventBus, PruningKeepsOnlyLiveOrPlainOwners) {
  PlainOwner plain;
  struct Case {
    const char* name;
    bool destroyObject;     // destroy the owner's scene object
    bool destroyComponent;  // destroy only the owning component
    bool asPlain;
    bool absent;
    bool called;
  };
  const Case cases[] = {
      {"live component", false, false, false, false, true},
      {"destroyed component", false, true, false, false, false},
      {"destroyed scene object", true, false, false, false, false},
      {"plain object", false, false, true, false, true},
      {"absent owner", false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case registered. The live and plain owners' listeners are never
    // pruned, so they would otherwise raise the next case's count and write to a variable that has
    // gone out of scope.
    bus->Init();
    Probe* probe = NewProbe(c.name);
    ListenerOwner owner = c.absent ? ListenerOwner() : ListenerOwner(probe);
    if (c.asPlain) owner = ListenerOwner(&plain);
    bool called = false;
    bus->AddListener<Core::End>(owner, [&] { called = true; });
    if (c.destroyObject) Destroy(probe->gameObject());
    if (c.destroyComponent) Destroy(probe);
    // Gives the destruction a frame to take effect before the raise examines the owners.
    Step();
    bus->Call<Core::End>();
    EXPECT_EQ(called, c.called);
    // The count shows that a dead owner's entry is erased, not merely passed over.
    EXPECT_EQ(bus->ListenerCount<Core::End>(), c.called ? 1u : 0u);
  }
}

TEST_F(EventBus, OwnerDestroyedLaterIsPrunedOnlyFromRaisedTypes) {
  Probe* owner = NewProbe("Owner");
  int count = 0;
  bus->AddListener<Core::Init>(owner, [&] { ++count; });
  bus->AddListener<Core::End>(Ref<Probe>(owner), [&] { ++count; });  // a handle owns too
  bus->Call<Core::Init>();
  Destroy(owner->gameObject());
  Step();
  // Pruning comes before the calls, so this raise drops the Init entry without running it and
  // count stays at 1. The End list is not touched, because each raise prunes only its own type.
  bus->Call<Core::Init>();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(bus->ListenerCount<Core::Init>(), 0u);
  EXPECT_EQ(bus->ListenerCount<Core::End>(), 1u);  // until End is raised
}

TEST_F(EventBus, DataListenerOfARaiseWithoutRecordIsSkippedWithAnError) {
  Probe* owner = NewProbe("Menu");
  bus->AddListener<Progression::Win>(owner, [&](const Progression::Win&) { calls.push_back("x"); });
  bus->AddListener<Progression::Win>(owner, [&] { calls.push_back("next"); });
  // Raised without a record, there is nothing to pass to the first listener. It is skipped rather
  // than given an invented Win, and the raise carries on to the second.
  bus->Call<Progression::Win>();
  EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0],
            "Event Events.Progression.Win has no additional data but Menu (Probe) is listening "
            "for it");
  // The log context is the bus, so the listener can be identified only from the message text:
  // scene object first, component type in brackets.
  EXPECT_EQ(log.entries[0].context, bus->ToString());
}

TEST_F(EventBus, MissingDataErrorNamesAPlainOwnerByItsType) {
  PlainOwner plain;
  bus->AddListener<Progression::Win>(&plain, [](const Progression::Win&) {});
  bus->Call<Progression::Win>();
  // A plain owner has no scene object to name, so its qualified type name stands in.
  EXPECT_TRUE(log.Contains("but (anonymous namespace)::PlainOwner is listening"));
}

TEST_F(EventBus, AThrowingListenerDoesNotStopTheOthers) {
  Probe* owner = NewProbe("Owner");
  bus->AddListener<Core::Init>(owner, [] { throw std::runtime_error("listener broke"); });
  // An int is not a std::exception, so a handler for that type alone would let it escape and the
  // third listener would never run.
  bus->AddListener<Core::Init>(owner, [] { throw 7; });
  bus->AddListener<Core::Init>(owner, [&] { calls.push_back("after"); });
  bus->Call<Core::Init>();
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(log.Errors()[0], "listener broke");
  EXPECT_EQ(log.entries[0].context, bus->ToString());
}

TEST_F(EventBus, RemoveListenersTakesEveryRegistrationOfThatOwnerOnly) {
  Probe* a = NewProbe("A");
  Probe* b = NewProbe("B");
  PlainOwner plain;
  bus->AddListener<Core::Init>(a, [&] { calls.push_back("a"); });
  bus->AddListener<Core::Init>(&plain, [&] { calls.push_back("plain"); });
  bus->AddListener<Core::End>(a, [&] { calls.push_back("a end"); });
  bus->AddListener<Core::Init>(b, [&] { calls.push_back("b"); });
  // One call clears this owner from every event type, here both Init and End. The plain owner
  // needs its own call because pruning would never drop it.
  bus->RemoveListeners(a);
  bus->RemoveListeners(&plain);
  bus->Call<Core::Init>();
  bus->Call<Core::End>();
  EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(EventBus, RemovalDuringARaiseSkipsTheRemovedListener) {
  Probe* a = NewProbe("A");
  Probe* b = NewProbe("B");
  bus->AddListener<Core::Init>(a, [&] {
    calls.push_back("a");
    bus->RemoveListeners(b);
    // The callback removes its own entry while it is executing, so the bus must survive losing the
    // listener it is in the middle of calling. The removal of b has to count at once, before the
    // same raise reaches it.
    bus->RemoveListeners(a);
  });
  bus->AddListener<Core::Init>(b, [&] { calls.push_back("b"); });
  bus->Call<Core::Init>();
  bus->Call<Core::Init>();
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  EXPECT_EQ(bus->ListenerCount<Core::Init>(), 0u);
}

TEST_F(EventBus, NestedRaisesRunToCompletionInsideTheOuterOne) {
  Probe* owner = NewProbe("Owner");
  int depth = 0;
  bus->AddListener<Progression::SkipLevel>(owner, [&] {
    calls.push_back("skip " + std::to_string(depth));
    // Only the first pass raises Win. The guard ends the recursion: SkipLevel raises Win, Win
    // raises SkipLevel again, and that second pass finds depth at 1.
    if (depth++ == 0) bus->Call(Progression::Win(0, false, 0));
  });
  bus->AddListener<Progression::Win>(owner, [&](const Progression::Win&) {
    calls.push_back("win");
    bus->Call<Progression::SkipLevel>();  // the same type again, inside its own raise
    calls.push_back("win done");
  });
  bus->AddListener<Progression::SkipLevel>(owner, [&] { calls.push_back("last"); });
  bus->Call<Progression::SkipLevel>();
  // The inner SkipLevel runs both its listeners, "skip 1" and "last", before "win done". Only then
  // does the outer raise resume at its own second listener, which gives the final "last".
  EXPECT_EQ(calls,
            (std::vector<std::string>{"skip 0", "win", "skip 1", "last", "win done", "last"}));
  EXPECT_EQ(bus->ListenerCount<Progression::SkipLevel>(), 2u);
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(EventBus, TickIsRaisedEveryFrame) {
  int ticks = 0;
  bus->AddListener<Core::Tick>(NewProbe("Owner"), [&] { ++ticks; });
  // Nothing here raises Tick; the bus does so itself, once for each of the three frames.
  Step(3);
  EXPECT_EQ(ticks, 3);
}

TEST_F(EventBus, TraceWritesOneLinePerRaisedEvent) {
  std::ostringstream out;
  EventManager::SetTrace(&out);
  // Raising Win from inside SkipLevel fixes when a line is written: SkipLevel's appears before
  // Win's, so tracing happens before the listeners run.
  bus->AddListener<Progression::SkipLevel>(NewProbe("Owner"),
                                           [&] { bus->Call(Progression::Win(0, false, 0)); });
  bus->Call<Core::PreInit>();
  bus->Call(Progression::LoadLevel(LevelType::COMMON, 7));
  bus->Call<Progression::SkipLevel>();
  bus->Call(Progression::LevelProgressChanged(0.1f));
  bus->Call(Progression::Fail(35, true));
  bus->Call(Events::UI::AddGemParticlesWorld(Vec3(1, -2.5f, 0), 12));
  bus->Call<Progression::Win>();  // without a record: no fields
  bus->Call<Events::DataStorage::CloudSaveLoaded>();
  bus->Call<Events::Analytics::RemoteConfigReceived>();
  Step();  // Tick is not traced
  // The text is compared in full, so field names, their order and the number format are all fixed:
  // enums appear by name, bools as words, and 0.1f as 0.1 without trailing digits.
  EXPECT_EQ(out.str(),
            "event Events.Core.PreInit\n"
            "event Events.Progression.LoadLevel levelType=COMMON levelNumber=7\n"
            "event Events.Progression.SkipLevel\n"
            "event Events.Progression.Win reward=0 perfect=false perfectReward=0\n"
            "event Events.Progression.LevelProgressChanged progress=0.1\n"
            "event Events.Progression.Fail progressPercent=35 canRevive=true\n"
            "event Events.UI.AddGemParticlesWorld position=(1, -2.5, 0) particleCount=12\n"
            "event Events.Progression.Win\n"
            "event Events.DataStorage.CloudSaveLoaded\n"
            "event Events.Analytics.RemoteConfigReceived\n");
}

TEST(Singleton, LastInstanceWinsAndAWrongTypeIsAProgrammingError) {
  struct Base {
    // The virtual destructor makes Base polymorphic, which a checked cast from Base to the
    // manager's type needs at run time.
    virtual ~Base() = default;
  };
  struct Manager : Base {};
  struct Other : Base {};
  Manager first, second;
  Other other;
  Manager* instance = nullptr;
  Singleton::SetInstance(static_cast<Base*>(&first), instance);
  Singleton::SetInstance(static_cast<Base*>(&second), instance);
  EXPECT_EQ(instance, &second);
  // Going through Base* hides the mismatch from the compiler, so it can only surface at run time,
  // as std::bad_cast rather than a silently wrong pointer.
  EXPECT_THROW(Singleton::SetInstance(static_cast<Base*>(&other), instance), std::bad_cast);

  // The wrapper must follow the same rules as the raw pointer above.
  ManagerInstance<Manager> published;
  Singleton::SetInstance(static_cast<Base*>(&first), published);
  EXPECT_EQ(published.get(), &first);
  EXPECT_THROW(Singleton::SetInstance(static_cast<Base*>(&other), published), std::bad_cast);
}

// The managers' instances stay null-testable, and a development build names the one a scene
// lacks when it is reached through, once.
struct RatingManager {
  int answer = 42;
};

TEST(Singleton, ReachingAMissingManagerNamesItOnce) {
  testing_support::LogCapture log;
  ManagerInstance<RatingManager> instance;
  // Code may ask whether a manager exists without being reported; only reaching through the
  // instance counts as use.
  EXPECT_FALSE(instance);
  EXPECT_TRUE(log.Errors().empty()) << "testing an instance is no use of it";
  // The operator is called by name to get the pointer alone; writing instance->answer here would
  // dereference null.
  EXPECT_EQ(instance.operator->(), nullptr);
  EXPECT_EQ(instance.operator->(), nullptr);
#ifdef GAME_DEVTOOLS
  EXPECT_EQ(log.Errors(),
            std::vector<std::string>{
                "The scene has no (anonymous namespace)::RatingManager: "
                "(anonymous namespace)::RatingManager::instance was used while empty"});
#else
  // Without the developer tools the same access yields null and logs nothing.
  EXPECT_TRUE(log.Errors().empty());
#endif
  RatingManager manager;
  instance = &manager;
  EXPECT_EQ(instance->answer, 42);
}

}  // namespace
