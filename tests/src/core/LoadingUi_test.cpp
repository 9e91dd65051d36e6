#include "core/LoadingUi.h"

#include "common/RuntimeFixture.h"
#include "core/App.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

using engine::GameObject;

namespace {

using LoadingUiTest = testing_support::RuntimeTest;

TEST_F(LoadingUiTest, FillsItsParentAndShowsTheVersion) {
  GameObject* screen = GameObject::Create("LoadingScreen");
  auto* rect = screen->AddComponent<engine::UiRect>();
  rect->sizeDelta = {100, 50};
  GameObject* version = GameObject::Create("Version");
  version->transform().SetParent(&screen->transform());
  auto* text = version->AddComponent<engine::Text>();
  version->SetActive(false);
  screen->AddComponent<LoadingUi>();
  Step();
  EXPECT_EQ(rect->anchorMin, (engine::Vec2{0, 0}));
  EXPECT_EQ(rect->anchorMax, (engine::Vec2{1, 1}));
  EXPECT_EQ(rect->sizeDelta, (engine::Vec2{0, 0}));
  EXPECT_TRUE(version->activeSelf());
  EXPECT_EQ(text->text, App::GetVersion());
  EXPECT_FALSE(text->text.empty());
}

}  // namespace
