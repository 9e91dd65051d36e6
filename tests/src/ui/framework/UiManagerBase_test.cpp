/*
 * Drives a UI manager over recording elements and checks which hooks it calls, what it keeps on
 * its stack and what it reports as errors. Elements exist before the manager starts, whose first
 * init hides them; showing puts an element on the stack, hiding takes it off, and further init and
 * end events are raised by hand on the bus. Most results are read from the elements' call lists,
 * the stack's object names and the captured log.
 */
#include "ui/framework/UiManagerBase.h"

#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Layers.h"
#include "engine/platform/CommandRegistry.h"
#include "engine/platform/Screen.h"
#include "src/ui/UiManagerFixture.h"

using engine::GameObject;
using engine::OpacityGroup;

namespace {

// Writes down the hooks the manager calls, and what payload came with them.
class Recorder : public UiElement {
  ENGINE_COMPONENT(Recorder)
 public:
  std::vector<std::string> calls;
  bool requiresData = false;
  bool consumesBack = false;
  void OnShow() override { calls.push_back("show"); }
  // A payload that is not a float is written as "?", so a wrong type shows up in the list instead
  // of crashing the test.
  void OnShow(const std::any& data) override {
    const float* f = PayloadAs<float>(data);
    calls.push_back("show " + (f ? std::to_string(*f) : std::string("?")));
  }
  void OnHide() override { calls.push_back("hide"); }
  void OnHide(const std::any&) override { calls.push_back("hide data"); }
  // Records the question first and answers afterwards, so an element that lets the key pass still
  // shows that it was asked.
  bool HandleBackButton() override {
    calls.push_back("back");
    return consumesBack;
  }
  bool OnShowRequiresData() override { return requiresData; }
  bool OnHideRequiresData() override { return requiresData; }
};

// A Recorder too, so a lookup of Recorder matches it as well. The tests reach the plain Recorder
// by that type because it comes earlier in the hierarchy.
class Other : public Recorder {
  ENGINE_COMPONENT(Other)
};

// The using declarations make the base's lookup functions callable from the tests. The commands
// leave their mark in `said`, where order and number of runs can be checked.
class TestManager : public UiManagerBase {
  ENGINE_COMPONENT(TestManager)
 public:
  using UiManagerBase::Get;
  using UiManagerBase::IsActive;
  std::vector<std::string> said;

 protected:
  void Init() override {
    AddCommand("Ping", "", [this] { said.push_back("ping"); });
    // The template arguments are the types a call has to bring, in this order; the repeat count
    // makes both arguments visible in the result.
    AddCommand<std::string, int>("Say", "", [this](std::string text, int times) {
      for (int i = 0; i < times; ++i) said.push_back(text);
    });
  }
};

class UiManagerBaseTest : public ui_test::UiManagerTest {
 protected:
  // The elements come first, because the manager hides those it finds when it starts. Recorder
  // before Other matters as well: lookup by type takes the first match.
  void SetUp() override {
    first = AddElement<Recorder>("First");
    other = AddElement<Other>("Other");
    manager = StartManager<TestManager>();
  }
  // Object names from the bottom of the stack to the top.
  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (auto& e : manager->stack) names.push_back(e->gameObject()->name());
    return names;
  }

  Recorder* first = nullptr;
  Other* other = nullptr;
  TestManager* manager = nullptr;
};

TEST_F(UiManagerBaseTest, InitHidesEveryTopLevelElementAndEmptiesTheStack) {
  EXPECT_EQ(UiManagerBase::main, manager);
  EXPECT_EQ(manager->canvas.get(), canvas->GetComponent<engine::UiRoot>());
  EXPECT_FALSE(Shown(first));
  EXPECT_EQ(Alpha(first), 0);
  EXPECT_FALSE(first->GetComponent<OpacityGroup>()->hitTest);
  EXPECT_TRUE(first->calls.empty()) << "Init hides without OnHide";
  EXPECT_EQ(canvas->GetComponent<engine::UiRoot>()->matchWidthOrHeight, 1);

  // Something has to be shown and stacked first, or the second init would have nothing to clear.
  manager->Show<Recorder>(false, false, 1);
  bus->Call<Events::Core::Init>();
  EXPECT_TRUE(manager->stack.empty());
  EXPECT_FALSE(Shown(first));
}

TEST_F(UiManagerBaseTest, ShowingTwiceCallsOnShowAgainAndKeepsTheStackPlace) {
  // Get<T> finds the exact type first in hierarchy order, subclasses included.
  EXPECT_EQ(manager->Get<Other>(), other);
  manager->Show<Recorder>(false, false, 1);
  manager->Show<Other>(false, false, 1);
  manager->Show<Recorder>(false, false, 1);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"First", "Other"}));
  EXPECT_EQ(first->calls, (std::vector<std::string>{"show", "show"}));
  EXPECT_TRUE(Shown(first));
  EXPECT_EQ(Alpha(first), 1);
}

