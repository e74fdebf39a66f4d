// The parameters of one enemy bot (partner, cat or baby) as a level
// configuration lists them, and the attack configuration they point at.
//
// PartnerConfigSO assets are referenced from the level configurations and
// live for the run once loaded. Main thread only.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "game/data/character_type.h"

namespace duvetta {

// Attack timing and strength of one chain type.
struct AttackParamsForChain {
  static void Describe(TypeBuilder<AttackParamsForChain>& t);
  eBonesChain chainType = eBonesChain::l_arm;
  Vector2 attackDelay;  // seconds between two attacks (min, max), before the health factor
  Vector2 forceRange;   // attack strength (min, max), before the health factor
};

class PartnerConfigSO : public Asset {
 public:
  static void Describe(TypeBuilder<PartnerConfigSO>& t);
  float BigJumpsForceMultiplayer() const { return bigJumpsForceMultiplayer; }
  Vector2 BigJumpsDelayRange() const { return bigJumpsDelayRange; }
  // The first entry of the type, or null (an authoring error: all six types are expected).
  const AttackParamsForChain* GetParams(eBonesChain type) const;

  float bigJumpsForceMultiplayer = 25;
  Vector2 bigJumpsDelayRange;  // seconds (min, max) before each big jump
  std::vector<AttackParamsForChain> chainsParams;
};

struct PartnerParams {
  static void Describe(TypeBuilder<PartnerParams>& t);

  PartnerConfigSO* PartnerConfig() const { return config; }
  // The stored factors, except that a stored 0 counts as 1.
  float PartnerSizeScale() const { return partnerSizeScale == 0 ? 1 : partnerSizeScale; }
  float PartnerMassScale() const { return partnerMassScale == 0 ? 1 : partnerMassScale; }
  // partnerHealth rounded to the nearest integer, halves to even.
  int PartnerHealth() const;

  // The attack configuration, stored as "сonfig" (its first letter is the Cyrillic es, as the
  // data names it); data stored as "partnerConfig" is read into it.
  PartnerConfigSO* config = nullptr;
  float partnerSizeScale = 1;  // factor on the template's scale
  float partnerMassScale = 1;  // factor on the chain bones' mass
  float partnerHealth = 40;
};

}  // namespace duvetta
