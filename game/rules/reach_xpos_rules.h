// The reach-position rule: the player, still jointed to the bed, wins by
// dragging its hips to a target marker placed at the level's goal x.
//
// SetRules takes the goal, the win distance and the marker template, places
// the marker (the template's own y and z, x moved to the goal) and subscribes
// to LEVEL_START (the hips and their starting x are taken) and to LEVEL_DONE /
// LEVEL_FAIL (all three subscriptions end there). Progress is the hips'
// advance along world x from the start towards the goal, clamped to 0..1; the
// win needs the hips within gapToWin of the marker in the horizontal plane,
// and then shrinks the marker to nothing over one second.
#pragma once

#include "game/data/level_rules.h"

namespace duvetta {

class ReachXPosRules : public LevelRulesOf<ReachXPosProgressInfo, ReachXPosRuleInfo> {
 public:
  void OnDestroy() override;

  bool CheckWinCondition() override;
  void SetLevelProgressInfo() override;
  void SetRules(RulesInfoBase* info) override;

  // Places the marker at the goal x (keeps it in targetTransfrom).
  void SpawnTargetFx();

  Handle<GameObject> targetFxPrefab;
  float needToReachXPos = 0;
  float gapToWin = 0;
  float playerStartingXPos = 0;
  Handle<Transform> playerHips;
  Handle<Transform> targetTransfrom;

 private:
  void OnLevelStart();
  void OnLevelEnd();
  void UnsubscribeAll();
};

}  // namespace duvetta
