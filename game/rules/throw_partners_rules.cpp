/*
 * Decides a level by which of the characters captured at its start have failed. The start handler
 * rebuilds the list and the health reference, and the win test and the progress both walk that
 * list without changing it.
 */
#include "game/rules/throw_partners_rules.h"

#include "game/characters/body_parts.h"
#include "game/characters/character.h"
#include "game/framework/event_bus.h"

namespace duvetta {

void ThrowPartnersRules::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
}

void ThrowPartnersRules::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  BaseLevelRules::OnDestroy();
}

void ThrowPartnersRules::OnLevelStart() {
  charactersOnLevel.clear();
  for (Character* c : FindObjectsOfType<Character>())
    if (c->IsActiveAndEnabled()) charactersOnLevel.push_back(c);
  partnersHealthController = Character::GetHealthController();
  // Stays 0 without a controller, which also keeps the progress from dividing by it.
  partnersMaxHealth = partnersHealthController ? float(partnersHealthController->MaxHealth()) : 0.0f;
}

bool ThrowPartnersRules::CheckWinCondition() {
  int failedOthers = 0;
  Character* player = nullptr;
  for (const Handle<Character>& handle : charactersOnLevel) {
    Character* c = handle.Get();
    if (!c) continue;
    if (c->IsPlayer()) {
      if (!player) player = c;
    } else if (c->Failed()) {
      ++failedOthers;
    }
  }
  // The 1 stands for the player: with three others the size is 4 and all three must have failed.
  // An empty list gives 0 against 1, so nothing is won before the capture.
  if (int(charactersOnLevel.size()) != failedOthers + 1) {
    UpdateRuleModifiers();
    return false;
  }
  return player && player->IsInWinTrigger();
}

void ThrowPartnersRules::SetLevelProgressInfo() {
  int othersIn = 0;
  for (const Handle<Character>& handle : charactersOnLevel) {
    Character* c = handle.Get();
    if (c && !c->IsPlayer() && !c->Failed()) ++othersIn;
  }
  // Without a usable maximum this is 0 and holds the progress at 0 or below. With health 40 of 100
  // and three others in, min(0.6, 0.7) gives 0.6.
  float health = partnersHealthController && partnersMaxHealth > 0
                     ? 1 - float(partnersHealthController->CurrentHealth()) / partnersMaxHealth
                     : 0.0f;
  float count = 1 - 0.1f * float(othersIn);
  progress().SetLinearProgress(std::min(health, count));
}

}  // namespace duvetta
