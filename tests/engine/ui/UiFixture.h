#pragma once
// A runtime with the tween and UI systems, a screen at the reference resolution, and helpers to
// build elements and drive the pointer (screen pixels, bottom-left origin).
#include <string>

#include "common/RuntimeFixture.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"

namespace testing_support {

class UiTest : public RuntimeTest {
 protected:
  UiTest() {
    engine::Screen::Set(576, 1280, 326);
    engine::Screen::SetTopInset(0);
    engine::Input::Reset();
  }
  ~UiTest() override {
    engine::Screen::Set(576, 1280, 326);
    engine::Input::Reset();
  }

  engine::GameObject* Root(const std::string& name = "Canvas", int sortOrder = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->AddComponent<engine::UiRect>();
    auto* root = go->AddComponent<engine::UiRoot>();
    root->sortOrder = sortOrder;
    return go;
  }
  // An element with a plain image, centred by default.
  engine::GameObject* Element(engine::GameObject* parent, const std::string& name,
                              engine::Vec2 size = {100, 100}, engine::Vec2 position = {0, 0}) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    auto* rect = go->AddComponent<engine::UiRect>();
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    go->AddComponent<engine::Image>();
    return go;
  }
  engine::UiRect& RectOf(engine::GameObject* go) { return *go->GetComponent<engine::UiRect>(); }

  // One frame with the given pointer events fed before it.
  void Frame() {
    engine::Input::BeginFrame();
    Step(1, 1.0f / 60.0f);
  }
  void Down(engine::Vec2 p) {
    engine::Input::FeedPointerDown(p);
    Frame();
  }
  void Move(engine::Vec2 p) {
    engine::Input::FeedPointerMove(p);
    Frame();
  }
  void Up(engine::Vec2 p) {
    engine::Input::FeedPointerUp(p);
    Frame();
  }

  engine::TweenSystem tweens;
  engine::UiSystem ui;
};

}  // namespace testing_support
