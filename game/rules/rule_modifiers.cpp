/*
 * Changes a running level in three ways: a bed scaled by progress, characters thrown onto it in a
 * loop, and props laid out once. Each modifier takes its settings in SetRules, where a record of
 * the wrong type is logged and the level goes on. After that the bed is driven by repeated
 * UpdateModifier calls, the throwing by level events and a routine, and the props by OnInit alone,
 * which needs its record set beforehand.
 */
#include "game/rules/rule_modifiers.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "game/characters/character.h"
#include "game/characters/characters_set.h"
#include "game/environment/level_bed.h"
#include "game/framework/entities.h"
#include "game/framework/event_bus.h"
#include "game/framework/utilities.h"
#include "game/rules/clean_bed_rules.h"

namespace duvetta {

// --- shrinking bed -------------------------------------------------------------------

void BedGettingSmallerRuleModifier::SetRules(RuleModifierInfoBase* info) {
  if (auto* record = dynamic_cast<BedGettingSmallerRuleInfo*>(info))
    minBedScale = record->minBedScale;
  else
    Log::Error("BedGettingSmallerRuleModifier needs a BedGettingSmallerRuleInfo: the bed narrows to 0.5", this);
}

void BedGettingSmallerRuleModifier::UpdateModifier() {
  LevelBed* bed = sharedData ? sharedData->LevelBed.Get() : nullptr;
  if (!bed) {
    Log::Warning("There is on Bed to shrink on level", this);
    return;
  }
  // Missing progress info counts as 0, which asks for the full width.
  const float p = levelProgressInfo ? Math::Clamp01(levelProgressInfo->GetLinearProgress()) : 0.0f;
  // Computed afresh from the progress instead of accumulated, so falling progress asks for a wider
  // bed again. With minBedScale 0.5 and p 0.4 the scale is 1 + 0.4 x -0.5 = 0.8.
  bed->SetBedScale(1 + p * (minBedScale - 1));
}

// --- jumping partners ---------------------------------------------------------------------

void PartnersJumpsToBedRuleModifier::SetRules(RuleModifierInfoBase* info) {
  auto* record = dynamic_cast<PartnersJumpsToBedRuleInfo*>(info);
  if (!record) {
    Log::Error("PartnersJumpsToBedRuleModifier needs a PartnersJumpsToBedRuleInfo: the defaults are used", this);
    return;
  }
  spawnDistance = record->spawnDistance;
  spawnY = record->spawnY;
  targetY = record->targetY;
  targetRandomness = record->targetRandomness;
  jumpForce = record->jumpForce;
  waitBeforeJumpRange = record->waitBeforeJumpRange;
  jumpDuration = record->jumpDuration;
  jumpingPartnerConfig = record->jumpingPartnerConfig;
}

void PartnersJumpsToBedRuleModifier::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_START, [this] { OnLevelStart(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
}

void PartnersJumpsToBedRuleModifier::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_START);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  RuleModifierBase::OnDestroy();
}

void PartnersJumpsToBedRuleModifier::OnLevelStart() {
  // Copied once here, while the tween reads jumpDuration at each jump; changing jumpDuration
  // mid-level alters the flight but not this wait.
  _waitAfterJump = jumpDuration;
  jumps = StartRoutine(Jumps());
}

// Ends the loop at whichever wait it is in, so a partner already placed but still waiting is never
// thrown.
void PartnersJumpsToBedRuleModifier::OnLevelEnd() { StopRoutine(jumps); }

