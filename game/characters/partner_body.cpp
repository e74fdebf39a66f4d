/*
 * Makes a bot fling its limb chains at targets that follow the player's bones. LEVEL_START
 * launches the set-up and the big-jump routine; the set-up resolves target, chain and parameters
 * for each chain type into chainRecords, which the attack loops and the big jumps then read.
 * PushChain does the actual pushing for both, with a strength scaled by the bot's health. Init and
 * Start must have run before the attacks begin, as they supply the configuration, the health, the
 * chain controller and the targets.
 */
#include "game/characters/partner_body.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/data/enum_name.h"
#include "game/framework/delay_action.h"
#include "game/framework/event_bus.h"

namespace duvetta {

namespace {

constexpr eBonesChain kChainOrder[6] = {eBonesChain::l_arm, eBonesChain::r_arm, eBonesChain::l_leg,
                                        eBonesChain::r_leg, eBonesChain::hips,  eBonesChain::head};

}  // namespace

// --- chain targets ------------------------------------------------------------------

void PartnerBodyChainTarget::Describe(TypeBuilder<PartnerBodyChainTarget>& t) {
  t.Field("type", &PartnerBodyChainTarget::type);
}

void PartnerBodyChainTarget::SetPlayerBone(Transform* targetPlayerBone) {
  ParentConstraint* constraint = GetComponent<ParentConstraint>();
  if (!constraint) {
    Log::Error("Partner chain target " + GetGameObject().Name() + " has no ParentConstraint", this);
    return;
  }
  // The old source goes first; otherwise the target would be blended between the previous bone and
  // the new one.
  if (constraint->SourceCount() > 0) constraint->RemoveSource(0);
  ConstraintSource source;
  source.sourceTransform = targetPlayerBone;
  source.weight = 1;
  constraint->AddSource(source);
}

// --- the partner behaviour ------------------------------------------------------------

const LimbsChain* PartnerBodyController::ChainAndParams::chain() const {
  // The chain is found by index at each call, so a record holds no pointer into the chains array
  // that a reallocation could leave dangling. An index past the end gives null.
  ChainController* owner = owner_.Get();
  return owner && chainIndex_ < owner->chains().size() ? &owner->chains()[chainIndex_] : nullptr;
}

void PartnerBodyController::Describe(TypeBuilder<PartnerBodyController>& t) {
  t.Field("attackParamsSO", &PartnerBodyController::attackParamsSO);
}

void PartnerBodyController::Init(HealthControllerPtr healthController, const PartnerParams& attacksConfig) {
  _healthController = std::move(healthController);
  attackParamsSO = attacksConfig;
}

void PartnerBodyController::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelFail(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelDone(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { StartAttacks(); });
}

void PartnerBodyController::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
}

void PartnerBodyController::Start() {
  _chainController = GetComponent<ChainController>();
  _chainsTargets.clear();
  // The search covers the scene, not just this bot, so bots share the same targets. Targets
  // created after Start are not seen.
  for (PartnerBodyChainTarget* target : FindObjectsOfType<PartnerBodyChainTarget>()) _chainsTargets.push_back(target);
  if (BalanceConfigSO* balance = BalanceConfigSO::Instance()) {
    _minAttackDelayMultiplayer = balance->MinMultiplayerOfAttackDelay();
    _minAttackForceMultiplayer = balance->MinMultiplayerOfAttackForce();
  }
}

void PartnerBodyController::StartAttacks() {
  StartRoutine(SetupAttacks());
  StartRoutine(BigJumps());
}

// With a minimum of 0.5, health 0.8 gives 0.8 and health 0.2 gives 0.5. The result is used as a
// divisor, so the minimum must stay above zero. Without a health controller the bot acts as
// unhurt.
float PartnerBodyController::DelayFactor() const {
  float h = _healthController ? _healthController->NormalizedHealth() : 1;
  return h > _minAttackDelayMultiplayer ? h : _minAttackDelayMultiplayer;
}

float PartnerBodyController::ForceFactor() const {
  float h = _healthController ? _healthController->NormalizedHealth() : 1;
  return h > _minAttackForceMultiplayer ? h : _minAttackForceMultiplayer;
}

