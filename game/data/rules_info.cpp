/*
 * Describes the stored fields of the rule and modifier records and keeps a level's parameter
 * records paired with its modifier templates. The pairing goes by index: after RuleModifiers is
 * edited, OnModifiersChanged must run so that RuleModifiersInfo has the same length and fitting
 * kinds. It relies on the type registry to recognise the kind a slot holds and to create a missing
 * one.
 */
#include "game/data/rules_info.h"

#include "engine/core/log.h"
#include "game/data/level_rules.h"

namespace duvetta {

void CleanObjectsOnLevelAmount::Describe(TypeBuilder<CleanObjectsOnLevelAmount>& t) {
  t.Field("size", &CleanObjectsOnLevelAmount::size);
  t.Field("amount", &CleanObjectsOnLevelAmount::amount).Range(0, kMaxObjectsOfASize);
}

// For example, small 5 followed by small 2 keeps small 5 and gains medium 0 and large 0; an empty
// list becomes all three sizes at 0.
void NormaliseObjectAmounts(std::vector<CleanObjectsOnLevelAmount>& objectAmounts) {
  KeepFirstOfEachSize(objectAmounts, [](eCleanObjectSize size) { return CleanObjectsOnLevelAmount(size, 0); });
}

void RulesInfoBase::Describe(TypeBuilder<RulesInfoBase>& t) {
  t.Field("RuleModifiers", &RulesInfoBase::RuleModifiers);
  t.Field("RuleModifiersInfo", &RulesInfoBase::RuleModifiersInfo);
}

// Matching is by position. When the first of two templates with different record kinds is removed,
// the resize drops the second record and slot 0 still holds the first kind, so it is replaced by
// fresh defaults.
void RulesInfoBase::OnModifiersChanged() {
  // Keep the leading records that both lengths can hold.
  RuleModifiersInfo.resize(RuleModifiers.size());
  const TypeInfo* infoBase = TypeRegistry::Of<RuleModifierInfoBase>();
  for (size_t i = 0; i < RuleModifiers.size(); ++i) {
    Poly<RuleModifierInfoBase>& slot = RuleModifiersInfo[i];
    const RuleModifierBase* modifier = RuleModifiers[i].Get();
    if (!modifier) {
      Log::Warning("RuleModifiers[" + std::to_string(i) + "] is empty; its parameter slot is cleared");
      slot.Reset();
      continue;
    }
    const TypeInfo* wanted = modifier->modifierInfoType();
    const RuleModifierInfoBase* heldInfo = slot.Get();
    // The null check comes first because typeid on a dereferenced null pointer throws. The virtual
    // destructor of the base makes typeid give the record's real kind.
    const TypeInfo* held = heldInfo ? TypeRegistry::Find(typeid(*heldInfo)) : nullptr;
    // A matching record is left untouched, which preserves its authored values. Testing held as
    // well keeps two nulls from counting as a match.
    if (held && held == wanted) continue;
    // static_cast checks nothing at run time, so DerivesFrom has to pass before the created object
    // is taken as a modifier record. A template with no usable kind gets an empty slot.
    if (wanted && infoBase && wanted->DerivesFrom(*infoBase) && wanted->create)
      slot.Reset(static_cast<RuleModifierInfoBase*>(wanted->create()));
    else
      slot.Reset();
  }
}

void TimeRuleInfo::Describe(TypeBuilder<TimeRuleInfo>& t) {
  t.Field("levelDuration", &TimeRuleInfo::levelDuration).Positive();
}

void ReachXPosRuleInfo::Describe(TypeBuilder<ReachXPosRuleInfo>& t) {
  t.Field("xPosToReach", &ReachXPosRuleInfo::xPosToReach).Finite();
  t.Field("gapToPosToWin", &ReachXPosRuleInfo::gapToPosToWin).NonNegative();
  t.Field("targetPrefab", &ReachXPosRuleInfo::targetPrefab);
}

void CleanBedFromObjectsRuleInfo::Describe(TypeBuilder<CleanBedFromObjectsRuleInfo>& t) {
  t.Field("objectAmounts", &CleanBedFromObjectsRuleInfo::objectAmounts).AtMost(kMaxAmountEntries);
  t.Field("objectsMassScale", &CleanBedFromObjectsRuleInfo::objectsMassScale).Positive();
}

void BedGettingSmallerRuleInfo::Describe(TypeBuilder<BedGettingSmallerRuleInfo>& t) {
  t.Field("minBedScale", &BedGettingSmallerRuleInfo::minBedScale).Positive();
}

void PartnersJumpsToBedRuleInfo::Describe(TypeBuilder<PartnersJumpsToBedRuleInfo>& t) {
  t.Field("spawnDistance", &PartnersJumpsToBedRuleInfo::spawnDistance).Finite();
  t.Field("spawnY", &PartnersJumpsToBedRuleInfo::spawnY).Finite();
  t.Field("targetY", &PartnersJumpsToBedRuleInfo::targetY).Finite();
  t.Field("targetRandomness", &PartnersJumpsToBedRuleInfo::targetRandomness).NonNegative();
  t.Field("jumpForce", &PartnersJumpsToBedRuleInfo::jumpForce).Finite();
  t.Field("waitBeforeJumpRange", &PartnersJumpsToBedRuleInfo::waitBeforeJumpRange).NonNegative();
  t.Field("jumpDuration", &PartnersJumpsToBedRuleInfo::jumpDuration).Positive();
  t.Field("jumpingPartnerConfig", &PartnersJumpsToBedRuleInfo::jumpingPartnerConfig);
}

void PropsOnBedRuleInfo::Describe(TypeBuilder<PropsOnBedRuleInfo>& t) {
  t.Field("objectAmounts", &PropsOnBedRuleInfo::objectAmounts).AtMost(kMaxAmountEntries);
  t.Field("objectsMassScale", &PropsOnBedRuleInfo::objectsMassScale).Positive();
}

// Enum names first: the field descriptions below take them when they are built.

}  // namespace duvetta
