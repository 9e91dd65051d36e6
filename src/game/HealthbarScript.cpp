/*
 * Shows a fighter's health as a bar and refills bar and health together over time. SetHealthBar
 * draws the current share and starts Recover, which waits, then raises the fill step by step and
 * writes health back from it. Update does a separate job for the leader alone: it shows the bar
 * while he fights and hides it afterwards, unless a recovery is still running and will hide it
 * itself.
 */
#include "game/HealthbarScript.h"

#include "engine/render/Silhouette.h"
#include "game/FightScript.h"
#include "game/Labels.h"
#include "game/PlayerMovement.h"

ENGINE_REGISTER_COMPONENT(HealthbarScript)

void HealthbarScript::Reflect(engine::Fields<HealthbarScript>& f) {
  f.Add("fightScript", &HealthbarScript::fightScript)
      .Add("healthbar", &HealthbarScript::healthbar)
      .Add("healthbarCanvas", &HealthbarScript::healthbarCanvas)
      .Add("timeAfterHitToRecovery", &HealthbarScript::timeAfterHitToRecovery)
      .Add("recoveryStep", &HealthbarScript::recoveryStep)
      .Add("recoveryStepTime", &HealthbarScript::recoveryStepTime);
}

// A bar that shows is never hidden behind a house: it draws through it.
void HealthbarScript::ShowBar(bool shown) {
  if (!healthbarCanvas) return;
  healthbarCanvas->SetActive(shown);
  if (shown && !healthbarCanvas->GetComponent<engine::Silhouette>()) {
    healthbarCanvas->AddComponent<engine::Silhouette>()->alpha = 0.8f;
  }
  shown_ = shown;
}

// The leader's bar shows for as long as he fights, not only from the first blow he takes, so the
// player sees how he fares from the start.
void HealthbarScript::Update() {
  if (!fightScript || !fightScript->gameObject()->CompareTag(Tags::PLAYER)) return;
  auto* movement = fightScript->GetComponent<PlayerMovement>();
  bool fighting = movement && (movement->isInFight || movement->destroyableBuilding);
  // A recovery that ends in mid-fight hides the bar and clears shown_, so the next Update shows it
  // again here.
  if (fighting && !shown_) {
    ShowBar(true);
    Labels::SetFill(healthbar.get(), static_cast<float>(fightScript->health) /
                                         static_cast<float>(std::max(1, fightScript->maxHealth)));
    shownForFight_ = true;
  } else if (!fighting && shownForFight_ && !recovery.running()) {
    ShowBar(false);
    shownForFight_ = false;
  }
}

void HealthbarScript::Start() {
  Labels::SetFill(healthbar.get(), 1);
  ShowBar(false);
}

void HealthbarScript::SetHealthBar() {
  if (!fightScript) return;
  ShowBar(true);
  Labels::SetFill(healthbar.get(), static_cast<float>(fightScript->health) /
                                       static_cast<float>(std::max(1, fightScript->maxHealth)));
  // The old recovery stops first, so each hit starts the pause anew and two routines never raise
  // the fill together.
  StopRoutine(recovery);
  recovery = StartRoutine(Recover());
}

engine::Routine HealthbarScript::Recover() {
  co_await engine::WaitForSeconds{timeAfterHitToRecovery};
  while (healthbar && Labels::Fill(healthbar.get()) < 1) {
    float fill = std::min(1.0f, Labels::Fill(healthbar.get()) + recoveryStep);
    Labels::SetFill(healthbar.get(), fill);
    if (fightScript) {
      // Health follows the bar, cut to a whole number: with maxHealth 50, a fill of 0.55 gives 27.
      fightScript->health = static_cast<int>(fill * static_cast<float>(fightScript->maxHealth));
    }
    co_await engine::WaitForSeconds{recoveryStepTime};
  }
  ShowBar(false);
}