void PartnerBodyController::PushChain(const LimbsChain& chain, Vector3 point, float strength) {
  for (const CharacterBone& bone : chain.chain) {
    Rigidbody* body = bone.bone.Get();
    if (!body) continue;
    // The direction is taken per bone, so the bones of a chain converge on the point instead of
    // moving in parallel.
    Vector3 direction = (point - body->Position()).Normalized();
    // VelocityChange ignores mass, so PartnerMassScale does not slow the fling itself. Strength 8
    // with a forcePortion of 0.25 adds a speed of 2.
    body->AddForce(direction * (strength * bone.forcePortion), ForceMode::VelocityChange);
  }
}

Routine PartnerBodyController::SetupAttacks() {
  co_await WaitForSeconds(kStartDelay);
  ChainController* chains = _chainController.Get();
  PartnerConfigSO* config = attackParamsSO.PartnerConfig();
  if (!chains || !config) {
    Log::Error(GetGameObject().Name() + (chains ? " has no attack configuration" : " has no ChainController") +
                   ": it does not attack",
               this);
    co_return;
  }
  // Everything is looked up first, so an authoring error leaves the bot untouched.
  Transform* targets[6] = {};
  // These arrays and chainRecords are indexed by the enum's value, so the six chain types must
  // have the values 0 to 5.
  size_t chainIndexes[6] = {};
  const AttackParamsForChain* params[6] = {};
  for (eBonesChain type : kChainOrder) {
    const size_t i = size_t(type);
    for (const Handle<PartnerBodyChainTarget>& target : _chainsTargets)
      if (target && target->type == type) {
        targets[i] = &target->GetTransform();
        break;
      }
    // The chain count stands for "not found", as no valid index can equal it; the check below
    // tests for it.
    chainIndexes[i] = chains->chains().size();
    for (size_t c = 0; c < chains->chains().size(); ++c)
      if (chains->chains()[c].chainType == type) {
        chainIndexes[i] = c;
        break;
      }
    params[i] = config->GetParams(type);
    const char* missing = !targets[i]                                  ? "no partner chain target"
                          : chainIndexes[i] == chains->chains().size() ? "no limbs chain"
                          : !params[i]                                 ? "no attack parameters"
                                                                       : nullptr;
    if (missing) {
      Log::Error(GetGameObject().Name() + ": " + missing + " for chain type " + EnumName(type) + ": it does not attack",
                 this);
      co_return;
    }
  }
  // Reached only when all six types resolved. The scale multiplies the current mass, so a second
  // run on the same bot would compound it.
  for (eBonesChain type : kChainOrder) {
    const size_t i = size_t(type);
    for (const CharacterBone& bone : chains->chains()[chainIndexes[i]].chain)
      if (Rigidbody* body = bone.bone.Get()) body->SetMass(body->Mass() * attackParamsSO.PartnerMassScale());
    chainRecords[i].emplace(*params[i], chains, chainIndexes[i], targets[i]);
  }
  // Hips and head take places 0 and 1 for good; BigJumps replaces only what follows them.
  chainsForBigJumpList.push_back(*chainRecords[size_t(eBonesChain::hips)]);
  chainsForBigJumpList.push_back(*chainRecords[size_t(eBonesChain::head)]);
  StartRoutine(AttackLoop(eBonesChain::l_arm, eBonesChain::r_arm));
  StartRoutine(AttackLoop(eBonesChain::l_leg, eBonesChain::r_leg));
  StartRoutine(AttackLoop(eBonesChain::hips, eBonesChain::head));
}

