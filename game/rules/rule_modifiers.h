// The three rule modifiers.
//
// BedGettingSmallerRuleModifier narrows the bed with the level's progress:
// every running physics step without a win it asks the bed for
// 1 + p x (minBedScale - 1) of its width, p the progress clamped to 0..1.
//
// PartnersJumpsToBedRuleModifier keeps sending partners onto the bed from
// LEVEL_START to the first level end: one at a time, each placed around the
// bed joint with its lose colliders off, set up as an enemy bot, then thrown
// in a jump tween onto the bed after a random wait; its colliders come back
// when the jump completes (also after the level has ended). The next partner
// is placed jumpDuration seconds after the jump starts.
//
// PropsOnBedRuleModifier strews props on the bed once, when the shared data
// arrives, with the clean-the-bed spawning steps under "Objects on bed"; their
// ObjectOnBedToClean components are switched off, so no rule counts them.
#pragma once

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/data/level_rules.h"
#include "game/data/partner_params.h"
#include "game/data/rules_info.h"

namespace duvetta {

class CleanBedFromObjectsConfig;

class BedGettingSmallerRuleModifier : public RuleModifierOf<BedGettingSmallerRuleInfo> {
 public:
  void SetRules(RuleModifierInfoBase* info) override;
  void UpdateModifier() override;

  float minBedScale = 0.5f;
};

class PartnersJumpsToBedRuleModifier : public RuleModifierOf<PartnersJumpsToBedRuleInfo> {
 public:
  void OnEnable() override;
  void OnDestroy() override;

  void SetRules(RuleModifierInfoBase* info) override;
  void UpdateModifier() override {}

  bool JumpsRunning() const { return jumps.IsRunning(); }

  float spawnDistance = 3;
  float spawnY = 0;
  float targetY = 1;
  float jumpForce = 1;
  float jumpDuration = 2;
  float targetRandomness = 0.5f;
  Vector2 waitBeforeJumpRange{2, 4};
  PartnerParams jumpingPartnerConfig;

 private:
  void OnLevelStart();
  void OnLevelEnd();
  Routine Jumps();

  float _waitBeforeJump = 0;  // seconds of the current wait before a jump
  float _waitAfterJump = 0;   // seconds of the wait after a jump (jumpDuration at level start)
  RoutineHandle jumps;
};

class PropsOnBedRuleModifier : public RuleModifierOf<PropsOnBedRuleInfo> {
 public:
  static void Describe(TypeBuilder<PropsOnBedRuleModifier>& t);

  void OnInit() override;

  void SetRules(RuleModifierInfoBase* info) override;
  void UpdateModifier() override {}

  CleanBedFromObjectsConfig* config = nullptr;
  PropsOnBedRuleInfo* rulesInfo = nullptr;  // the level configuration's record (lives for the run)
};

}  // namespace duvetta
