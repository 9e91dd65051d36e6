/*
 * Checks that an AdIcon leaves either the button's image or its text showing, depending on the
 * target store. Each pass builds a new button, so one store's result cannot carry over to the
 * next.
 */
#include "monetization/AdIcon.h"

#include <gtest/gtest.h>

#include "common/RuntimeFixture.h"
#include "core/App.h"
#include "core/AppConfig.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace {

class AdIconTest : public testing_support::RuntimeTest {
 protected:
  // The static pointer must not outlive config, which is destroyed with the fixture.
  ~AdIconTest() override { App::currentConfig = nullptr; }
  AppConfig config;
};

TEST_F(AdIconTest, GooglePlayShowsTheTextAndOtherStoresTheIcon) {
  for (App::Store store : {App::Store::GOOGLE_PLAY, App::Store::APP_STORE, App::Store::UNDEFINED}) {
    config.targetStore = store;
    App::currentConfig = &config;
    engine::GameObject* button = engine::GameObject::Create("Button");
    auto* image = button->AddComponent<engine::Image>();
    engine::GameObject* text = engine::GameObject::Create("Text");
    text->transform().SetParent(&button->transform());
    // Added once the store, image and text are all in place.
    button->AddComponent<AdIcon>();
    Step();
    const bool icon = store != App::Store::GOOGLE_PLAY;
    EXPECT_EQ(image->enabled(), icon) << static_cast<int>(store);
    EXPECT_EQ(text->activeSelf(), !icon) << static_cast<int>(store);
  }
}

}  // namespace