TEST_F(UiManagerBaseTest, HidingAnElementThatIsNotShownDoesNothingEvenWhenStacked) {
  manager->Show<Recorder>(false, false, 1);
  first->gameObject()->SetActive(false);  // hidden behind the manager's back
  manager->Hide<Recorder>(false, false, 1);
  // The manager goes by whether the element is visible, not by its stack. An inactive one counts
  // as hidden already, so neither its hook nor its stack entry is touched.
  EXPECT_EQ(Stack(), (std::vector<std::string>{"First"}));
  EXPECT_EQ(first->calls, (std::vector<std::string>{"show"}));
}

TEST_F(UiManagerBaseTest, PayloadsSelectTheHookWithDataAndAMissingOneIsReported) {
  first->requiresData = true;
  manager->Show<Recorder>(false, false, 1, 0.3f);
  manager->Hide<Recorder>(false, false, 1, 1.0f);
  EXPECT_TRUE(log.Errors().empty());
  // Without the payload the error is logged, but the element is still shown and hidden, and the
  // hooks without data run in place of the others.
  manager->Show<Recorder>(false, false, 1);
  manager->Hide<Recorder>(false, false, 1);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"show 0.300000", "hide data", "show", "hide"}));
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"UI element \"First\" requires data passed to its OnShow",
                                      "UI element \"First\" requires data passed to its OnHide"}));
}

TEST_F(UiManagerBaseTest, HideDuringAFadeInFadesOutFromWhereItIs) {
  manager->Show<Recorder>(true, false, 1);
  Seconds(0.1f);
  float halfway = Alpha(first);
  EXPECT_NEAR(halfway, 0.5f, 0.1f);
  manager->Hide<Recorder>(true, false, 1);
  EXPECT_FALSE(first->GetComponent<OpacityGroup>()->hitTest) << "a fading element takes no taps";
  // The element leaves the stack when the fade begins, not when it ends.
  EXPECT_TRUE(manager->stack.empty());
  // The fade out takes only the share of time that matches the opacity left. From 0.5 that is half
  // the full duration: 0.02 s before its end the element is still active, 0.02 s after it is gone.
  Seconds(halfway * Ui::ELEMENT_FADE_DURATION - 0.02f);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_GT(Alpha(first), 0);
  Seconds(0.04f);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  EXPECT_EQ(Alpha(first), 0);
}

TEST_F(UiManagerBaseTest, LookupByPathReportsAMissingSegmentOrANonElement) {
  Recorder* group = AddElement<Recorder>("Group");
  Other* inner = AddElement<Other>("Inner", group->gameObject());
  // An object without a UiElement: the path resolves, but there is nothing to show or hide.
  GameObject* plain = GameObject::Create("Plain");
  plain->transform().SetParent(&canvas->transform(), false);

  EXPECT_EQ(manager->Show("Group/Inner", false, false, 1), inner);
  EXPECT_EQ(manager->Show("Group/Missing/Inner", false, false, 1), nullptr);
  EXPECT_EQ(manager->Hide("Plain", false, false, 1), nullptr);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"UI object \"Group/Missing/Inner\" not found",
                                                    "UI object \"Plain\" is not a UiElement"}));
  // Only the lookup that succeeded reaches the stack; its parent Group is not stacked along with
  // it.
  EXPECT_EQ(Stack(), (std::vector<std::string>{"Inner"}));
}

TEST_F(UiManagerBaseTest, AnElementWithItsOwnRootIsSwitchedThroughTheRoot) {
  GameObject* nested = first->gameObject();
  auto* root = nested->AddComponent<engine::UiRoot>();
  GameObject* label = Element(nested, "Label");
  // Run again because the root was added after the first init, so that the element is now hidden
  // by way of its root.
  bus->Call<Events::Core::Init>();
  EXPECT_FALSE(Shown(first));
  manager->Show<Recorder>(false, false, 1);
  EXPECT_TRUE(root->enabled());
  EXPECT_EQ(label->layer(), engine::Layers::NameToIndex("UI"));

  manager->Hide<Recorder>(false, false, 1);
  EXPECT_TRUE(nested->activeSelf()) << "its scripts keep running";
  EXPECT_FALSE(root->enabled());
  EXPECT_FALSE(Shown(first));
  // The label sits under an object that is still active, so the answer has to take the disabled
  // root above it into account.
  EXPECT_FALSE(Ui::IsActive(*label));
  EXPECT_EQ(label->layer(), engine::Layers::NameToIndex("Default"));
}

