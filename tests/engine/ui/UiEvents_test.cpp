/*
 * Drives the UI with simulated pointer moves, presses and releases and checks which element is hit
 * and which events follow. Recorder components append to one shared list, so the tests can compare
 * the order of events across several objects. The later tests replace recorders with real controls
 * and check their callbacks, colours and positions. Coordinates have y growing upwards, and the
 * screen's centre is (288, 640). A direct Raycast needs a Layout call first, since it works on
 * laid out rectangles.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

// Recorders are made by AddComponent, which is given no list, so they reach the running test's
// list through this pointer. It is set only while a UiEvents fixture exists, and Note uses it
// unchecked, so recorders belong in UiEvents tests.
std::vector<std::string>* g_events = nullptr;

// Writes down every pointer event it gets.
class PointerRecorder : public Component, public PointerHandler {
  ENGINE_COMPONENT(PointerRecorder)
 public:
  std::uint32_t pointerEvents() const override { return 0xff; }
  void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
  void OnPointerExit(const PointerEvent&) override { Note("exit"); }
  void OnPointerDown(const PointerEvent&) override { Note("down"); }
  void OnPointerUp(const PointerEvent&) override { Note("up"); }
  void OnPointerClick(const PointerEvent&) override { Note("click"); }
  void OnBeginDrag(const PointerEvent&) override { Note("begin drag"); }
  void OnDrag(const PointerEvent&) override { Note("drag"); }
  void OnEndDrag(const PointerEvent&) override { Note("end drag"); }
  // Entries read like "A enter": the name is that of the object holding the recorder, which need
  // not be the element under the pointer.
  void Note(const char* what) { g_events->push_back(gameObject()->name() + " " + what); }
};

class UiEvents : public UiTest {
 protected:
  UiEvents() { g_events = &events; }
  ~UiEvents() override { g_events = nullptr; }
  std::vector<std::string> events;
};

// --- hit tests --------------------------------------------------------------------------------

TEST_F(UiEvents, HitTestFindsTheTopMostElementThatTakesHits) {
  const Vec2 centre(288, 640);
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // three objects as arguments.
    void (*setUp)(GameObject* canvas, GameObject* back, GameObject* front);
    const char* expected;  // null: nothing
  } cases[] = {
      {"later sibling on top", [](GameObject*, GameObject*, GameObject*) {}, "Front"},
      {"not a raycast target",
       [](GameObject*, GameObject*, GameObject* f) {
         f->GetComponent<Image>()->raycastTarget = false;
       },
       "Back"},
      {"inactive object", [](GameObject*, GameObject*, GameObject* f) { f->SetActive(false); },
       "Back"},
      {"disabled graphic",
       [](GameObject*, GameObject*, GameObject* f) { f->GetComponent<Image>()->setEnabled(false); },
       "Back"},
      {"group without hit test",
       [](GameObject*, GameObject*, GameObject* f) {
         f->AddComponent<OpacityGroup>()->hitTest = false;
       },
       "Back"},
      {"group without hit test above both",
       [](GameObject* c, GameObject*, GameObject*) {
         // The group sits on the root object, so it covers Back and Front alike and nothing is
         // left to hit.
         c->AddComponent<OpacityGroup>()->hitTest = false;
       },
       nullptr},
      {"group that ignores its parents",
       [](GameObject* c, GameObject*, GameObject* f) {
         c->AddComponent<OpacityGroup>()->hitTest = false;
         // Cuts Front off from the blocking group on the canvas, so it is hit although Back would
         // not be.
         f->AddComponent<OpacityGroup>()->ignoreParentGroups = true;
       },
       "Front"},
      {"transparent still takes hits",
       [](GameObject*, GameObject*, GameObject* f) {
         // Both branches are cast to void because a conditional expression needs matching types.
         // Alpha 0 only hides the element; hits are governed by hitTest.
         f->GetComponent<OpacityGroup>() ? void()
                                         : void(f->AddComponent<OpacityGroup>()->alpha = 0);
       },
       "Front"},
      {"disabled root",
       [](GameObject* c, GameObject*, GameObject*) {
         c->GetComponent<UiRoot>()->setEnabled(false);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    GameObject* canvas = Root(std::string("Canvas ") + c.name);
    GameObject* back = Element(canvas, "Back", {300, 300});
    GameObject* front = Element(canvas, "Front", {100, 100});
    c.setUp(canvas, back, front);
    ui.Layout();
    GameObject* hit = ui.Raycast(centre);
    EXPECT_EQ(hit ? hit->name() : "nothing", c.expected ? c.expected : "nothing") << c.name;
    // Back spans 138..438 by 490..790, so this corner is off both elements; the root alone is no
    // hit.
    EXPECT_EQ(ui.Raycast({5, 5}), nullptr) << c.name;
    // Without this, elements from earlier cases would remain under the same point and could answer
    // the next raycast.
    canvas->SetActive(false);
  }
}

TEST_F(UiEvents, RootsStackBySortOrderAndNestedRootsCanOverrideIt) {
  GameObject* high = Root("High", 5);
  Element(high, "HighImage", {100, 100});
  GameObject* low = Root("Low", 1);
  GameObject* lowImage = Element(low, "LowImage", {100, 100});
  ui.Layout();
  EXPECT_EQ(ui.Raycast({288, 640})->name(), "HighImage");

  // A nested root inside the low one, sorted above everything.
  GameObject* popup = Element(lowImage, "Popup", {50, 50});
  auto* nested = popup->AddComponent<UiRoot>();
  // Popup sits under Low, whose order is 1, and could not beat High's 5 without its own order of
  // 10. Disabling the nested root returns it to Low's order, so HighImage wins again.
  nested->overrideSorting = true;
  nested->sortOrder = 10;
  ui.Layout();
  EXPECT_EQ(ui.Raycast({288, 640})->name(), "Popup");
  nested->setEnabled(false);
  ui.Layout();
  EXPECT_EQ(ui.Raycast({288, 640})->name(), "HighImage");
}

TEST_F(UiEvents, ScrollViewClipsHitsToItsViewport) {
  GameObject* canvas = Root();
  GameObject* view = Element(canvas, "View", {200, 200});
  view->AddComponent<ScrollView>();
  Element(view, "Inside", {50, 50});
  Element(view, "Outside", {50, 50}, {0, 300});
  ui.Layout();
  EXPECT_EQ(ui.Raycast({288, 640})->name(), "Inside");
  // The point lies in the middle of Outside's own rectangle, so only the clipping to the view,
  // which ends at y 740, can make this null.
  EXPECT_EQ(ui.Raycast({288, 940}), nullptr);
}

// --- pointer events ---------------------------------------------------------------------------

TEST_F(UiEvents, PressAndReleaseIsAClickAndHoverEntersAndExits) {
  GameObject* canvas = Root();
  Element(canvas, "A", {100, 100})->AddComponent<PointerRecorder>();
  // Starts off the element, so that the next move produces the enter event.
  Move({10, 10});
  Move({290, 640});
  EXPECT_TRUE(ui.IsPointerOverUi());
  Down({290, 640});
  EXPECT_EQ(ui.selected()->name(), "A");
  // Released a few pixels away from the press: a small slip still counts as a click.
  Up({292, 641});
  Move({10, 10});
  EXPECT_FALSE(ui.IsPointerOverUi());
  EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A down", "A up", "A click", "A exit"}));
}

TEST_F(UiEvents, DragStartsOnlyPastTheThresholdAndCancelsTheClick) {
  GameObject* canvas = Root();
  Element(canvas, "A", {300, 300})->AddComponent<PointerRecorder>();
  ui.dragThreshold = 10;
  Down({288, 640});
  Move({288, 649});  // 9 px: still a press
  EXPECT_EQ(events.back(), "A down");
  EXPECT_FALSE(ui.dragging());
  // Reaching the threshold is enough; it need not be exceeded. This one move gives both the begin
  // and the first drag event. The release at 700 is still over A, so the missing click is due to
  // the drag alone.
  Move({288, 650});  // 10 px
  EXPECT_TRUE(ui.dragging());
  Move({288, 700});
  Up({288, 700});
  EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A down", "A begin drag", "A drag",
                                              "A drag", "A up", "A end drag"}));
}

TEST_F(UiEvents, ReleaseAwayFromThePressedControlIsNoClick) {
  GameObject* canvas = Root();
  Element(canvas, "A", {100, 100}, {-150, 0})->AddComponent<PointerRecorder>();
  Element(canvas, "B", {100, 100}, {150, 0})->AddComponent<PointerRecorder>();
  // Keeps the 300 pixel jump from becoming a drag, so the click is missing only because the
  // release is over another control.
  ui.dragThreshold = 1000;
  Down({138, 640});
  Up({438, 640});
  // The release first updates the hover, hence exit and enter before up. The up event goes to A,
  // which was pressed; B gets no more than its enter.
  EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A down", "A exit", "B enter", "A up"}));
}

TEST_F(UiEvents, EventsBubbleToTheNearestHandlerAbove) {
  GameObject* canvas = Root();
  GameObject* panel = Element(canvas, "Panel", {300, 300});
  panel->AddComponent<PointerRecorder>();
  // Icon is the element actually hit but has no handler, so the events climb to Panel and carry
  // its name.
  Element(panel, "Icon", {50, 50});
  Down({288, 640});
  Up({288, 640});
  EXPECT_EQ(events,
            (std::vector<std::string>{"Panel enter", "Panel down", "Panel up", "Panel click"}));
}

// A second recorder that keeps the event from the handlers after it.
class StoppingRecorder : public PointerRecorder {
  ENGINE_COMPONENT(StoppingRecorder)
 public:
  // Replaces the inherited recording for this event only; enter, up and click are still noted by
  // the base class.
  void OnPointerDown(const PointerEvent& e) override {
    g_events->push_back("stopper down");
    e.StopPropagation();
  }
};

TEST_F(UiEvents, EveryHandlerOnTheObjectHearsTheEventInOrderUntilOneStopsIt) {
  GameObject* canvas = Root();
  GameObject* go = Element(canvas, "Button", {200, 80});
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  go->AddComponent<PointerRecorder>();
  // Sits between two recorders: the first hears the press, the second does not, so there is one
  // "Button down" but three of each other event. The Button component comes before it and still
  // gets its click.
  go->AddComponent<StoppingRecorder>();
  go->AddComponent<PointerRecorder>();
  Down({288, 640});
  Up({288, 640});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events,
            (std::vector<std::string>{"Button enter", "Button enter", "Button enter", "Button down",
                                      "stopper down", "Button up", "Button up", "Button up",
                                      "Button click", "Button click", "Button click"}));
}

TEST_F(UiEvents, ButtonClicksOnlyWhenItAndItsGroupsAreInteractable) {
  GameObject* canvas = Root();
  GameObject* go = Element(canvas, "Play", {200, 80});
  auto* button = go->AddComponent<Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  auto click = [&] {
    Down({288, 640});
    Up({288, 640});
  };
  click();
  EXPECT_EQ(clicks, 1);

  Down({288, 640});
  EXPECT_TRUE(button->pressed());
  EXPECT_EQ(go->GetComponent<Image>()->tint, button->pressedColor);
  // This press and release is a full click too, which brings the count to 2 before the group is
  // added.
  Up({288, 640});
  EXPECT_EQ(go->GetComponent<Image>()->tint, button->normalColor);

  // Placed on the canvas, so it acts on the button from above. Afterwards the button's own flag is
  // tested with the group enabled again, to show that either one is enough to block a click.
  auto* group = canvas->AddComponent<OpacityGroup>();
  group->interactable = false;
  click();
  EXPECT_EQ(clicks, 2);  // the group's flag is read at the click
  EXPECT_FALSE(button->IsInteractable());
  group->interactable = true;
  button->SetInteractable(false);
  // The disabled colour must show at once, without a frame being stepped.
  EXPECT_EQ(go->GetComponent<Image>()->tint, button->disabledColor);
  click();
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiEvents, ToggleFlipsOnClickAndShowsItsCheck) {
  GameObject* canvas = Root();
  GameObject* go = Element(canvas, "Sound", {100, 100});
  GameObject* check = Element(go, "Check", {50, 50});
  // The check lies on top of the toggle's own image; without this it would be the element under
  // the pointer.
  check->GetComponent<Image>()->raycastTarget = false;
  auto* toggle = go->AddComponent<Toggle>();
  toggle->checkGraphic = check->GetComponent<Image>();
  std::vector<bool> heard;
  toggle->AddListener([&](bool on) { heard.push_back(on); });
  // The second argument keeps the listener from being told, so heard ends up with the click's
  // change alone. The check graphic follows the state either way.
  toggle->SetIsOn(false, false);
  EXPECT_FALSE(check->GetComponent<Image>()->enabled());
  Down({288, 640});
  Up({288, 640});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->GetComponent<Image>()->enabled());
  toggle->SetIsOn(false, false);
  EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(UiEvents, ScrollViewDragsThenGlidesAndStopsAtItsEnds) {
  GameObject* canvas = Root();
  GameObject* view = Element(canvas, "View", {200, 400});
  auto* scroll = view->AddComponent<ScrollView>();
  GameObject* content = Element(view, "Content", {200, 1000});
  UiRect& c = RectOf(content);
  // Anchored and pivoted at the top edge, so anchoredPosition.y is the distance scrolled: 0 shows
  // the top and 600, which is 1000 - 400, the bottom.
  c.anchorMin = c.anchorMax = c.pivot = {0.5f, 1};
  c.anchoredPosition = {0, 0};
  scroll->content = &c;
  EXPECT_FLOAT_EQ(scroll->maxScroll(), 0);  // not laid out yet
  ui.Layout();
  EXPECT_FLOAT_EQ(scroll->maxScroll(), 600);

  Down({288, 600});
  // Five moves of 20 add up to 100, and the content must cover all of it, with nothing lost to the
  // drag threshold.
  for (int y = 620; y <= 700; y += 20) Move({288, static_cast<float>(y)});
  float afterDrag = c.anchoredPosition.y;
  EXPECT_NEAR(afterDrag, 100, 1e-3);  // the content keeps up with the finger
  Up({288, 700});
  Step(30);
  EXPECT_GT(c.anchoredPosition.y, afterDrag + 50);  // inertia carried it on
  float glide = c.anchoredPosition.y;
  // Long enough for the glide to die out. It may stop anywhere from where it was up to the limit
  // of 600, so only the range and the zero velocity are checked.
  Step(600);
  EXPECT_LE(c.anchoredPosition.y, 600);
  EXPECT_GE(c.anchoredPosition.y, glide);
  EXPECT_FLOAT_EQ(scroll->velocity(), 0);

  // Dragging down past the top clamps at 0.
  Down({288, 600});
  // The finger travels 600 in all, the whole scroll range, so the content gets back to the top
  // from wherever it rested. Most of the way lies below the view's lower edge at 440, and the drag
  // goes on there. The frames after the release show that leftover speed does not carry it past 0.
  for (int y = 580; y >= 0; y -= 40) Move({288, static_cast<float>(y)});
  Up({288, 0});
  Step(60);
  EXPECT_FLOAT_EQ(c.anchoredPosition.y, 0);
}

}  // namespace
