#pragma once
// One screen built from its template under a UI manager's canvas, with the managers it reads
// made by hand (their own start-up left out) and every gem credit recorded.
#include <any>
#include <string>
#include <vector>

#include "core/events/ProgressionEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/GemManager.h"
#include "progression/LevelManager.h"
#include "src/ui/UiManagerFixture.h"
#include "ui/screens/ScreenAds.h"

namespace ui_test {

class ScreenTest : public UiManagerTest {
 protected:
  ScreenTest() {
    engine::GameObject* progress = engine::GameObject::Create("Progress");
    levels = progress->AddComponent<LevelManager>();
    gems = progress->AddComponent<GemManager>();
    ScreenAds::grantWithoutAdManager = true;
    levels->setEnabled(false);  // no loading queue here: the tests set the numbers
    gems->setEnabled(false);
    bus->AddListener<Events::Progression::AddGems>(
        this, [this](const Events::Progression::AddGems& e) { credited.push_back(e.count); });
  }

  ~ScreenTest() override { ScreenAds::grantWithoutAdManager = false; }

  template <class T>
  T* Build(const std::string& templatePath) {
    engine::Template original = engine::Assets::LoadTemplate(templatePath);
    EXPECT_TRUE(original) << templatePath;
    engine::GameObject* screen = engine::Instantiate(original, &canvas->transform());
    Frame();
    return screen->GetComponent<T>();
  }
  // Parts by child path, below a screen or below another part.
  template <class O>
  static engine::GameObject* Part(O* screen, const std::string& path) {
    engine::Transform* found = screen->transform().Find(path);
    return found ? &found->gameObject() : nullptr;
  }
  template <class T, class O>
  static T* PartOf(O* screen, const std::string& path) {
    engine::GameObject* part = Part(screen, path);
    return part ? part->GetComponent<T>() : nullptr;
  }
  template <class O>
  static std::string TextOf(O* screen, const std::string& path) {
    auto* text = PartOf<engine::Text>(screen, path);
    return text ? text->text : "<missing " + path + ">";
  }
  // A tap at the centre of a part, through the UI's hit testing.
  template <class O>
  void Tap(O* screen, const std::string& path) {
    auto* rect = PartOf<engine::UiRect>(screen, path);
    ASSERT_TRUE(rect) << path;
    const engine::Rect& r = rect->rect();
    engine::Vec2 p = rect->LocalToScreen({r.x + r.width / 2, r.y + r.height / 2});
    Down(p);
    Up(p);
  }

  LevelManager* levels = nullptr;
  GemManager* gems = nullptr;
  std::vector<int> credited;
};

}  // namespace ui_test
