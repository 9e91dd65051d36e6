#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using testing_support::UiTest;

namespace {

// A polymorphic base ahead of the graphic, so that the graphic does not start the object.
struct Tagged {
  virtual ~Tagged() = default;
  int extra = 0;
};

// A graphic that draws one quad over its rectangle and is not the first base of its type.
class TaggedQuad : public Tagged, public Graphic {
  ENGINE_COMPONENT(TaggedQuad)
 public:
  void Populate(UiMesh& mesh, const Rect& r) override {
    mesh.AddQuad({r.x, r.y}, {r.x + r.width, r.y + r.height}, {0, 0}, {1, 1});
  }
};

// Each element draws one quad whose red channel names it; Drawn() reads the draw list back as
// "name alpha" per quad in drawing order, with " clipped" when a clip rectangle applies.
class UiLayoutPass : public UiTest {
 protected:
  GameObject* Marked(GameObject* parent, const std::string& name, Vec2 size = {100, 100}) {
    GameObject* go = Element(parent, name, size);
    Mark(*go->GetComponent<Graphic>(), name);
    return go;
  }
  void Mark(Graphic& graphic, const std::string& name) {
    names_.push_back(name);
    graphic.color.r = static_cast<float>(names_.size()) / 64;
  }
  std::vector<std::string> Drawn() {
    ui.Layout();
    UiDrawList list;
    ui.BuildDrawList(list);
    std::vector<std::string> out;
    for (const UiBatch& batch : list.batches) {
      for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 6) {
        const UiVertex& v = list.vertices[list.indices[i]];
        auto id = static_cast<std::size_t>(std::lround(v.color.r * 64));
        char alpha[16];
        std::snprintf(alpha, sizeof alpha, "%.2f", v.color.a);
        out.push_back((id >= 1 && id <= names_.size() ? names_[id - 1] : "?") + " " + alpha +
                      (batch.clip.z > 0 ? " clipped" : ""));
      }
    }
    return out;
  }

 private:
  std::vector<std::string> names_;
};

using Drawing = std::vector<std::string>;

TEST_F(UiLayoutPass, ComponentsCountWhateverTheirOrderAndTheFirstOfAKindWins) {
  GameObject* canvas = Root();
  // Graphic ahead of the rectangle, and the opacity group after the graphic.
  GameObject* late = GameObject::Create("Late");
  late->transform().SetParent(&canvas->transform(), false);
  Mark(*late->AddComponent<Image>(), "Late");
  late->AddComponent<UiRect>();
  late->AddComponent<OpacityGroup>()->alpha = 0.5f;
  // Two images: only the first one draws.
  GameObject* twice = Marked(canvas, "First");
  Mark(*twice->AddComponent<Image>(), "Second");
  // A graphic whose type does not begin with the component.
  GameObject* tagged = GameObject::Create("Tagged");
  tagged->transform().SetParent(&canvas->transform(), false);
  tagged->AddComponent<UiRect>()->sizeDelta = {40, 40};
  Mark(*tagged->AddComponent<TaggedQuad>(), "Tagged");
  // An object without a rectangle hides its subtree from the layout.
  GameObject* plain = GameObject::Create("Plain");
  plain->transform().SetParent(&canvas->transform(), false);
  Marked(plain, "Under plain");

  EXPECT_EQ(Drawn(), (Drawing{"Late 0.50", "First 1.00", "Tagged 1.00"}));
  GameObject* hit = ui.Raycast({288, 640});
  EXPECT_EQ(hit ? hit->name() : "nothing", "Tagged");
}

// Nothing of a layout is kept: whatever changes between two passes shows in the second (after
// the frame, for destruction).
TEST_F(UiLayoutPass, EveryChangeShowsInTheNextPass) {
  struct Case {
    const char* name;
    std::function<void(GameObject* canvas, GameObject* a, GameObject* b)> change;
    Drawing expected;
  } cases[] = {
      {"group added",
       [](GameObject*, GameObject* a, GameObject*) {
         a->AddComponent<OpacityGroup>()->alpha = 0.5f;
       },
       {"A 0.25", "B 0.50", "C 0.50"}},
      {"group disabled",
       [](GameObject* c, GameObject*, GameObject*) {
         c->GetComponent<OpacityGroup>()->setEnabled(false);
       },
       {"A 1.00", "B 1.00", "C 1.00"}},
      {"graphic destroyed",
       [](GameObject*, GameObject* a, GameObject*) { Destroy(a->GetComponent<Image>()); },
       {"B 0.50", "C 0.50"}},
      {"rectangle destroyed",
       [](GameObject*, GameObject*, GameObject* b) { Destroy(b->GetComponent<UiRect>()); },
       {"A 0.50"}},
      {"object deactivated",
       [](GameObject*, GameObject*, GameObject* b) { b->SetActive(false); },
       {"A 0.50"}},
      {"scroll view added",
       [](GameObject*, GameObject*, GameObject* b) { b->AddComponent<ScrollView>(); },
       {"A 0.50", "B 0.50", "C 0.50 clipped"}},
      {"became a root on top",
       [](GameObject*, GameObject* a, GameObject*) {
         auto* root = a->AddComponent<UiRoot>();
         root->overrideSorting = true;
         root->sortOrder = 3;
       },
       {"B 0.50", "C 0.50", "A 0.50"}},
      {"moved under a sibling",
       [](GameObject*, GameObject* a, GameObject* b) {
         a->transform().SetParent(&b->GetComponent<UiRect>()->transform(), false);
       },
       {"B 0.50", "C 0.50", "A 0.50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* canvas = Root(std::string("Canvas ") + c.name);
    canvas->AddComponent<OpacityGroup>()->alpha = 0.5f;
    GameObject* a = Marked(canvas, "A");
    GameObject* b = Marked(canvas, "B", {200, 200});
    Marked(b, "C", {50, 50});
    EXPECT_EQ(Drawn(), (Drawing{"A 0.50", "B 0.50", "C 0.50"}));
    c.change(canvas, a, b);
    Step(1);
    EXPECT_EQ(Drawn(), c.expected);
    canvas->SetActive(false);
  }
}

TEST_F(UiLayoutPass, NestedRootsDrawInPlaceUnlessTheyOverrideTheOrder) {
  GameObject* low = Root("Low", 1);
  Marked(low, "Low A");
  GameObject* inPlace = Marked(low, "In place");
  inPlace->AddComponent<UiRoot>();
  Marked(inPlace, "In place child");
  GameObject* popup = Marked(low, "Popup");
  auto* popupRoot = popup->AddComponent<UiRoot>();
  popupRoot->overrideSorting = true;
  popupRoot->sortOrder = 5;
  GameObject* list = Marked(popup, "List", {80, 300});
  list->AddComponent<LayoutGroup>()->fitToContent = true;
  Marked(list, "Row", {80, 30});
  Marked(low, "Low B");
  GameObject* high = Root("High", 2);
  Marked(high, "High");

  EXPECT_EQ(Drawn(), (Drawing{"Low A 1.00", "In place 1.00", "In place child 1.00", "Low B 1.00",
                              "High 1.00", "Popup 1.00", "List 1.00", "Row 1.00"}));
  EXPECT_EQ(list->GetComponent<UiRect>()->rect().height, 30) << "a nested group fits its rows";
  popupRoot->setEnabled(false);
  EXPECT_EQ(Drawn(), (Drawing{"Low A 1.00", "In place 1.00", "In place child 1.00", "Low B 1.00",
                              "High 1.00"}));
}

}  // namespace