Routine PartnerBodyController::AttackLoop(eBonesChain mainChain, eBonesChain alternateChain) {
  for (;;) {
    // The choice is made before the wait, so the delay, the force range and the chain pushed all
    // belong to the same record.
    const ChainAndParams* current = &*chainRecords[size_t(mainChain)];
    if (chainRecords[size_t(alternateChain)] && !PicksMainChain(Random::Value()))
      current = &*chainRecords[size_t(alternateChain)];
    const AttackParamsForChain& p = current->attackParams();
    // Dividing by the factor lengthens the wait: a drawn delay of 2 seconds at factor 0.5 becomes
    // 4 seconds.
    co_await WaitForSeconds(Random::Range(p.attackDelay.x, p.attackDelay.y) / DelayFactor());
    // Checked after the wait, so a bot marked as failed in the meantime ends its loop without one
    // more push.
    if (_failed) co_return;
    float strength = Random::Range(p.forceRange.x, p.forceRange.y) * ForceFactor();
    const LimbsChain* chain = current->chain();
    Transform* target = current->target();
    if (chain && target) PushChain(*chain, target->Position(), strength);
  }
}

Routine PartnerBodyController::BigJumps() {
  // SetupAttacks waits equally long and fills the records read next, so it has to resume before
  // this routine; StartAttacks starts it first.
  co_await WaitForSeconds(kStartDelay);
  const std::optional<ChainAndParams>& hips = chainRecords[size_t(eBonesChain::hips)];
  PartnerConfigSO* config = attackParamsSO.PartnerConfig();
  if (!hips || !config) co_return;  // the attack set-up reported why
  const Handle<Transform> aim = hips->target();
  for (;;) {
    Vector2 pause = config->BigJumpsDelayRange();
    co_await WaitForSeconds(Random::Range(pause.x, pause.y));
    if (_failed) co_return;
    const bool left = BigJumpGoesLeft(Random::Value());
    // Drops the previous jump's arm and leg, leaving hips and head. The first jump finds just two
    // entries and erases nothing; from then on the list returns to four each time.
    if (chainsForBigJumpList.size() >= 3)
      chainsForBigJumpList.erase(chainsForBigJumpList.begin() + 2,
                                 chainsForBigJumpList.begin() + std::min<size_t>(4, chainsForBigJumpList.size()));
    chainsForBigJumpList.push_back(*chainRecords[size_t(left ? eBonesChain::l_arm : eBonesChain::r_arm)]);
    chainsForBigJumpList.push_back(*chainRecords[size_t(left ? eBonesChain::l_leg : eBonesChain::r_leg)]);
    Vector2 range = hips->attackParams().forceRange;
    // The hips' force range serves all four chains. A draw of 10 at force factor 0.5 and a
    // multiplier of 3 gives 15.
    float strength = Random::Range(range.x, range.y) * ForceFactor() * config->BigJumpsForceMultiplayer();
    if (Transform* a = aim.Get()) {
      // Aiming high above the hips' target turns the push into a leap: the chains are thrown
      // upwards as well as towards the player.
      Vector3 point = a->Position() + Vector3{0, kBigJumpHeight, 0};
      for (const ChainAndParams& entry : chainsForBigJumpList)
        if (const LimbsChain* chain = entry.chain()) PushChain(*chain, point, strength);
    }
    // Adds to the random pause at the top of the loop, so jumps are at least kBigJumpPause plus
    // the shortest drawn delay apart.
    co_await WaitForSeconds(kBigJumpPause);
  }
}

void PartnerBodyController::OnLevelDone() { StopAllRoutines(); }

void PartnerBodyController::OnLevelFail() {
  StopAllRoutines();
  // The delayed call holds a handle instead of this, so it does nothing if the bot is destroyed
  // before the delay ends.
  Handle<PartnerBodyController> self(this);
  DelayAction::WaitForSeconds(
      [self] {
        if (PartnerBodyController* controller = self.Get()) controller->PutBodiesToSleep();
      },
      kSleepDelayAfterFail);
}

void PartnerBodyController::PutBodiesToSleep() {
  ChainController* chains = _chainController.Get();
  if (!chains) return;
  for (const LimbsChain& chain : chains->chains())
    for (const CharacterBone& bone : chain.chain)
      if (Rigidbody* body = bone.bone.Get()) {
        body->Sleep();
        // Sleep alone would let a small disturbance set the body moving again. The higher
        // threshold makes it settle back sooner: 0.005 becomes 0.25.
        body->SetSleepThreshold(body->SleepThreshold() * kSleepThresholdFactor);
      }
}

}  // namespace duvetta
