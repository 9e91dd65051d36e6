#include "game/HealthbarScript.h"

#include "game/FightScript.h"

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
  if (healthbar) healthbar->setFillAmount(1);
  ShowBar(false);
}

void HealthbarScript::SetHealthBar() {
  if (!fightScript || !healthbar) return;
  ShowBar(true);
  healthbar->setFillAmount(static_cast<float>(fightScript->health) /
                           static_cast<float>(std::max(1, fightScript->maxHealth)));
  StopRoutine(recovery);
  recovery = StartRoutine(Recover());
}

engine::Routine HealthbarScript::Recover() {
  co_await engine::WaitForSeconds{timeAfterHitToRecovery};
  while (healthbar && healthbar->fillAmount() < 1) {
    float fill = std::min(1.0f, healthbar->fillAmount() + recoveryStep);
    healthbar->setFillAmount(fill);
    if (fightScript) {
      fightScript->health = static_cast<int>(fill * static_cast<float>(fightScript->maxHealth));
    }
    co_await engine::WaitForSeconds{recoveryStepTime};
  }
  ShowBar(false);
}
