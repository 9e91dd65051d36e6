#include <vector>

#include "common/RuntimeFixture.h"
#include "engine/core/GameObject.h"

using namespace engine;
using testing_support::RuntimeTest;

namespace {

class Shape : public Component {
  ENGINE_COMPONENT(Shape)
};
class Box : public Shape {
  ENGINE_COMPONENT(Box)
};
class Sphere : public Shape {
  ENGINE_COMPONENT(Sphere)
};
// An interface beside Component, so that its part of the object lies away from the start.
struct Tappable {
  virtual ~Tappable() = default;
  int taps = 0;
};
class Button : public Component, public Tappable {
  ENGINE_COMPONENT(Button)
};

class ComponentLookup : public RuntimeTest {};

TEST_F(ComponentLookup, FindsByBaseAndInterfaceAsACastWould) {
  GameObject* a = GameObject::Create("a");
  Sphere* sphere = a->AddComponent<Sphere>();
  Button* button = a->AddComponent<Button>();
  Box* box = a->AddComponent<Box>();
  // Each type asked for twice: the second answer comes from what the first one learnt.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(a->GetComponent<Box>(), box);
    EXPECT_EQ(a->GetComponent<Shape>(), sphere);  // the first of the kind, in order of addition
    EXPECT_EQ(a->GetComponent<Tappable>(), static_cast<Tappable*>(button));
    EXPECT_NE(static_cast<void*>(a->GetComponent<Tappable>()), static_cast<void*>(button));
    std::vector<Shape*> shapes;
    a->GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{sphere, box}));
  }
  GameObject* b = GameObject::Create("b");
  b->AddComponent<Box>();
  EXPECT_EQ(b->GetComponent<Sphere>(), nullptr);
  EXPECT_EQ(b->GetComponent<Tappable>(), nullptr);
  a->transform().SetParent(&b->transform(), false);
  EXPECT_EQ(b->GetComponentsInChildren<Tappable>(), (std::vector<Tappable*>{button}));
  EXPECT_EQ(b->GetComponentsInChildren<Shape>().size(), 3u);
  a->GetComponent<Tappable>()->taps = 2;
  EXPECT_EQ(button->taps, 2);
}

}  // namespace
