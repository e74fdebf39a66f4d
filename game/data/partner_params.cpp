/*
 * Lists the stored fields of the partner parameters and their attack configuration, with limits on
 * most numbers, for the reflection layer. A PartnerParams points at a PartnerConfigSO, and
 * GetParams searches that asset's list by chain type.
 */
#include "game/data/partner_params.h"

namespace duvetta {

void AttackParamsForChain::Describe(TypeBuilder<AttackParamsForChain>& t) {
  t.Field("chainType", &AttackParamsForChain::chainType);
  t.Field("attackDelay", &AttackParamsForChain::attackDelay).NonNegative();
  t.Field("forceRange", &AttackParamsForChain::forceRange).Finite();
}

void PartnerConfigSO::Describe(TypeBuilder<PartnerConfigSO>& t) {
  t.Field("bigJumpsForceMultiplayer", &PartnerConfigSO::bigJumpsForceMultiplayer).Finite();
  t.Field("bigJumpsDelayRange", &PartnerConfigSO::bigJumpsDelayRange).NonNegative();
  t.Field("chainsParams", &PartnerConfigSO::chainsParams);
}

// The result points into chainsParams, so it must not be held across a change to that vector.
const AttackParamsForChain* PartnerConfigSO::GetParams(eBonesChain type) const {
  for (const AttackParamsForChain& p : chainsParams)
    if (p.chainType == type) return &p;
  return nullptr;
}

void PartnerParams::Describe(TypeBuilder<PartnerParams>& t) {
  t.Field("сonfig", &PartnerParams::config).Former("partnerConfig");
  t.Field("partnerSizeScale", &PartnerParams::partnerSizeScale).Positive();
  t.Field("partnerMassScale", &PartnerParams::partnerMassScale).Positive();
  t.Field("partnerHealth", &PartnerParams::partnerHealth).Positive();
}

// Halves go to the even neighbour: 40.5 gives 40, 41.5 gives 42.
int PartnerParams::PartnerHealth() const { return Math::RoundHalfToEven(partnerHealth); }

}  // namespace duvetta
