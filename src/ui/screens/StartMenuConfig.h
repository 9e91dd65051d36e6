#pragma once
// The start menu's bottom-button templates, one per button type, in the type's order.
#include "engine/assets/ConfigAsset.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeRegistry.h"
#include "ui/screens/StartMenu.h"

class StartMenuConfig : public engine::ConfigAsset {
  ENGINE_CONFIG(StartMenuConfig)
 public:
  engine::Template rateButtonTemplate;
  engine::Template challengesButtonTemplate;
  engine::Template skinsButtonTemplate;
  engine::Template idleButtonTemplate;
  engine::Template rouletteButtonTemplate;
  engine::Template rewardButtonTemplate;

  static void Reflect(engine::Fields<StartMenuConfig>& f);
  // The template of a type; null for a value outside the enumeration.
  const engine::Template* TemplateFor(StartMenu::BottomButton type) const;
};
