// Every shipped screen, laid out on each phone shape: no text runs wider than its own box, and no
// label runs past the button it sits on.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Phones.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ui/ScreenFixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Phone;

class ScreenLayoutTest : public ui_test::ScreenTest, public testing::WithParamInterface<Phone> {
 protected:
  void SetUp() override {
    engine::Screen::Set(GetParam().width, GetParam().height, 420);
    // As the game scene's canvas.
    auto* root = canvas->GetComponent<engine::UiRoot>();
    root->referenceResolution = {576, 1280};
    root->matchWidthOrHeight = 0.5f;
  }

  // Every template below assets/ui, by its asset path.
  static std::vector<std::string> ShippedScreens() {
    std::vector<std::string> paths;
    fs::path ui = fs::path(GAME_ASSETS_DIR) / "ui";
    for (const auto& entry : fs::recursive_directory_iterator(ui)) {
      if (entry.path().extension() != ".json") continue;
      fs::path relative = fs::relative(entry.path(), GAME_ASSETS_DIR);
      paths.push_back(relative.replace_extension().generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  // The width a text's ink takes, in screen pixels, at the size it is drawn in its box.
  static float InkWidth(const engine::Text& text, const engine::UiRect& box) {
    const engine::Rect& r = box.rect();
    float size = text.SizeFor(r);
    float measured = text.MeasuredWidth(size, text.wrap ? r.width : 1e9f);
    return measured * box.ScreenBounds().width / r.width;
  }

  static const engine::UiRect* ButtonAround(const engine::GameObject& label) {
    for (engine::Transform* t = label.transform().parent(); t; t = t->parent()) {
      if (t->gameObject().GetComponent<engine::Button>()) {
        return t->gameObject().GetComponent<engine::UiRect>();
      }
    }
    return nullptr;
  }

  // Names what does not fit in one screen, all of its parts shown.
  std::vector<std::string> Overflows(const std::string& path) {
    engine::Template original = engine::Assets::LoadTemplate(path);
    if (!original) return {path + ": does not load"};
    engine::GameObject* screen = engine::Instantiate(original, &canvas->transform());
    for (engine::Transform* t : screen->GetComponentsInChildren<engine::Transform>(true)) {
      t->gameObject().SetActive(true);
    }
    Frame();
    Frame();
    std::vector<std::string> faults;
    for (engine::Text* text : screen->GetComponentsInChildren<engine::Text>()) {
      auto* box = text->GetComponent<engine::UiRect>();
      if (text->text.empty() || !box || box->rect().width <= 0) continue;
      if (box->ScreenBounds().width <= 0) continue;  // scaled away by an animation
      float ink = InkWidth(*text, *box);
      std::string where = path + " \"" + text->text + "\"";
      if (ink > box->ScreenBounds().width + 0.5f) {
        faults.push_back(where + " is " + std::to_string(ink) + " px in a box of " +
                         std::to_string(box->ScreenBounds().width));
      }
      const engine::UiRect* button = ButtonAround(*text->gameObject());
      if (button && button->ScreenBounds().width > 0 && ink > button->ScreenBounds().width) {
        faults.push_back(where + " is " + std::to_string(ink) + " px on a button of " +
                         std::to_string(button->ScreenBounds().width));
      }
    }
    engine::Destroy(*screen);
    Frame();
    return faults;
  }
};

TEST_P(ScreenLayoutTest, EveryLabelFitsItsBoxAndItsButton) {
  std::vector<std::string> screens = ShippedScreens();
  ASSERT_FALSE(screens.empty());
  for (const std::string& path : screens) {
    for (const std::string& fault : Overflows(path)) ADD_FAILURE() << fault;
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenLayoutTest, testing::ValuesIn(testing_support::kPhones),
                         testing_support::PhoneName);

}  // namespace
