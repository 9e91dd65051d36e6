/*
 * Starts a loading screen on a bare UI rectangle and checks that it stretches over its parent and
 * that its version label is filled in, switched on and kept clear of the bottom inset. The label
 * begins inactive in both tests, so it is the screen's start, during Step, that has to activate
 * it.
 */
#include "core/LoadingUi.h"

#include "common/RuntimeFixture.h"
#include "core/App.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "ui/framework/SafeAreaUiElement.h"

using engine::GameObject;

namespace {

using LoadingUiTest = testing_support::RuntimeTest;

TEST_F(LoadingUiTest, FillsItsParentAndShowsTheVersion) {
  GameObject* screen = GameObject::Create("LoadingScreen");
  auto* rect = screen->AddComponent<engine::UiRect>();
  // A size other than zero, so that the stretch to the parent's edges is visible as a change.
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

// The label sits on the bottom edge: a home bar pushes it up by the inset less the margin.
TEST_F(LoadingUiTest, TheVersionStaysAboveTheHomeBar) {
  engine::Screen::SetInsets({0, 0, 0, 60});
  GameObject* screen = GameObject::Create("LoadingScreen");
  screen->AddComponent<engine::UiRect>();
  GameObject* version = GameObject::Create("Version");
  version->transform().SetParent(&screen->transform());
  auto* rect = version->AddComponent<engine::UiRect>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 0};
  rect->anchoredPosition = {0, 40};
  version->AddComponent<engine::Text>();
  version->AddComponent<SafeAreaUiElement>();
  // The safe area element sits on the inactive label too, so it can only shift the label once the
  // screen has activated it.
  version->SetActive(false);
  screen->AddComponent<LoadingUi>();
  Step();
  // The insets are static and would leak into other tests. The label has already been moved, so
  // its position can still be checked.
  engine::Screen::SetInsets({});
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 40 + 60 - SafeAreaUiElement::NOTCHED_MARGIN_OFFSET);
  EXPECT_TRUE(version->activeSelf());
}

}  // namespace
