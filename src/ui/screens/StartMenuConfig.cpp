/*
 * Loads one button template per bottom-button type, each under its own field name, and hands
 * StartMenu the one it asks for while building its bar.
 */
#include "ui/screens/StartMenuConfig.h"

void StartMenuConfig::Reflect(engine::Fields<StartMenuConfig>& f) {
  f.Add("rateButtonTemplate", &StartMenuConfig::rateButtonTemplate)
      .Add("challengesButtonTemplate", &StartMenuConfig::challengesButtonTemplate)
      .Add("skinsButtonTemplate", &StartMenuConfig::skinsButtonTemplate)
      .Add("idleButtonTemplate", &StartMenuConfig::idleButtonTemplate)
      .Add("rouletteButtonTemplate", &StartMenuConfig::rouletteButtonTemplate)
      .Add("rewardButtonTemplate", &StartMenuConfig::rewardButtonTemplate);
}

ENGINE_REGISTER_CONFIG(StartMenuConfig)

const engine::Template* StartMenuConfig::TemplateFor(StartMenu::BottomButton type) const {
  switch (type) {
    case StartMenu::BottomButton::RATE:
      // The pointer leads into this config, so it is good only as long as the config lives.
      return &rateButtonTemplate;
    case StartMenu::BottomButton::CHALLENGE:
      return &challengesButtonTemplate;
    case StartMenu::BottomButton::SKINS:
      return &skinsButtonTemplate;
    case StartMenu::BottomButton::IDLE:
      return &idleButtonTemplate;
    case StartMenu::BottomButton::ROULETTE:
      return &rouletteButtonTemplate;
    case StartMenu::BottomButton::REWARD:
      return &rewardButtonTemplate;
  }
  // Reached when type holds a number that has no enumerator. Callers have to check for null, as
  // BuildBottomButtons does.
  return nullptr;
}
