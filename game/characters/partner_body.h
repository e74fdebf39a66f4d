// The enemy bots' fighting: the partner chain targets that follow the
// player's bones, and the partner behaviour added to every bot at set-up.
//
// StartAttacks (on LEVEL_START) starts two routines on the bot: two seconds
// later the attack set-up builds one record per chain type (scaling the chain
// bones' masses) and starts three attack loops (arms, legs, hips and head);
// the big-jump loop starts at the same time. Each loop flings a chain at its
// target by changing the bones' velocities; a damaged bot waits longer and
// hits softer (health factors bounded below by BalanceConfigSO). Failure and
// the level's end stop every routine; after a lost level the bot's bones are
// put to sleep three seconds later. Routines are hosted by the component, so
// they end with it. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/render/animation.h"
#include "game/characters/body_parts.h"
#include "game/characters/limbs.h"
#include "game/data/partner_params.h"

namespace duvetta {

// A point the bots aim one chain type at; its ParentConstraint has one source.
class PartnerBodyChainTarget : public Component {
 public:
  static void Describe(TypeBuilder<PartnerBodyChainTarget>& t);
  // Makes the target follow targetPlayerBone (replaces the constraint's first source).
  void SetPlayerBone(Transform* targetPlayerBone);

  eBonesChain type = eBonesChain::l_arm;
};

class PartnerBodyController : public Component {
 public:
  // One chain with its attack parameters and its target.
  class ChainAndParams {
   public:
    ChainAndParams(const AttackParamsForChain& attackParams, ChainController* owner, size_t chainIndex, Transform* target)
        : attackParams_(attackParams), owner_(owner), chainIndex_(chainIndex), target_(target) {}
    const AttackParamsForChain& attackParams() const { return attackParams_; }
    // The chain inside the bot's ChainController (null once that is gone).
    const LimbsChain* chain() const;
    Transform* target() const { return target_.Get(); }

   private:
    AttackParamsForChain attackParams_;
    Handle<ChainController> owner_;
    size_t chainIndex_;
    Handle<Transform> target_;
  };

  static void Describe(TypeBuilder<PartnerBodyController>& t);
  static constexpr float kStartDelay = 2;       // seconds from StartAttacks to the first loop step
  static constexpr float kBigJumpPause = 1.5f;  // seconds after each big jump
  static constexpr float kBigJumpHeight = 10;   // units above the aim
  static constexpr float kSleepDelayAfterFail = 3;
  static constexpr float kSleepThresholdFactor = 50;

  void Init(HealthControllerPtr healthController, const PartnerParams& attacksConfig);
  void StartAttacks();

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  bool Failed() const { return _failed; }
  void SetFailed(bool failed) { _failed = failed; }

  // Delay and force factors of the current health: h, bounded below by the minimums.
  float DelayFactor() const;
  float ForceFactor() const;
  // An attack loop's draw: the main chain above 0.5, the alternate one otherwise.
  static bool PicksMainChain(float roll) { return roll > 0.5f; }
  // A big jump's draw: the left side from 0.5 on.
  static bool BigJumpGoesLeft(float roll) { return roll >= 0.5f; }
  // Changes the velocity of each bone towards point by strength x forcePortion.
  static void PushChain(const LimbsChain& chain, Vector3 point, float strength);

  PartnerParams attackParamsSO;
  const std::vector<ChainAndParams>& ChainsForBigJump() const { return chainsForBigJumpList; }
  const std::optional<ChainAndParams>& Chain(eBonesChain type) const { return chainRecords[size_t(type)]; }

 private:
  Routine SetupAttacks();
  Routine AttackLoop(eBonesChain mainChain, eBonesChain alternateChain);
  Routine BigJumps();
  void OnLevelDone();
  void OnLevelFail();
  void PutBodiesToSleep();

  Handle<ChainController> _chainController;
  std::vector<Handle<PartnerBodyChainTarget>> _chainsTargets;
  HealthControllerPtr _healthController;
  std::vector<ChainAndParams> chainsForBigJumpList;
  // lArmChain, rArmChain, lLegChain, rLegChain, hipsChain, headChain, by eBonesChain value.
  std::optional<ChainAndParams> chainRecords[6];
  float _minAttackDelayMultiplayer = 0.5f;
  float _minAttackForceMultiplayer = 0.5f;
  bool _failed = false;
};

}  // namespace duvetta
