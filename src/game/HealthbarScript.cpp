/*
 * Shows the remaining health whenever SetHealthBar runs and restarts a delayed recovery. The
 * recovery routine then raises the bar step by step and writes health back from the fill, so
 * during recovery the bar drives the fighter's health. Once the fill reaches 1 the canvas is
 * hidden again.
 */
#include "game/HealthbarScript.h"

#include "game/FightScript.h"
#include "game/Labels.h"

ENGINE_REGISTER_COMPONENT(HealthbarScript)

void HealthbarScript::Reflect(engine::Fields<HealthbarScript>& f) {
  f.Add("fightScript", &HealthbarScript::fightScript)
      .Add("healthbar", &HealthbarScript::healthbar)
      .Add("healthbarCanvas", &HealthbarScript::healthbarCanvas)
      .Add("timeAfterHitToRecovery", &HealthbarScript::timeAfterHitToRecovery)
      .Add("recoveryStep", &HealthbarScript::recoveryStep)
      .Add("recoveryStepTime", &HealthbarScript::recoveryStepTime);
}

void HealthbarScript::ShowBar(bool shown) {
  if (healthbarCanvas) healthbarCanvas->SetActive(shown);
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
  // The earlier recovery is dropped first, so a new hit restarts the full pause and two routines
  // never raise the same bar.
  StopRoutine(recovery);
  recovery = StartRoutine(Recover());
}

engine::Routine HealthbarScript::Recover() {
  co_await engine::WaitForSeconds{timeAfterHitToRecovery};
  while (healthbar && Labels::Fill(healthbar.get()) < 1) {
    float fill = std::min(1.0f, Labels::Fill(healthbar.get()) + recoveryStep);
    Labels::SetFill(healthbar.get(), fill);
    if (fightScript) {
      // The cast drops the fraction: a fill of 0.55 with maxHealth 10 gives 5.
      fightScript->health = static_cast<int>(fill * static_cast<float>(fightScript->maxHealth));
    }
    co_await engine::WaitForSeconds{recoveryStepTime};
  }
  ShowBar(false);
}