Routine PartnersJumpsToBedRuleModifier::Jumps() {
  // LEVEL_START may arrive before this modifier is initialised; the roster and the bed joint are
  // looked up only after that.
  if (!IsInited()) co_await WaitUntil([this] { return IsInited(); });
  CharactersSetSO* roster = CharactersSetSO::Instance();
  GameObject* bedJoint = EntitiesManager::Get(EntityID::BED_JOINT);
  if (!roster || !bedJoint) {
    Log::Error(std::string("PartnersJumpsToBedRuleModifier: no ") + (roster ? "BED_JOINT entity" : "CharactersSetSO") +
                   ", no partner jumps onto the bed",
               this);
    co_return;
  }
  // The joint can be destroyed during the waits below, so it is held by handle and tested again
  // before each use that follows one.
  Handle<GameObject> bedJointHandle = bedJoint;
  while (true) {
    _waitBeforeJump = Random::Range(waitBeforeJumpRange.x, waitBeforeJumpRange.y);
    Character* prefab = roster->GetOnePartner();
    if (!prefab || !bedJointHandle) co_return;
    Character* partner = Instantiate(*prefab);
    if (!partner) co_return;
    // Keeps a floor touched while waiting or in flight from failing the partner; the tween's
    // completion switches the colliders back on.
    partner->SetLoseCollidersState(false);

    GameObject* parent = GameObject::Create("Parent for new partner");
    const Vector3 b = bedJointHandle->GetTransform().Position();
    // The range covers the circle twice, so every direction is equally likely. The horizontal
    // distance is always spawnDistance: theta 0 puts the parent at b.z + spawnDistance.
    const float theta = Random::Range(-MathHelpers::TwoPI, MathHelpers::TwoPI);
    parent->GetTransform().SetPosition(
        {b.x + spawnDistance * std::sin(theta), b.y + spawnY, b.z + spawnDistance * std::cos(theta)});
    parent->GetTransform().SetRotation(Random::RotationUniform());
    partner->SetupAsEnemyBot(&parent->GetTransform(), jumpingPartnerConfig);
    Handle<Character> jumper = partner;

    co_await WaitForSeconds(_waitBeforeJump);
    // The partner may have been destroyed during the wait. Its jump is then skipped, but the loop
    // carries on with the next one.
    CharacterBodyPart* hips = jumper ? jumper->HipsBone() : nullptr;
    if (hips && bedJointHandle) {
      // Aimed after the wait, from where the joint is now. The random offset has length
      // targetRandomness exactly: with targetY 1 and 0.5 the aim lies 0.5 to 1.5 above the joint.
      const Vector3 aim =
          bedJointHandle->GetTransform().Position() + Vector3{0, targetY, 0} + Random::OnUnitSphere() * targetRandomness;
      Tweens::JumpTo(hips->GetTransform(), aim, jumpForce, 1, jumpDuration).SetEase(Ease::InQuad).OnComplete([jumper] {
        if (Character* c = jumper.Get()) c->SetLoseCollidersState(true);
      });
    }
    // Waited even when no jump took place. With the initial field values a pass lasts 2 to 4 s
    // plus 2 s, so 4 to 6 s.
    co_await WaitForSeconds(_waitAfterJump);
  }
}

// --- props on the bed ------------------------------------------------------------------

void PropsOnBedRuleModifier::Describe(TypeBuilder<PropsOnBedRuleModifier>& t) {
  t.Field("config", &PropsOnBedRuleModifier::config);
}

void PropsOnBedRuleModifier::SetRules(RuleModifierInfoBase* info) {
  // A mismatch leaves this null, which OnInit tests before it reads any amounts.
  rulesInfo = dynamic_cast<PropsOnBedRuleInfo*>(info);
  if (!rulesInfo) Log::Error("PropsOnBedRuleModifier needs a PropsOnBedRuleInfo: no props are spawned", this);
}

void PropsOnBedRuleModifier::OnInit() {
  if (!config) {
    Log::Error("PropsOnBedRuleModifier: no config; no props are spawned", this);
    return;
  }
  ObjectsOnBed::StartBordersRoutine(*this, *config);
  // Must precede the spawning: it also resets each set's cursor, so a shuffle between spawns would
  // break the cyclic order.
  config->ShuffleObjectSets();
  GameObject* holder = GameObject::Create("Objects on bed");
  if (!rulesInfo) return;
  for (const CleanObjectsOnLevelAmount& entry : rulesInfo->objectAmounts)
    for (int i = 0; i < entry.amount; ++i) {
      ObjectOnBedToClean* prop = ObjectsOnBed::Spawn(*config, entry.size, i, &holder->GetTransform());
      // A failed spawn costs only this prop; the remaining indices are still tried.
      if (!prop) continue;
      prop->SetMassScale(rulesInfo->objectsMassScale);
      std::vector<ObjectOnBedToClean*> hierarchy;
      prop->GetComponentsInChildren(hierarchy, true);
      for (ObjectOnBedToClean* part : hierarchy) {
        part->SetMassScale(rulesInfo->objectsMassScale);
        part->SetEnabled(false);
      }
    }
}

}  // namespace duvetta
