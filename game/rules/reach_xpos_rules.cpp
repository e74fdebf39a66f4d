/*
 * Runs a level that is won by moving the player's hips to a goal. SetRules copies the settings,
 * places the marker and subscribes to the level events; the start handler then captures the hips
 * that both the progress and the win test read. Until that capture the progress is left untouched
 * and the win test returns false, though the rule modifiers still run.
 */
#include "game/rules/reach_xpos_rules.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/tween/tweens.h"
#include "game/control/player_movement.h"
#include "game/framework/event_bus.h"

namespace duvetta {

void ReachXPosRules::SetRules(RulesInfoBase* info) {
  auto* reach = dynamic_cast<ReachXPosRuleInfo*>(info);
  if (!reach) Log::Error("ReachXPosRules needs a ReachXPosRuleInfo: the goal is x = 0", this);
  const ReachXPosRuleInfo defaults;
  const ReachXPosRuleInfo& record = reach ? *reach : defaults;
  needToReachXPos = record.xPosToReach;
  gapToWin = record.gapToPosToWin;
  targetFxPrefab = record.targetPrefab;
  // Reads targetFxPrefab and needToReachXPos, so it has to come after both are assigned.
  SpawnTargetFx();
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
}

void ReachXPosRules::SpawnTargetFx() {
  GameObject* prefab = targetFxPrefab.Get();
  if (!prefab) {
    Log::Warning("ReachXPosRules: no target prefab; the goal is the line x = " + std::to_string(needToReachXPos), this);
    return;
  }
  GameObject* target = Instantiate(*prefab);
  if (!target) return;
  Transform& t = target->GetTransform();
  targetTransfrom = &t;
  Vector3 position = t.Position();
  position.x = needToReachXPos;
  t.SetPosition(position);
}

void ReachXPosRules::OnLevelStart() {
  PlayerMovementBase* movement = PlayerMovementBase::Instance();
  playerHips = movement->PlayerHips();
  if (Transform* hips = playerHips.Get()) playerStartingXPos = hips->Position().x;
}

void ReachXPosRules::OnLevelEnd() { UnsubscribeAll(); }

void ReachXPosRules::UnsubscribeAll() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
}

// The handlers capture this, so they must be gone before the object is. After a level end this is
// a second unsubscribe.
void ReachXPosRules::OnDestroy() {
  UnsubscribeAll();
  BaseLevelRules::OnDestroy();
}

void ReachXPosRules::SetLevelProgressInfo() {
  Transform* hips = playerHips.Get();
  if (!hips) return;
  float linear = 0;
  // Equal start and goal would divide by zero, so progress then stays 0. The signed quotient
  // serves both directions: start 2, goal -6 and hips at -2 give -4 / -8 = 0.5.
  if (playerStartingXPos != needToReachXPos)
    linear = Math::Clamp01((hips->Position().x - playerStartingXPos) / (needToReachXPos - playerStartingXPos));
  progress().SetLinearProgress(linear);
}

bool ReachXPosRules::CheckWinCondition() {
  Transform* hips = playerHips.Get();
  Transform* target = targetTransfrom.Get();
  if (hips) {
    const Vector3 h = hips->Position();
    // Without a marker the goal is the line x = needToReachXPos.
    const Vector3 goal = target ? target->Position() : Vector3{needToReachXPos, h.y, h.z};
    // Height is ignored, but z counts when there is a marker: hips 0.3 off in x and 0.4 off in z
    // are 0.5 away.
    const float d = std::hypot(h.x - goal.x, h.z - goal.z);
    if (d <= gapToWin) {
      progress().SetLevelInProgress(false);
      if (target) Tweens::ScaleTo(*target, Vector3{0, 0, 0}, 1);
      return true;
    }
  }
  UpdateRuleModifiers();
  return false;
}

}  // namespace duvetta