TEST_F(UiManagerBaseTest, EndTellsEveryStackedElementWithoutHidingIt) {
  manager->Show<Recorder>(false, false, 1);
  manager->Show<Other>(false, false, 1);
  // The hooks run as on a hide, but visibility and stack stay as they were, which leaves the
  // elements on screen while the level ends.
  bus->Call<Events::Core::End>();
  EXPECT_EQ(first->calls, (std::vector<std::string>{"show", "hide"}));
  EXPECT_EQ(other->calls, (std::vector<std::string>{"show", "hide"}));
  EXPECT_TRUE(Shown(first));
  EXPECT_EQ(Stack().size(), 2u);
}

TEST_F(UiManagerBaseTest, TheBackKeyWalksDownFromTheTopToTheFirstThatConsumesIt) {
  manager->Show<Recorder>(false, false, 1);
  manager->Show<Other>(false, false, 1);
  // Neither element consumes the key, so it is offered to both and the manager returns false.
  EXPECT_FALSE(manager->HandleBackButtonPress());
  EXPECT_EQ(first->calls.back(), "back");
  first->consumesBack = true;
  other->calls.clear();
  first->calls.clear();
  EXPECT_TRUE(manager->HandleBackButtonPress());
  // Other lies on top, is asked first and lets the key pass; one entry in each list shows that the
  // walk went on to the element below and asked neither twice.
  EXPECT_EQ(other->calls, (std::vector<std::string>{"back"}));
  EXPECT_EQ(first->calls, (std::vector<std::string>{"back"}));
}

TEST_F(UiManagerBaseTest, NamedCommandsRunFromCodeAndFromTheConsole) {
  manager->Invoke("Ping");
  // The text is built as a std::string to match the type the command was registered with.
  manager->Invoke("Say", {std::string("hi"), 2});
  // On the console the command carries the prefix "ui.". The quotes keep two words together as one
  // argument, and the 1 is turned into the int.
  EXPECT_TRUE(engine::CommandRegistry::Run("ui.Say \"from console\" 1").ok);
  EXPECT_EQ(manager->said, (std::vector<std::string>{"ping", "hi", "hi", "from console"}));

  manager->Invoke("Missing");
  manager->Invoke("Say", {1});
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"UI method \"Missing\" not found",
                                      "UI method \"Say\" called with wrong arguments"}));
  // The two failed calls ran no handler: one ping, two "hi" and one console line remain.
  EXPECT_EQ(manager->said.size(), 4u);
}

TEST_F(UiManagerBaseTest, ShowsAndHidesGoToTheEventTrace) {
  std::ostringstream trace;
  EventManager::SetTrace(&trace);
  manager->Show<Recorder>(false, false, 1);
  manager->Hide<Recorder>(false, false, 1);
  manager->Hide<Recorder>(false, false, 1);  // not shown: nothing happens, nothing printed
  // The trace pointer is static, so it is cleared before the local stream goes out of scope. The
  // lines name the type, Recorder, not the object, First.
  EventManager::SetTrace(nullptr);
  EXPECT_EQ(trace.str(), "ui show Recorder\nui hide Recorder\n");
}

TEST_F(UiManagerBaseTest, TheDragThresholdFollowsTheScreenDensity) {
  // The threshold is the default of 10 times dpi / 160, but not below the default: 480 gives 30,
  // 320 gives 20, and 120 would give 7.5 and stays at 10.
  struct Case {
    float dpi;
    float expected;
  } cases[] = {{480, 30}, {120, 10}, {320, 20}};
  engine::UiSystem::current().dragThreshold = 10;
  // Zero makes the next init take the default from the UI system. Later inits must keep it:
  // reading the system's value again would start from the 30 set by the first case.
  manager->defaultPixelDragThreshold = 0;
  for (const Case& c : cases) {
    engine::Screen::Set(576, 1280, c.dpi);
    bus->Call<Events::Core::Init>();
    EXPECT_EQ(engine::UiSystem::current().dragThreshold, c.expected) << c.dpi;
  }
  EXPECT_EQ(manager->defaultPixelDragThreshold, 10);
}

TEST_F(UiManagerBaseTest, OnlyTheFirstRootManagerBecomesMain) {
  GameObject* second = GameObject::Create("Second");
  second->AddComponent<TestManager>();
  GameObject* child = GameObject::Create("Child");
  child->transform().SetParent(&second->transform(), false);
  child->AddComponent<TestManager>();
  Step();
  EXPECT_EQ(UiManagerBase::main, manager);
  // One error, not two: the child has a parent and does not qualify, so only the second root is
  // reported.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Two UI managers qualify for main"}));
}

}  // namespace
